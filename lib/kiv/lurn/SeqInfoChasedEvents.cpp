#include "kiv/lurn/SeqInfoChasedEvents.h"

#include "kiv/lurn/EvtNoteInterface.h"
#include "kiv/lurn/EvtTrackParamInterface.h"
#include "kiv/lurn/EvtTrackParamListInterface.h"
#include "kiv/lurn/HandleNav.h"
#include "kiv/lurn/ParamCurve.h"
#include "kiv/smev/ParamScope.h"

#include <cstring>

namespace kiv::lurn {

namespace {

// A curve starting this close to the note-on starts with it.
constexpr double NOTE_ON_TOL = 0.000001;

} // namespace

SeqInfoChasedEvents::SeqInfoChasedEvents() {
  std::memset(&_note_on, 0, sizeof(_note_on));
  _note_on.evt_type = kiv::smev::PluginDsp::EventType_NOTE_ON;
  _note_on.data.note.type.on.scope = kiv::smev::ParamScope_DATA_NOTE_IN;
}

void SeqInfoChasedEvents::update(const EvtNoteInterface &note, int element) {
  _note_id = note.get_id();
  _note_on.data.note.type.on.element = element;
  _param_evt_list.clear();
  const auto &list = dynamic_cast<const EvtTrackParamListInterface &>(note);
  for (int pos = 0; pos < list.get_nbr_evt_track_param(); ++pos) {
    const EvtTrackParamInterface &track = HandleNav<EvtTrackParamInterface>::use_latest(
        list.use_evt_track_param(list.get_evt_track_param_id(pos)));
    const ParamCurve &curve = track.get_curve();
    if (curve.get_nbr_points() > 0 && curve.get_point(0).get_timestamp() < NOTE_ON_TOL) {
      kiv::smev::PluginDsp::Event evt;
      std::memset(&evt, 0, sizeof(evt));
      evt.evt_type = kiv::smev::PluginDsp::EventType_PARAM;
      evt.data.param.loc.scope = kiv::smev::ParamScope_DATA_NOTE_IN;
      evt.data.param.loc.element = 0;
      evt.data.param.loc.index = track.get_param_index();
      evt.data.param.duration = 0;
      evt.data.param.val_start = curve.get_point(0).get_val();
      evt.data.param.val_end = evt.data.param.val_start;
      _param_evt_list.push_back(evt);
    }
  }
}

} // namespace kiv::lurn
