#pragma once

// The plug-in shell around the VST 2.4 object: owns the editor, the
// background thread and its job list, keeps the rounding mode at nearest
// around the audio entries, and finds the plug-in's folder.

#include "nudd/BkgContainer.h"
#include "nudd/BkgInterface.h"
#include "nudd_win32/BkgThreadWin32.h"
#include "nudd_vst24/Vst2Plugin.h"

#include <memory>

namespace nudd {

class Vst2WinEditor;

class Vst2WinPlugin : public Vst2Plugin {
public:
  // Runs the plug-in's check_automation as a background job.
  class BkgGesture : public BkgInterface {
  public:
    void set_plugin(Vst2Plugin &plugin) { _plugin_ptr = &plugin; }

  protected:
    void do_process() override {
      if (_plugin_ptr != nullptr) {
        _plugin_ptr->check_automation();
      }
    }
    DspInterface &do_get_dsp() const override { return *_dsp_ptr; }
    void do_set_dsp(DspInterface &dsp) override { _dsp_ptr = &dsp; }

  private:
    DspInterface *_dsp_ptr = nullptr;
    Vst2Plugin *_plugin_ptr = nullptr;
  };

  Vst2WinPlugin(audioMasterCallback audio_master, DspInterface *dsp_ptr, GuiInterface *gui_ptr,
                MidiReceiverInterface *midi_rcv_ptr, const BankManager &bank, std::int32_t unique_id);
  ~Vst2WinPlugin() override;

  Vst2WinEditor *get_editor() const { return _editor_ptr; }
  bool is_gesture_job_on_thread() const { return _gesture_on_thread_flag; }

  // The DSP job joins or leaves the job list (host view of the DSP).
  int start_dsp_job();
  void stop_dsp_job();
  BkgThreadWin32 &use_bkg_thread() { return _bkg_thread; }

  void processReplacing(float **inputs, float **outputs, VstInt32 sample_frames) override;
  void process(float **inputs, float **outputs, VstInt32 sample_frames) override;
  void setProgram(VstInt32 program) override;
  VstInt32 fxIdle() override;

protected:
  void request_tempo_gui_refresh_from_process(double tempo) override;
  void do_get_plugin_dir(std::string &dir) override;

private:
  Vst2WinEditor *_editor_ptr = nullptr; // owned by the SDK base
  BkgThreadWin32 _bkg_thread;
  // Shared with the thread: a thread left running past the stop bound keeps them.
  std::shared_ptr<BkgContainer> _job_list_sptr;
  std::shared_ptr<BkgGesture> _gesture_job_sptr;
  BkgInterface *_dsp_job_ptr = nullptr;
  bool _dsp_job_running_flag = false;
  bool _gesture_on_thread_flag = true;
};

} // namespace nudd
