#include "nudd_vst2win/HostGuiVst2Win.h"

#include "nudd_vst2win/Vst2WinPlugin.h"

#include <cmath>
#include <cstring>

namespace nudd {

double HostGuiVst2Win::get_property(const char *name_0) {
  if (name_0 != nullptr && std::strcmp(name_0, "can_resize_window") == 0) {
    char txt[] = "sizeWindow";
    return _plugin_ptr->canHostDo(txt) == 1 ? 1.0 : 0.0;
  }
  return 0;
}

std::string HostGuiVst2Win::get_string_property(const char *name_0) {
  if (name_0 == nullptr) {
    return {};
  }
  if (std::strcmp(name_0, "interface_standard") == 0) {
    return "VST 2.0";
  }
  if (std::strcmp(name_0, "interface_info") == 0) {
    return "VST is a trademark of Steinberg Media AG.\nhttps://www.steinberg.net";
  }
  return {};
}

bool HostGuiVst2Win::is_param_free(int index, int prio) { return _plugin_ptr->is_param_free(index, prio); }

bool HostGuiVst2Win::reserve_param(int index, int prio) { return _plugin_ptr->reserve_param(index, prio); }

void HostGuiVst2Win::release_param(int index, int prio) { _plugin_ptr->release_param(index, prio); }

void HostGuiVst2Win::set_param(int index, float val, int prio) { _plugin_ptr->set_param_pi_and_host(index, val, prio); }

void HostGuiVst2Win::set_program(const ProgramSlot &prog, int prio) {
  _plugin_ptr->set_program_pi_and_host(prog, prio, false, true);
}

void HostGuiVst2Win::update_dsp_bank(const BankManager &bank) { _plugin_ptr->update_bank_from_gui(bank); }

int HostGuiVst2Win::resize_window(int width, int height) {
  if (std::fabs(get_property("can_resize_window")) >= 1e-9 && !_plugin_ptr->sizeWindow(width, height)) {
    return -1;
  }
  // The editor's window arrives with the GUI toolkit; nothing to size yet.
  return 0;
}

void HostGuiVst2Win::get_plugin_dir(std::string &dir) { _plugin_ptr->get_plugin_dir(dir); }

MidiMgr *HostGuiVst2Win::use_midi_interface() { return _plugin_ptr->use_midi_interface(); }

} // namespace nudd
