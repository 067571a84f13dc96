#include "nudd/AdsrModWrapper.h"

#include "basic/Fnc.h"
#include "nudd/PluginInternal.h"

#include <algorithm>
#include <cstdio>

namespace nudd {

void ParamAdsrSigned::do_print_val(char *txt, long max_len, double val) const {
  if (max_len < 1) {
    return;
  }
  char buf[64];
  if (_level_flag) {
    std::snprintf(buf, sizeof(buf), "%.1f", val * 100);
    buf[5] = '\0';
  } else {
    std::snprintf(buf, sizeof(buf), "%+3.2f", val * 100);
  }
  basic::strncpy_0(txt, buf, max_len);
}

double ParamAdsrSigned::do_scan_val(const char *txt, bool *ok_ptr) const {
  double v = 0;
  if (txt == nullptr || std::sscanf(txt, "%lf", &v) != 1) {
    return 0;
  }
  if (ok_ptr != nullptr) {
    *ok_ptr = true;
  }
  return std::clamp(v * 0.01, -1.0, 1.0);
}

AdsrModWrapper::AdsrModWrapper() { _trig.set_container(this); }

void AdsrModWrapper::add_param(int slot, MidiAutoParam *param_ptr, PluginInternal &core) {
  _param_arr[slot] = ParamSPtr(param_ptr);
  core.register_param(PluginInternal::ParamSPtr(_param_arr[slot]), -1);
  param_ptr->set_notification(this);
}

void AdsrModWrapper::init(const std::string &name, PluginInternal &core, long automation_priority,
                          bool with_velocity) {
  _unit_ptr = &core.get_time_unit();
  const char *name_0 = name.c_str();
  auto *amt = new ParamAdsrAmt;
  amt->init(0.0, automation_priority, name_0);
  auto *atk = new ParamAdsrAtk<1>;
  atk->init(0.0, automation_priority, name_0, _unit_ptr);
  auto *dcy = new ParamAdsrDcy<1>;
  dcy->init(0.0, automation_priority, name_0, _unit_ptr);
  auto *sus_t = new ParamAdsrSusTime<1>;
  sus_t->init(1.0, automation_priority, name_0, _unit_ptr);
  auto *sus_l = new ParamAdsrSusLvl;
  sus_l->init(1.0, automation_priority, name_0);
  auto *rls = new ParamAdsrRls<1>;
  rls->init(0.0, automation_priority, name_0, _unit_ptr);
  add_param(Slot_AMT, amt, core);
  add_param(Slot_ATK, atk, core);
  add_param(Slot_DCY, dcy, core);
  add_param(Slot_SUS_T, sus_t, core);
  add_param(Slot_SUS_L, sus_l, core);
  add_param(Slot_RLS, rls, core);
  set_name(name);
  if (with_velocity) {
    auto *vel = new ParamAdsrVelo;
    vel->init(0.0, automation_priority, name_0);
    add_param(Slot_VEL, vel, core);
  }
}

void AdsrModWrapper::set_name(const std::string &name) { _trig.set_name(name + " ADSR Trig Dest"); }

void AdsrModWrapper::set_default_state() {
  static const double def_arr[Slot_NBR_ELT] = {0, 0, 0, 1, 1, 0, 1};
  for (int slot = 0; slot < Slot_NBR_ELT; ++slot) {
    if (_param_arr[slot].get() != nullptr) {
      _param_arr[slot]->set_val(def_arr[slot]);
    }
  }
  send_notification();
}

void AdsrModWrapper::set_poly_mode(bool poly_flag) {
  for (auto &p : _param_arr) {
    if (p.get() != nullptr) {
      p->set_poly_mode(poly_flag);
    }
  }
}

MidiModParam *AdsrModWrapper::get_param(long index) const {
  if (index < 0 || index >= Slot_NBR_ELT) {
    return nullptr;
  }
  return _param_arr[index].get();
}

void AdsrModWrapper::set_times() {
  if (_unit_ptr == nullptr || _param_arr[Slot_ATK].get() == nullptr) {
    return;
  }
  const auto secs = [this](int slot) {
    return static_cast<float>(_unit_ptr->convert_beats_to_time(param_val(slot)));
  };
  _env.set_attack_time(secs(Slot_ATK));
  _env.set_decay_time(secs(Slot_DCY));
  _env.set_release_time(secs(Slot_RLS));
  const double sus_beats = param_val(Slot_SUS_T);
  _env.set_sustain_time(sus_beats >= 256 ? 1999.0f : secs(Slot_SUS_T));
}

void AdsrModWrapper::update_time() {
  set_times();
  send_notification();
}

void AdsrModWrapper::notify(NotifierInterface & /*source*/) {
  _changed_flag = true;
  send_notification();
}

void AdsrModWrapper::mod_value_changed(ModDest & /*dest*/) {
  _trig_pending_flag = true;
  send_notification();
}

void AdsrModWrapper::update_params() {
  if (_param_arr[Slot_AMT].get() == nullptr) {
    return;
  }
  const auto a = static_cast<float>(param_val(Slot_AMT));
  const auto s = static_cast<float>(param_val(Slot_SUS_L));
  if (_param_arr[Slot_VEL].get() != nullptr) {
    _velo_sens = static_cast<float>(param_val(Slot_VEL));
  }
  _env.set_sustain_level(s);
  update_time();
  _amount = a;
  const bool was_active = _active_flag;
  _active_flag = std::fabs(a) > 0.001f;
  if (was_active && !_active_flag) {
    _env.clear_buffers();
  }
}

void AdsrModWrapper::update_adsr() {
  const float x = _trig.get_value();
  if (!_active_flag) {
    return;
  }
  if (x > 0) {
    _trig_val = x;
    _env.note_on();
  } else if (x < -0.5f) {
    _env.note_off();
  }
}

void AdsrModWrapper::do_tick(long nbr_spl, float *raw_ptr, float *amount_ptr) {
  if (_changed_flag) {
    _changed_flag = false;
    update_params();
  }
  if (_trig_pending_flag) {
    _trig_pending_flag = false;
    update_adsr();
  }
  float raw = 0;
  if (_active_flag) {
    if (nbr_spl > 0) {
      _env.skip_block(nbr_spl);
    }
    raw = ((_trig_val - 1) * _velo_sens + 1) * _env.get_val();
  }
  _trig.activate(_active_flag);
  if (_active_flag) {
    send_notification();
  }
  *raw_ptr = raw;
  *amount_ptr = _amount;
}

} // namespace nudd
