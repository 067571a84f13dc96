#include "kiv/lurn/SeqInfoCachedEvt.h"

#include "kiv/lurn/IdGen.h"

#include <cstring>

namespace kiv::lurn {

SeqInfoCachedEvt::SeqInfoCachedEvt() { std::memset(&_evt, 0, sizeof(_evt)); }

bool SeqInfoCachedEvt::is_note_event(int evt_type) {
  return evt_type == kiv::smev::PluginDsp::EventType_NOTE_ON || evt_type == kiv::smev::PluginDsp::EventType_NOTE_OFF ||
         evt_type == kiv::smev::PluginDsp::EventType_NOTE_END;
}

bool SeqInfoCachedEvt::is_valid() const {
  const bool id_flag = IdGen::is_valid(_note_id);
  return is_note_event(_evt.evt_type) ? id_flag : !id_flag;
}

int SeqInfoCachedEvt::get_type_rank(int evt_type) {
  switch (evt_type) {
  case kiv::smev::PluginDsp::EventType_NOTE_ON:
    return -1;
  case kiv::smev::PluginDsp::EventType_NOTE_OFF:
    return 1;
  case kiv::smev::PluginDsp::EventType_NOTE_END:
    return 2;
  default:
    return 0;
  }
}

bool SeqInfoCachedEvt::operator<(const SeqInfoCachedEvt &other) const {
  if (_ts_beat != other._ts_beat) {
    return _ts_beat < other._ts_beat;
  }
  return get_type_rank(_evt.evt_type) < get_type_rank(other._evt.evt_type);
}

bool SeqInfoCachedEvt::operator==(const SeqInfoCachedEvt &other) const {
  return _ts_beat == other._ts_beat && _note_id == other._note_id &&
         std::memcmp(&_evt, &other._evt, sizeof(_evt)) == 0;
}

} // namespace kiv::lurn
