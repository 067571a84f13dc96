#pragma once

// The engine selected in the audio I/O core: one PortAudio host API, its
// devices per direction, the accepted attributes and the stream. Control
// thread, except portaudio_callback, which runs on PortAudio's stream thread
// from a successful start until the stream is stopped.

#include "kiv/dsp/PinDir.h"
#include "kiv/fesk/DeviceAttributes.h"
#include "kiv/fesk/EngineDesc.h"
#include "kiv/fesk/EngineInterface.h"
#include "kiv/fesk/PortaudioState.h"
#include "kiv/mem/Array.h"

#include <portaudio.h>

#include <vector>

namespace kiv::fesk {

class EngineCallbackInterface;
class PortaudioInterface;

class Engine : public EngineInterface {
public:
  Engine() = default;
  Engine(const Engine &other) = default;
  Engine &operator=(const Engine &other) = default;
  ~Engine() override;

  // Targets the object at an engine; pa must outlive the selection.
  void set_engine(const EngineDesc &desc, PortaudioInterface &pa);
  bool is_engine_set() const;
  const EngineDesc &get_desc() const { return _desc; }
  int register_audio_callback(EngineCallbackInterface &cb);
  // wnd_hnd is the owner's window handle, passed through untouched.
  int open_ctrl_panel(kiv::dsp::PinDir dir, int dev_index, void *wnd_hnd);

  // PortAudio's stream callback; user_data_ptr is the EngineCallbackInterface.
  // Stream thread; catches and logs (cached) whatever the receiver throws.
  static int portaudio_callback(const void *input, void *output, unsigned long frame_count,
                                const PaStreamCallbackTimeInfo *time_info_ptr, PaStreamCallbackFlags status_flags,
                                void *user_data_ptr);

protected:
  int do_init() override;
  int do_restore() override;
  int do_activate(double &sample_freq, double &latency_in, double &latency_out) override;
  int do_deactivate() override;
  int do_set_device_attributes(const DeviceAttributes &attrib) override;

private:
  using ParamArr = kiv::mem::Array<PaStreamParameters, kiv::dsp::PinDir_NBR_ELT>;
  using ParamPtrArr = kiv::mem::Array<const PaStreamParameters *, kiv::dsp::PinDir_NBR_ELT>;

  int scan_dev_list();
  void cook_pa_dev_param(ParamArr &param_arr, ParamPtrArr &param_ptr_arr, const DeviceAttributes &attrib) const;
  int clean_up_pa_activated();

  EngineDesc _desc;
  // Per direction, the PortAudio index of each device with channels in that
  // direction, in host-API order: the same positions as discovery's lists.
  kiv::mem::Array<std::vector<int>, kiv::dsp::PinDir_NBR_ELT> _dev_list_arr;
  EngineCallbackInterface *_cb_ptr = nullptr;
  PortaudioInterface *_portaudio_ptr = nullptr;
  PortaudioState _portaudio_state = PortaudioState_DEAD;
  DeviceAttributes _attrib;
  bool _attrib_valid_flag = false;
  PaStream *_pa_stream_ptr = nullptr;
};

} // namespace kiv::fesk
