#include "nudd_vst2win/Vst2WinPlugin.h"

#include "kiv/txt/ascii/StrFnc.h"
#include "nudd/DspInterface.h"
#include "nudd_vst2win/Vst2WinEditor.h"
#include "sys_win32/FileOp.h"
#include "sys_win32/FpuRoundModeNear.h"

#include <dlfcn.h>

#include <cstring>

namespace nudd {

namespace {

// Any address inside this library, for dladdr.
void library_anchor() {}

} // namespace

Vst2WinPlugin::Vst2WinPlugin(audioMasterCallback audio_master, DspInterface *dsp_ptr, GuiInterface *gui_ptr,
                             MidiReceiverInterface *midi_rcv_ptr, const BankManager &bank, std::int32_t unique_id)
    : Vst2Plugin(audio_master, dsp_ptr, gui_ptr, midi_rcv_ptr, bank, unique_id),
      _job_list_sptr(std::make_shared<BkgContainer>()), _gesture_job_sptr(std::make_shared<BkgGesture>()) {
  char vendor[kVstMaxVendorStrLen + 1] = {};
  if (getHostVendorString(vendor) && kiv::txt::ascii::strcmp_ci(vendor, "Ableton")) {
    char product[kVstMaxProductStrLen + 1] = {};
    if (getHostProductString(product) && kiv::txt::ascii::strcmp_ci(product, "Live")) {
      _gesture_on_thread_flag = false;
    }
  }
  if (use_gui() != nullptr) {
    _editor_ptr = new Vst2WinEditor(*this, *use_gui());
  }
  _dsp_job_ptr = use_dsp().get_bkg();
  _job_list_sptr->set_dsp(use_dsp());
  _gesture_job_sptr->set_dsp(use_dsp());
  _gesture_job_sptr->set_plugin(*this);
  if (_gesture_on_thread_flag) {
    _job_list_sptr->push(*_gesture_job_sptr);
  }
  _bkg_thread.set_bkg(_job_list_sptr);
  _bkg_thread.start();
}

Vst2WinPlugin::~Vst2WinPlugin() {
  try {
    _bkg_thread.stop();
  } catch (...) {
  }
  try {
    restore();
  } catch (...) {
  }
}

int Vst2WinPlugin::start_dsp_job() {
  if (_dsp_job_ptr == nullptr || _dsp_job_running_flag) {
    return -1;
  }
  _dsp_job_running_flag = true;
  _job_list_sptr->push(*_dsp_job_ptr);
  return 0;
}

void Vst2WinPlugin::stop_dsp_job() {
  if (_dsp_job_ptr != nullptr && _dsp_job_running_flag) {
    _dsp_job_running_flag = false;
    _job_list_sptr->pop();
  }
}

void Vst2WinPlugin::processReplacing(float **inputs, float **outputs, VstInt32 sample_frames) {
  sys::FpuRoundModeNear round_guard;
  Vst2Plugin::processReplacing(inputs, outputs, sample_frames);
}

void Vst2WinPlugin::process(float ** /*inputs*/, float ** /*outputs*/, VstInt32 /*sample_frames*/) {}

void Vst2WinPlugin::setProgram(VstInt32 program) {
  sys::FpuRoundModeNear round_guard;
  Vst2Plugin::setProgram(program);
}

VstInt32 Vst2WinPlugin::fxIdle() {
  try {
    if (!_gesture_on_thread_flag) {
      _gesture_job_sptr->process();
    }
  } catch (...) {
  }
  return 1;
}

void Vst2WinPlugin::request_tempo_gui_refresh_from_process(double tempo) {
  if (_editor_ptr != nullptr) {
    _editor_ptr->request_tempo_refresh(tempo);
  }
}

void Vst2WinPlugin::do_get_plugin_dir(std::string &dir) {
  dir.clear();
  const char *host_dir_0 = static_cast<const char *>(getDirectory());
  if (host_dir_0 != nullptr && host_dir_0[0] != '\0') {
    dir = host_dir_0;
    const size_t len = dir.size();
    if (len > 4 && kiv::txt::ascii::strcmp_ci(dir.c_str() + len - 3, ".so")) {
      dir = sys::FileOp::extract_pathname(dir);
    }
    if (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) {
      dir.pop_back();
    }
    return;
  }
  Dl_info info{};
  if (dladdr(reinterpret_cast<void *>(&library_anchor), &info) == 0 || info.dli_fname == nullptr) {
    return;
  }
  dir = sys::FileOp::extract_pathname(info.dli_fname);
}

} // namespace nudd
