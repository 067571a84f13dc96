#pragma once

// The GUI's view of the host.

#include <string>

namespace nudd {

class BankManager;
class MidiMgr;
class ProgramSlot;

class HostGuiInterface {
public:
  virtual ~HostGuiInterface() = default;
  virtual void init() = 0;
  // "can_resize_window"; other names 0.
  virtual double get_property(const char *name_0) = 0;
  // "interface_standard", "interface_info"; other names empty.
  virtual std::string get_string_property(const char *name_0) = 0;
  virtual bool is_param_free(int index, int prio) = 0;
  virtual bool reserve_param(int index, int prio) = 0;
  virtual void release_param(int index, int prio) = 0;
  virtual void set_param(int index, float val, int prio) = 0;
  virtual void set_program(const ProgramSlot &prog, int prio) = 0;
  virtual void update_dsp_bank(const BankManager &bank) = 0;
  // 0 done, -1 refused.
  virtual int resize_window(int width, int height) = 0;
  virtual void get_plugin_dir(std::string &dir) = 0;
  virtual MidiMgr *use_midi_interface() = 0;
};

} // namespace nudd
