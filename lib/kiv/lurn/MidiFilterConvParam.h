#pragma once

#include "kiv/lurn/MidiFilterConvParamSrc.h"
#include "kiv/lurn/MidiFilterCurveInterface.h"
#include "kiv/mem/SharedPtr.h"
#include "kiv/smev/ParamScope.h"

#include <cstdint>

namespace kiv::lurn {

// Binds a MIDI source to one parameter and maps its value onto
// [_val_min; _val_max], through a curve when one is set.
class MidiFilterConvParam {
public:
  using CurveSPtr = kiv::mem::SharedPtr<MidiFilterCurveInterface>;

  class ParamDetails {
  public:
    kiv::smev::ParamScope _scope = kiv::smev::ParamScope_GLOBAL;
    int _element = 0;
    int _index = -1;
    double _val_min = 0;
    double _val_max = 0;
  };

  MidiFilterConvParam() = default;
  // Every copy holds its own clone of the curve.
  MidiFilterConvParam(const MidiFilterConvParam &other);
  MidiFilterConvParam &operator=(const MidiFilterConvParam &other);
  virtual ~MidiFilterConvParam() = default;

  void set_param(kiv::smev::ParamScope scope, int element, int index, double val_min, double val_max);
  void get_param(ParamDetails &param) const { param = _param; }
  void set_source(const MidiFilterConvParamSrc &source) { _source = source; }
  // Null removes the curve; otherwise a clone is kept.
  void set_curve(const MidiFilterCurveInterface *curve_ptr);
  kiv::smev::ParamScope get_scope() const { return _param._scope; }
  int get_element() const { return _param._element; }
  int get_index() const { return _param._index; }
  bool is_valid() const { return _param._index >= 0; }
  bool is_same_param(const MidiFilterConvParam &other) const;
  void clear_buffers() { _source.clear_buffers(); }
  int get_status_mask() const { return _source.get_status_mask(); }
  // The scope is a note scope: values go to a playing note.
  bool is_note_scope() const { return _note_scope_flag; }

  bool process_midi_event(const MidiEvent &evt, std::int32_t &midi_id, double &val);

private:
  ParamDetails _param;
  bool _note_scope_flag = false;
  CurveSPtr _curve_sptr;
  MidiFilterConvParamSrc _source;
};

// Inline: every event of the audio thread that a source may use passes here.
inline bool MidiFilterConvParam::process_midi_event(const MidiEvent &evt, std::int32_t &midi_id, double &val) {
  double v = 0;
  if (!_source.process_midi_event(evt, midi_id, v)) {
    return false;
  }
  if (_curve_sptr.get() != nullptr) {
    v = _curve_sptr->apply_curve(v);
  }
  val = _param._val_min + v * (_param._val_max - _param._val_min);
  return true;
}

} // namespace kiv::lurn
