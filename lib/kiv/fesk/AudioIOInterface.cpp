#include "kiv/fesk/AudioIOInterface.h"

namespace kiv::fesk {

int AudioIOInterface::init() {
  const int ret_val = do_init();
  if (ret_val == 0) {
    _state = AudioIOState_INITIALISED;
  }
  return ret_val;
}

int AudioIOInterface::restore() {
  const int ret_val = do_restore();
  _state = AudioIOState_CREATED;
  return ret_val;
}

int AudioIOInterface::select_engine(int engine) {
  const int ret_val = do_select_engine(engine);
  if (ret_val == 0) {
    _state = AudioIOState_SELECTED;
  }
  return ret_val;
}

int AudioIOInterface::release_engine() {
  const int ret_val = do_release_engine();
  _state = AudioIOState_INITIALISED;
  return ret_val;
}

int AudioIOInterface::activate() {
  const int ret_val = do_activate();
  if (ret_val == 0) {
    _state = AudioIOState_ACTIVATED;
  }
  return ret_val;
}

int AudioIOInterface::deactivate() {
  const int ret_val = do_deactivate();
  _state = AudioIOState_SELECTED;
  return ret_val;
}

int AudioIOInterface::get_engine_list(std::vector<EngineDesc> &engine_list) const {
  return do_get_engine_list(engine_list);
}

int AudioIOInterface::get_selected_engine() const { return do_get_selected_engine(); }

int AudioIOInterface::set_pin_mapping(kiv::dsp::PinDir dir, const PinSetMapping &mapping) {
  return do_set_pin_mapping(dir, mapping);
}

const PinSetMapping &AudioIOInterface::get_pin_mapping(kiv::dsp::PinDir dir) const {
  return do_get_pin_mapping(dir);
}

int AudioIOInterface::register_audio_callback(CallbackInterface &cb) { return do_register_audio_callback(cb); }

int AudioIOInterface::rescan_audio_io() { return do_rescan_audio_io(); }

int AudioIOInterface::get_nbr_devices(int engine, kiv::dsp::PinDir dir, int &nbr) const {
  nbr = 0;
  return do_get_nbr_devices(engine, dir, nbr);
}

int AudioIOInterface::get_default_device_index(int engine, kiv::dsp::PinDir dir, int &index) const {
  index = -1;
  return do_get_default_device_index(engine, dir, index);
}

int AudioIOInterface::get_device_info(int engine, kiv::dsp::PinDir dir, int device, DeviceInfo &info) const {
  return do_get_device_info(engine, dir, device, info);
}

int AudioIOInterface::get_device_info_list(int engine, kiv::dsp::PinDir dir,
                                           std::vector<DeviceInfo> &info_list) const {
  return do_get_device_info_list(engine, dir, info_list);
}

int AudioIOInterface::set_device_attributes(const DeviceAttributes &attrib) {
  return do_set_device_attributes(attrib);
}

int AudioIOInterface::get_stream_info(double &sample_freq, double &latency_in, double &latency_out) const {
  return do_get_stream_info(sample_freq, latency_in, latency_out);
}

int AudioIOInterface::open_ctrl_panel(kiv::dsp::PinDir dir, int device, void *wnd_hnd) {
  return do_open_ctrl_panel(dir, device, wnd_hnd);
}

double AudioIOInterface::get_currently_played_sample_index() const {
  return do_get_currently_played_sample_index();
}

void AudioIOInterface::get_mapped_input_data(int pin, kiv::dsp::AudioDataMultiChn &data) {
  do_get_mapped_input_data(pin, data);
}

} // namespace kiv::fesk
