#pragma once

#include "basic/SharedPtr.h"
#include "dsp/Adsr.h"
#include "nudd/ModChannel.h"
#include "nudd/ModParams.h"
#include "nudd/NotifierInterface.h"
#include "nudd/TempoParamBase.h"

#include <cmath>
#include <string>

namespace nudd {

class PluginInternal;

// -1..1 on the normalised 0..1, printed "%+3.2f" of 100 v (or "%.1f" cut
// to 5 characters), typed in percent.
class ParamAdsrSigned : public ModParamBase {
public:
  ParamAdsrSigned(const char *suffix_0, bool level_flag) : ModParamBase(suffix_0, "%"), _level_flag(level_flag) {}
  double denormalize_val(float norm) const override { return 2.0 * norm - 1; }
  float normalize_val(double val) const override { return static_cast<float>((val + 1) / 2); }

protected:
  void do_print_val(char *txt, long max_len, double val) const override;
  double do_scan_val(const char *txt, bool *ok_ptr) const override;

private:
  bool _level_flag;
};

class ParamAdsrAmt : public ParamAdsrSigned {
public:
  ParamAdsrAmt() : ParamAdsrSigned(" ADSR Amt", false) {}
};
class ParamAdsrSusLvl : public ParamAdsrSigned {
public:
  ParamAdsrSusLvl() : ParamAdsrSigned(" ADSR Sus-L", true) {}
};
class ParamAdsrVelo : public ParamAdsrSigned {
public:
  ParamAdsrVelo() : ParamAdsrSigned(" ADSR Vel", false) {}
};

// A time in beats, 0..256 on a 65536-to-1 curve.
template <int N>
class ParamModTimeBase : public ModParamBeats {
public:
  explicit ParamModTimeBase(const char *suffix_0) : ModParamBeats(suffix_0, 0, 256) {}
  double denormalize_val(float norm) const override { return 256.0 * (std::pow(65536.0, norm) - 1) / 65535; }
  float normalize_val(double val) const override {
    return static_cast<float>(std::log(1 + 65535 * val / 256) / std::log(65536.0));
  }
};

template <int N>
class ParamAdsrAtk : public ParamModTimeBase<N> {
public:
  ParamAdsrAtk() : ParamModTimeBase<N>(" ADSR Atk-T") {}
};
template <int N>
class ParamAdsrDcy : public ParamModTimeBase<N> {
public:
  ParamAdsrDcy() : ParamModTimeBase<N>(" ADSR Dcy-T") {}
};
template <int N>
class ParamAdsrSusTime : public ParamModTimeBase<N> {
public:
  ParamAdsrSusTime() : ParamModTimeBase<N>(" ADSR Sus-T") {}
};
template <int N>
class ParamAdsrRls : public ParamModTimeBase<N> {
public:
  ParamAdsrRls() : ParamModTimeBase<N>(" ADSR Rel-T") {}
};

// Envelope modulation of one parameter: a linear ADSR started by positive
// triggers (the value is the velocity) and released by triggers below -0.5,
// with its own tempo-synced parameters. Changes apply at the next tick.
class AdsrModWrapper : public TempoParamBase,
                       public NotifierInterface,
                       public NotifiedInterface,
                       public ModWrapperBase,
                       public ModDestContainerInterface {
public:
  enum Slot { Slot_AMT = 0, Slot_ATK, Slot_DCY, Slot_SUS_T, Slot_SUS_L, Slot_RLS, Slot_VEL, Slot_NBR_ELT };
  using ParamSPtr = basic::SharedPtr<MidiAutoParam>;

  AdsrModWrapper();
  void init(const std::string &name, PluginInternal &core, long automation_priority, bool with_velocity);
  void set_name(const std::string &name);
  void set_default_state();
  void set_poly_mode(bool poly_flag);
  MidiModParam *get_param(long index) const;
  ModDest &use_trig_dest() { return _trig; }
  const dsp::AdsrLin &use_env() const { return _env; }
  bool is_active() const { return _active_flag; }

  void update_time() override;
  void notify(NotifierInterface &source) override;

  long get_nbr_dest() const override { return 1; }
  ModDest &use_dest(long) override { return _trig; }
  const ModDest &use_dest(long) const override { return _trig; }
  void mod_value_changed(ModDest &dest) override;
  void dest_connection_changed(ModDest &) override {}

protected:
  void do_tick(long nbr_spl, float *raw_ptr, float *amount_ptr) override;

private:
  void update_params();
  void update_adsr();
  void set_times();
  double param_val(int slot) const { return _param_arr[slot]->get_mod_val(-1); }
  void add_param(int slot, MidiAutoParam *param_ptr, PluginInternal &core);

  ModDest _trig;
  TimeUnit *_unit_ptr = nullptr;
  dsp::AdsrLin _env;
  bool _active_flag = false;
  ParamSPtr _param_arr[Slot_NBR_ELT];
  float _trig_val = 0;
  float _velo_sens = 1;
  bool _changed_flag = true;
  bool _trig_pending_flag = true;
  float _amount = 0;
};

} // namespace nudd
