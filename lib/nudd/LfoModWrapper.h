#pragma once

#include "basic/SharedPtr.h"
#include "dsp/LfoModule.h"
#include "dsp/RampExp.h"
#include "nudd/ModChannel.h"
#include "nudd/ModParams.h"
#include "nudd/NotifierInterface.h"
#include "nudd/TempoParamBase.h"

#include <cmath>
#include <string>

namespace nudd {

class PluginInternal;

class ParamLfoDepth : public ModParamPercent {
public:
  ParamLfoDepth() : ModParamPercent(" LFO Amt", "%") {}
};

// The waveform by number (0..9), shown by name, never typed.
class ParamLfoWf : public ModParamBase {
public:
  ParamLfoWf() : ModParamBase(" LFO WF", "") {}
  long get_range_type() const override { return 1; }
  double denormalize_val(float norm) const override { return std::floor(9.0 * norm + 0.5); }
  float normalize_val(double val) const override { return static_cast<float>(val / 9); }

protected:
  void do_print_val(char *txt, long max_len, double val) const override;
  double do_scan_val(const char *, bool *) const override { return 0; }
};

// Period in beats, 1/64 .. 256.
template <int N>
class ParamLfoPer : public ModParamBeats {
public:
  ParamLfoPer() : ModParamBeats(" LFO Per", 1.0 / 64, 256) {}
  double denormalize_val(float norm) const override { return std::exp2(14.0 * norm - 6); }
  float normalize_val(double val) const override { return static_cast<float>((std::log2(val) + 6) / 14); }
};

class ParamLfoSh : public ModParamPercent {
public:
  ParamLfoSh() : ModParamPercent(" LFO S&H", "%") {}
};

class ParamLfoSmooth : public ModParamPercent {
public:
  ParamLfoSmooth() : ModParamPercent(" LFO Smooth", "%") {}
};

// Resync phase 0..1; 0.99 and above is off.
class ParamLfoResync : public ModParamPercent {
public:
  ParamLfoResync() : ModParamPercent(" LFO Resync", "%") {}

protected:
  void do_print_val(char *txt, long max_len, double val) const override;
  double do_scan_val(const char *txt, bool *ok_ptr) const override;
};

// Fade-in time in beats, 0..256.
template <int N>
class ParamLfoFadeIn : public ModParamBeats {
public:
  ParamLfoFadeIn() : ModParamBeats(" LFO Delay", 0, 256) {}
  double denormalize_val(float norm) const override { return 256.0 * (std::pow(4096.0, norm) - 1) / 4095; }
  float normalize_val(double val) const override {
    return static_cast<float>(std::log(1 + 4095 * val / 256) / std::log(4096.0));
  }
};

// LFO modulation of one parameter: its own parameters (amount, waveform,
// period and, by flags, sample-and-hold, smoothing, resync, delay), a
// trigger input restarting the fade-in (and the phase with resync), ticked
// once per block. Parameter changes take effect at the next tick.
class LfoModWrapper : public LfoParamBase,
                      public TempoParamBase,
                      public NotifierInterface,
                      public NotifiedInterface,
                      public ModWrapperBase,
                      public ModDestContainerInterface {
public:
  enum Flag { Flag_SNH = 8, Flag_SMOOTH = 16, Flag_RESYNC = 32, Flag_DELAY = 64, Flag_ALL = 127 };
  enum Slot { Slot_PER = 0, Slot_AMT, Slot_WF, Slot_SNH, Slot_SMOOTH, Slot_RESYNC, Slot_DELAY, Slot_NBR_ELT = 9 };
  using ParamSPtr = basic::SharedPtr<MidiAutoParam>;

  static const char *const WF_NAME_ARR[10];
  // Oscillator type and sign of a waveform number.
  static void map_wf_old_to_new(int wf, int &type, float &sign);

  LfoModWrapper();
  void init(const std::string &name, long flags, PluginInternal &core, long automation_priority);
  void set_name(const std::string &name);
  void set_default_state();
  void set_poly_mode(bool poly_flag);
  MidiModParam *get_param(long index) const;
  ModDest &use_trig_dest() { return _trig; }
  dsp::LfoModule &use_lfo() { return _lfo; }
  const dsp::RampExp &use_ramp() const { return _ramp; }

  void set_phase(float phase) override;
  float get_cur_phase() const override { return static_cast<float>(_lfo.get_phase()); }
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
  double param_val(int slot) const;
  void add_param(int slot, MidiAutoParam *param_ptr, PluginInternal &core);

  TimeUnit *_unit_ptr = nullptr;
  ModDest _trig;
  dsp::LfoModule _lfo;
  dsp::RampExp _ramp;
  ParamSPtr _param_arr[Slot_NBR_ELT];
  float _resync_phase = 0;
  bool _resync_flag = false;
  float _pending_phase = 0;
  bool _phase_pending_flag = false;
  float _sign = 1;
  bool _changed_flag = true;
  float _amount = 0;
  float _raw = 0;
};

} // namespace nudd
