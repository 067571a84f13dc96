#pragma once

// The GUI's view of the host: everything goes through the plug-in object.

#include "nudd/HostGuiInterface.h"

namespace nudd {

class Vst2WinPlugin;

class HostGuiVst2Win : public HostGuiInterface {
public:
  void set_plugin(Vst2WinPlugin &plugin) { _plugin_ptr = &plugin; }

  void init() override {}
  double get_property(const char *name_0) override;
  std::string get_string_property(const char *name_0) override;
  bool is_param_free(int index, int prio) override;
  bool reserve_param(int index, int prio) override;
  void release_param(int index, int prio) override;
  void set_param(int index, float val, int prio) override;
  void set_program(const ProgramSlot &prog, int prio) override;
  void update_dsp_bank(const BankManager &bank) override;
  int resize_window(int width, int height) override;
  void get_plugin_dir(std::string &dir) override;
  MidiMgr *use_midi_interface() override;

private:
  Vst2WinPlugin *_plugin_ptr = nullptr;
};

} // namespace nudd
