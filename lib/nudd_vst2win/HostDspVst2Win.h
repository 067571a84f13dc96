#pragma once

// The DSP's view of the host: everything goes through the plug-in object.

#include "nudd/HostDspInterface.h"

#include <cstdint>

namespace nudd {

class Vst2WinPlugin;

class HostDspVst2Win : public HostDspInterface {
public:
  void set_plugin(Vst2WinPlugin &plugin) { _plugin_ptr = &plugin; }

  int init() override { return 0; }
  double get_property(const char *name_0) override;
  void get_time_info(TimeInfo &info) override;
  bool is_input_connected(int pin, int chn) override;
  bool is_output_connected(int pin, int chn) override;
  MidiMgr *use_midi_interface() override;
  CopperLanMgr *use_copperlan_mgr() override { return nullptr; }
  bool is_param_free(int index, int prio) override;
  bool reserve_param(int index, int prio) override;
  void release_param(int index, int prio) override;
  void set_param(int index, float val, int prio) override;
  void set_param_host_only(int index, float val, int prio) override;
  void set_param_pi_only(int index, float val, int prio) override;
  void set_program(const ProgramSlot &prog, int prio) override;
  ParamReorder *use_param_reorder() override;
  void update_bank(const BankManager &bank) override;
  int do_start_bkg_thread() override;
  void do_stop_bkg_thread() override;
  void do_get_plugin_dir(std::string &dir) override;

private:
  Vst2WinPlugin *_plugin_ptr = nullptr;
  std::uint8_t _can_tempo = 0; // 1 once the host gave a valid tempo
};

} // namespace nudd
