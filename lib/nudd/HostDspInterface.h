#pragma once

// The DSP's view of the host.

#include <string>

namespace nudd {

class BankManager;
class CopperLanMgr;
class MidiMgr;
class ParamReorder;
class ProgramSlot;
class TimeInfo;

class HostDspInterface {
public:
  virtual ~HostDspInterface() = default;
  virtual int init() = 0;
  // "can_tempo", "param_quantization"; other names 0.
  virtual double get_property(const char *name_0) = 0;
  virtual void get_time_info(TimeInfo &info) = 0;
  virtual bool is_input_connected(int pin, int chn) = 0;
  virtual bool is_output_connected(int pin, int chn) = 0;
  virtual MidiMgr *use_midi_interface() = 0;
  virtual CopperLanMgr *use_copperlan_mgr() = 0;
  virtual bool is_param_free(int index, int prio) = 0;
  virtual bool reserve_param(int index, int prio) = 0;
  virtual void release_param(int index, int prio) = 0;
  virtual void set_param(int index, float val, int prio) = 0;
  virtual void set_param_host_only(int index, float val, int prio) = 0;
  virtual void set_param_pi_only(int index, float val, int prio) = 0;
  virtual void set_program(const ProgramSlot &prog, int prio) = 0;
  virtual ParamReorder *use_param_reorder() = 0;
  virtual void update_bank(const BankManager &bank) = 0;
  virtual int do_start_bkg_thread() = 0;
  virtual void do_stop_bkg_thread() = 0;
  virtual void do_get_plugin_dir(std::string &dir) = 0;

  int start_bkg_thread() { return do_start_bkg_thread(); }
  void stop_bkg_thread() { do_stop_bkg_thread(); }
  void get_plugin_dir(std::string &dir) { do_get_plugin_dir(dir); }
};

} // namespace nudd
