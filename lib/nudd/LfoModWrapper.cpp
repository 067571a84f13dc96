#include "nudd/LfoModWrapper.h"

#include "basic/Fnc.h"
#include "nudd/PluginInternal.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace nudd {

const char *const LfoModWrapper::WF_NAME_ARR[10] = {"Sine",      "Triangle", "Square", "Ramp Up",     "Cos Up",
                                                    "Ramp Down", "Cos Down", "Random", "Brown Noise", "Red Noise"};

void ParamLfoWf::do_print_val(char *txt, long max_len, double val) const {
  const int wf = static_cast<int>(std::floor(val + 0.5));
  if (max_len > 0) {
    basic::strncpy_0(txt, wf >= 0 && wf < 10 ? LfoModWrapper::WF_NAME_ARR[wf] : "", max_len);
  }
}

void ParamLfoResync::do_print_val(char *txt, long max_len, double val) const {
  if (val >= 0.99) {
    if (max_len > 0) {
      basic::strncpy_0(txt, "Off", max_len);
    }
    return;
  }
  print_percent(txt, max_len, val);
}

double ParamLfoResync::do_scan_val(const char *txt, bool *ok_ptr) const {
  if (txt != nullptr) {
    std::string low = txt;
    std::transform(low.begin(), low.end(), low.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (low.find("off") != std::string::npos) {
      if (ok_ptr != nullptr) {
        *ok_ptr = true;
      }
      return 1;
    }
  }
  return scan_percent(txt, ok_ptr);
}

void LfoModWrapper::map_wf_old_to_new(int wf, int &type, float &sign) {
  static const int type_arr[10] = {dsp::LfoModule::Type_SINE,        dsp::LfoModule::Type_TRIANGLE,
                                   dsp::LfoModule::Type_SQUARE,      dsp::LfoModule::Type_SAW,
                                   dsp::LfoModule::Type_HALF_COS,    dsp::LfoModule::Type_SAW,
                                   dsp::LfoModule::Type_HALF_COS,    dsp::LfoModule::Type_CHAOSIN,
                                   dsp::LfoModule::Type_NOISE_BROWN, dsp::LfoModule::Type_NOISE_RED};
  if (wf < 0 || wf >= 10) {
    type = dsp::LfoModule::Type_SINE;
    sign = 1;
    return;
  }
  type = type_arr[wf];
  sign = (wf == 5 || wf == 6) ? -1.0f : 1.0f;
}

LfoModWrapper::LfoModWrapper() {
  _trig.set_container(this);
  _ramp.set_start_level(0.001f);
}

void LfoModWrapper::add_param(int slot, MidiAutoParam *param_ptr, PluginInternal &core) {
  _param_arr[slot] = ParamSPtr(param_ptr);
  core.register_param(PluginInternal::ParamSPtr(_param_arr[slot]), -1);
  param_ptr->set_notification(this);
}

void LfoModWrapper::init(const std::string &name, long flags, PluginInternal &core, long automation_priority) {
  _unit_ptr = &core.get_time_unit();
  auto *per_ptr = new ParamLfoPer<1>;
  per_ptr->init(1.0, automation_priority, name.c_str(), _unit_ptr);
  auto *amt_ptr = new ParamLfoDepth;
  amt_ptr->init(0.0, automation_priority, name.c_str());
  auto *wf_ptr = new ParamLfoWf;
  wf_ptr->init(0.0, automation_priority, name.c_str());
  add_param(Slot_PER, per_ptr, core);
  add_param(Slot_AMT, amt_ptr, core);
  add_param(Slot_WF, wf_ptr, core);
  if ((flags & Flag_SNH) != 0) {
    auto *p = new ParamLfoSh;
    p->init(0.0, automation_priority, name.c_str());
    add_param(Slot_SNH, p, core);
  }
  if ((flags & Flag_SMOOTH) != 0) {
    auto *p = new ParamLfoSmooth;
    p->init(0.0, automation_priority, name.c_str());
    add_param(Slot_SMOOTH, p, core);
  }
  if ((flags & Flag_RESYNC) != 0) {
    auto *p = new ParamLfoResync;
    p->init(1.0, automation_priority, name.c_str());
    add_param(Slot_RESYNC, p, core);
  }
  if ((flags & Flag_DELAY) != 0) {
    auto *p = new ParamLfoFadeIn<1>;
    p->init(0.0, automation_priority, name.c_str(), _unit_ptr);
    add_param(Slot_DELAY, p, core);
  }
  set_name(name);
  _ramp.set_start_level(0.001f);
}

void LfoModWrapper::set_name(const std::string &name) { _trig.set_name(name + " LFO Trig Dest"); }

void LfoModWrapper::set_default_state() {
  static const double def_arr[Slot_NBR_ELT] = {1, 0, 0, 0, 0, 1, 0, 0, 0};
  for (int slot = 0; slot < Slot_NBR_ELT; ++slot) {
    if (_param_arr[slot].get() != nullptr) {
      _param_arr[slot]->set_val(def_arr[slot]);
    }
  }
  _amount = 0;
  update_time();
  _lfo.set_type(dsp::LfoModule::Type_SINE);
  _lfo.set_smooth(0);
  _lfo.set_snh(0);
  _lfo.set_variation(0, 0);
  _lfo.set_variation(1, 0);
  _lfo.clear_buffers();
}

void LfoModWrapper::set_poly_mode(bool poly_flag) {
  for (auto &p : _param_arr) {
    if (p.get() != nullptr) {
      p->set_poly_mode(poly_flag);
    }
  }
}

MidiModParam *LfoModWrapper::get_param(long index) const {
  if (index < 0 || index >= Slot_NBR_ELT) {
    return nullptr;
  }
  return _param_arr[index].get();
}

void LfoModWrapper::set_phase(float phase) {
  _pending_phase = phase;
  _phase_pending_flag = true;
}

double LfoModWrapper::param_val(int slot) const { return _param_arr[slot]->get_mod_val(-1); }

void LfoModWrapper::update_time() {
  if (_unit_ptr != nullptr && _param_arr[Slot_PER].get() != nullptr) {
    const auto per = static_cast<float>(_unit_ptr->convert_beats_to_time(param_val(Slot_PER)));
    // A period of no length would make the phase step endless.
    if (per > 0 && std::isfinite(per)) {
      _lfo.set_period(per);
    }
  }
  send_notification();
}

void LfoModWrapper::notify(NotifierInterface & /*source*/) {
  _changed_flag = true;
  send_notification();
}

void LfoModWrapper::update_params() {
  _amount = static_cast<float>(param_val(Slot_AMT));
  if (_amount == 0) {
    _lfo.set_phase(0);
  }
  int type = 0;
  map_wf_old_to_new(static_cast<int>(std::floor(param_val(Slot_WF) + 0.5)), type, _sign);
  _lfo.set_type(type);
  if (_param_arr[Slot_SNH].get() != nullptr) {
    _lfo.set_snh(static_cast<float>(param_val(Slot_SNH)));
  }
  if (_param_arr[Slot_SMOOTH].get() != nullptr) {
    _lfo.set_smooth(static_cast<float>(param_val(Slot_SMOOTH)));
  }
  if (_param_arr[Slot_RESYNC].get() != nullptr) {
    const double r = param_val(Slot_RESYNC);
    _resync_flag = r < 0.99;
    if (_resync_flag) {
      _resync_phase = static_cast<float>(r);
    }
  }
  if (_param_arr[Slot_DELAY].get() != nullptr && _unit_ptr != nullptr) {
    _ramp.set_ramp_time(static_cast<float>(_unit_ptr->convert_beats_to_time(param_val(Slot_DELAY))));
  }
}

void LfoModWrapper::do_tick(long nbr_spl, float *raw_ptr, float *amount_ptr) {
  bool recalc = false;
  if (_changed_flag) {
    _changed_flag = false;
    update_params();
    update_time();
    recalc = true;
  }
  if (_phase_pending_flag) {
    _phase_pending_flag = false;
    _lfo.set_phase(_pending_phase);
    recalc = true;
  }
  if (_amount >= 0.001f) {
    _ramp.tick(static_cast<std::int32_t>(nbr_spl));
    _lfo.tick(nbr_spl);
    _trig.activate(true);
    recalc = true;
  } else {
    _trig.activate(false);
  }
  if (recalc) {
    _raw = static_cast<float>(_ramp.get_val()) * (_lfo.get_val() * _sign);
    send_notification();
  }
  *raw_ptr = _raw;
  *amount_ptr = _amount;
}

void LfoModWrapper::mod_value_changed(ModDest &dest) {
  if (!(dest.get_value() > 0)) {
    return;
  }
  const double before = _ramp.get_val();
  _ramp.restart();
  if (_resync_flag) {
    _pending_phase = _resync_phase;
    _phase_pending_flag = true;
  } else if (_ramp.get_val() == before) {
    return;
  }
  send_notification();
}

} // namespace nudd
