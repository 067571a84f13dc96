#include "nudd_vst2win/HostDspVst2Win.h"

#include "nudd/TimeInfo.h"
#include "nudd_vst2win/Vst2WinPlugin.h"

#include <cstring>

namespace nudd {

double HostDspVst2Win::get_property(const char *name_0) {
  if (name_0 == nullptr) {
    return 0;
  }
  if (std::strcmp(name_0, "can_tempo") == 0) {
    if (_can_tempo != 0) {
      return 1;
    }
    const VstTimeInfo *info_ptr = _plugin_ptr->getTimeInfo(kVstTempoValid);
    if (info_ptr == nullptr) {
      return 0;
    }
    if ((info_ptr->flags & kVstTempoValid) != 0) {
      _can_tempo = 1;
      return 1;
    }
    return 0;
  }
  if (std::strcmp(name_0, "param_quantization") == 0) {
    const VstInt32 n = _plugin_ptr->getParameterQuantization();
    return n > 1 ? 1.0 / n : 0.0;
  }
  return 0;
}

void HostDspVst2Win::get_time_info(TimeInfo &info) {
  const VstTimeInfo *info_ptr = _plugin_ptr->getTimeInfo(info._tempo_flag ? kVstTempoValid : 0);
  if (info_ptr == nullptr) {
    info._unavailable_flag = true;
    return;
  }
  info._unavailable_flag = false;
  if (info._tempo_flag) {
    if ((info_ptr->flags & kVstTempoValid) != 0) {
      info._tempo = info_ptr->tempo;
    } else {
      info._tempo_flag = false;
    }
  }
}

bool HostDspVst2Win::is_input_connected(int pin, int chn) {
  const int index = _plugin_ptr->get_input_index(pin, chn);
  return index >= 0 && _plugin_ptr->isInputConnected(index);
}

bool HostDspVst2Win::is_output_connected(int pin, int chn) {
  const int index = _plugin_ptr->get_output_index(pin, chn);
  return index >= 0 && _plugin_ptr->isOutputConnected(index);
}

MidiMgr *HostDspVst2Win::use_midi_interface() { return _plugin_ptr->use_midi_interface(); }

bool HostDspVst2Win::is_param_free(int index, int prio) { return _plugin_ptr->is_param_free(index, prio); }

bool HostDspVst2Win::reserve_param(int index, int prio) { return _plugin_ptr->reserve_param(index, prio); }

void HostDspVst2Win::release_param(int index, int prio) { _plugin_ptr->release_param(index, prio); }

void HostDspVst2Win::set_param(int index, float val, int prio) { _plugin_ptr->set_param_pi_and_host(index, val, prio); }

void HostDspVst2Win::set_param_host_only(int index, float val, int prio) {
  _plugin_ptr->set_param_host(index, val, prio);
}

void HostDspVst2Win::set_param_pi_only(int index, float val, int prio) { _plugin_ptr->set_param_pi(index, val, prio); }

void HostDspVst2Win::set_program(const ProgramSlot &prog, int prio) {
  _plugin_ptr->set_program_pi_and_host(prog, prio, false, true);
}

ParamReorder *HostDspVst2Win::use_param_reorder() { return _plugin_ptr->use_param_reorder(); }

void HostDspVst2Win::update_bank(const BankManager &bank) { _plugin_ptr->update_bank_from_dsp(bank); }

int HostDspVst2Win::do_start_bkg_thread() { return _plugin_ptr->start_dsp_job(); }

void HostDspVst2Win::do_stop_bkg_thread() { _plugin_ptr->stop_dsp_job(); }

void HostDspVst2Win::do_get_plugin_dir(std::string &dir) { _plugin_ptr->get_plugin_dir(dir); }

} // namespace nudd
