#pragma once

// The virtual base of every plug-in DSP. Mixins (PluginInternal,
// SettingDspMixin, the plug-in's parts) share one subobject of it.

#include "basic/LockFreeBuffer.h"
#include "nudd/BankManager.h"
#include "nudd/ProgramSlot.h"

#include <string>

namespace basic {
class SerializableInterface;
}

namespace nudd {

class BankConverterInterface;
class BkgInterface;
class GuiInterface;
class HostDspInterface;
class NormalizedParamInterface;
class PinProperty;
class SettingMgr;

class DspInterface {
public:
  virtual ~DspInterface() = default;
  virtual int init() = 0;
  virtual void set_default_state() = 0;
  virtual void restore() = 0;
  virtual HostDspInterface &get_host() = 0;
  virtual void set_host(HostDspInterface &host) = 0;
  virtual GuiInterface &get_gui() = 0;
  virtual void set_gui(GuiInterface &gui) = 0;
  virtual SettingMgr &use_settings() = 0;
  virtual const SettingMgr &use_settings() const = 0;
  virtual int get_nbr_in_pin() const = 0;
  virtual const PinProperty &get_input_pin_prop(int pin) const = 0;
  virtual int get_nbr_out_pin() const = 0;
  virtual const PinProperty &get_output_pin_prop(int pin) const = 0;
  virtual int get_min_sample_freq() const = 0;
  virtual int get_max_sample_freq() const = 0;
  virtual void set_sample_freq(float fs) = 0;
  virtual int get_nbr_param() const = 0;
  virtual NormalizedParamInterface &get_param_ref(int index) = 0;
  virtual void set_program_name(const std::string &name) = 0;
  virtual std::string get_program_name() const = 0;
  virtual void send_scalar_msg(int msg, float val) = 0;
  // Audio thread: the latest bank is on offer; take it with read.
  virtual void update_bank(basic::LockFreeBuffer<BankManager> &bank_buf) = 0;
  // Unknown names answer 0 or an empty text.
  virtual double get_property(const char *name_0) const = 0;
  virtual std::string get_string_property(const char *name_0) const = 0;
  virtual void clear_buffers() = 0;
  virtual void set_tempo(float tempo) = 0;
  virtual void do_set_bkg(BkgInterface &bkg) = 0;
  virtual BkgInterface *do_get_bkg() = 0;
  virtual basic::SerializableInterface *do_get_serializer() = 0;
  virtual BankConverterInterface *do_get_converter() = 0;
  virtual void do_set_program(const ProgramSlot &prog) = 0;
  virtual void do_get_program(ProgramSlot &prog) = 0;
  virtual void do_get_program_parameters(ProgramSlot &prog) = 0;
  virtual bool do_process_replacing(float *const *out_arr, const float *const *in_arr, long nbr_spl,
                                    bool flag) = 0;
  virtual bool do_process_mix(float *const *out_arr, const float *const *in_arr, long nbr_spl, bool flag) = 0;

  void set_bkg(BkgInterface &bkg) { do_set_bkg(bkg); }
  BkgInterface *get_bkg() { return do_get_bkg(); }
  basic::SerializableInterface *get_serializer() { return do_get_serializer(); }
  BankConverterInterface *get_converter() { return do_get_converter(); }
  bool process_replacing(float *const *out_arr, const float *const *in_arr, long nbr_spl, bool flag) {
    return do_process_replacing(out_arr, in_arr, nbr_spl, flag);
  }
  void get_program(ProgramSlot &prog) {
    prog.set_name(get_program_name());
    do_get_program(prog);
  }
  void set_program(const ProgramSlot &prog) {
    set_program_name(prog.get_name());
    do_set_program(prog);
  }
  void get_program_parameters(ProgramSlot &prog) { do_get_program_parameters(prog); }
};

} // namespace nudd
