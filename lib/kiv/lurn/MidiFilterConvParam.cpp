#include "kiv/lurn/MidiFilterConvParam.h"

#include "kiv/lurn/SmevConvTools.h"

namespace kiv::lurn {

MidiFilterConvParam::MidiFilterConvParam(const MidiFilterConvParam &other)
    : _param(other._param), _note_scope_flag(other._note_scope_flag), _source(other._source) {
  set_curve(other._curve_sptr.get());
}

MidiFilterConvParam &MidiFilterConvParam::operator=(const MidiFilterConvParam &other) {
  if (&other != this) {
    set_curve(other._curve_sptr.get());
    _param = other._param;
    _note_scope_flag = other._note_scope_flag;
    _source = other._source;
  }
  return *this;
}

void MidiFilterConvParam::set_param(kiv::smev::ParamScope scope, int element, int index, double val_min,
                                    double val_max) {
  _param._scope = scope;
  _param._element = element;
  _param._index = index;
  _param._val_min = val_min;
  _param._val_max = val_max;
  _note_scope_flag = SmevConvTools::is_param_note(scope);
}

void MidiFilterConvParam::set_curve(const MidiFilterCurveInterface *curve_ptr) {
  _curve_sptr = (curve_ptr != nullptr) ? CurveSPtr(curve_ptr->clone()) : CurveSPtr();
}

bool MidiFilterConvParam::is_same_param(const MidiFilterConvParam &other) const {
  return _param._scope == other._param._scope && _param._index == other._param._index &&
         (_param._element == other._param._element || SmevConvTools::is_param_note(_param._scope));
}

} // namespace kiv::lurn
