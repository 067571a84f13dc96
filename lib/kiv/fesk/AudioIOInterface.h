#pragma once

// The audio device service: list engines (audio APIs) and devices, select an
// engine, set devices and pin mappings, run a duplex stream. Control thread;
// the public operations keep the state and forward to the do_ operations,
// whatever the state: the calling order is the owner's duty:
//   init → select_engine → register_audio_callback → set_pin_mapping (both
//   directions) → set_device_attributes → activate,
//   then deactivate → release_engine → restore.
// Results are 0 or a negative kiv::fesk::Err code; nothing is thrown.

#include "kiv/dsp/AudioDataMultiChn.h"
#include "kiv/dsp/PinDir.h"
#include "kiv/fesk/DeviceAttributes.h"
#include "kiv/fesk/DeviceInfo.h"
#include "kiv/fesk/EngineDesc.h"
#include "kiv/fesk/PinSetMapping.h"

#include <vector>

namespace kiv::fesk {

class CallbackInterface;

enum AudioIOState : int {
  AudioIOState_CREATED = 0,
  AudioIOState_INITIALISED = 1, // PortAudio loaded, engines listed
  AudioIOState_SELECTED = 2,    // an engine is selected
  AudioIOState_ACTIVATED = 3,   // the stream runs
  AudioIOState_NBR_ELT = 4
};

class AudioIOInterface {
public:
  AudioIOInterface() = default;
  AudioIOInterface(const AudioIOInterface &other) = delete;
  AudioIOInterface &operator=(const AudioIOInterface &other) = delete;
  virtual ~AudioIOInterface() = default;

  AudioIOState get_state() const { return _state; }

  int init();           // INITIALISED on success
  int restore();        // CREATED, always
  int select_engine(int engine); // SELECTED on success
  int release_engine(); // INITIALISED, always
  int activate();       // ACTIVATED on success
  int deactivate();     // SELECTED, always

  int get_engine_list(std::vector<EngineDesc> &engine_list) const;
  int get_selected_engine() const;
  int set_pin_mapping(kiv::dsp::PinDir dir, const PinSetMapping &mapping);
  // An empty mapping for an invalid direction.
  const PinSetMapping &get_pin_mapping(kiv::dsp::PinDir dir) const;
  // cb is not owned and must outlive the registration.
  int register_audio_callback(CallbackInterface &cb);
  int rescan_audio_io();
  // nbr is 0 unless the call succeeds.
  int get_nbr_devices(int engine, kiv::dsp::PinDir dir, int &nbr) const;
  // index is -1 unless the call succeeds.
  int get_default_device_index(int engine, kiv::dsp::PinDir dir, int &index) const;
  int get_device_info(int engine, kiv::dsp::PinDir dir, int device, DeviceInfo &info) const;
  int get_device_info_list(int engine, kiv::dsp::PinDir dir, std::vector<DeviceInfo> &info_list) const;
  int set_device_attributes(const DeviceAttributes &attrib);
  // Rate (Hz) and latencies (s) of the running stream.
  int get_stream_info(double &sample_freq, double &latency_in, double &latency_out) const;
  // wnd_hnd is the owner's window handle, passed through untouched.
  int open_ctrl_panel(kiv::dsp::PinDir dir, int device, void *wnd_hnd);
  // Index since activation of the first frame of the current device buffer.
  double get_currently_played_sample_index() const;
  // Stream thread, only while the owner's process runs: the current block's
  // input of that input pin into the given buffers.
  void get_mapped_input_data(int pin, kiv::dsp::AudioDataMultiChn &data);

protected:
  virtual int do_init() = 0;
  virtual int do_restore() = 0;
  virtual int do_select_engine(int engine) = 0;
  virtual int do_release_engine() = 0;
  virtual int do_activate() = 0;
  virtual int do_deactivate() = 0;
  virtual int do_get_engine_list(std::vector<EngineDesc> &engine_list) const = 0;
  virtual int do_get_selected_engine() const = 0;
  virtual int do_set_pin_mapping(kiv::dsp::PinDir dir, const PinSetMapping &mapping) = 0;
  virtual const PinSetMapping &do_get_pin_mapping(kiv::dsp::PinDir dir) const = 0;
  virtual int do_register_audio_callback(CallbackInterface &cb) = 0;
  virtual int do_rescan_audio_io() = 0;
  virtual int do_get_nbr_devices(int engine, kiv::dsp::PinDir dir, int &nbr) const = 0;
  virtual int do_get_default_device_index(int engine, kiv::dsp::PinDir dir, int &index) const = 0;
  virtual int do_get_device_info(int engine, kiv::dsp::PinDir dir, int device, DeviceInfo &info) const = 0;
  virtual int do_get_device_info_list(int engine, kiv::dsp::PinDir dir,
                                      std::vector<DeviceInfo> &info_list) const = 0;
  virtual int do_set_device_attributes(const DeviceAttributes &attrib) = 0;
  virtual int do_get_stream_info(double &sample_freq, double &latency_in, double &latency_out) const = 0;
  virtual int do_open_ctrl_panel(kiv::dsp::PinDir dir, int device, void *wnd_hnd) = 0;
  virtual double do_get_currently_played_sample_index() const = 0;
  virtual void do_get_mapped_input_data(int pin, kiv::dsp::AudioDataMultiChn &data) = 0;

private:
  AudioIOState _state = AudioIOState_CREATED;
};

} // namespace kiv::fesk
