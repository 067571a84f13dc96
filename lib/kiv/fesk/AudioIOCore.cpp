#include "kiv/fesk/AudioIOCore.h"

#include "kiv/dsp/BasicMixing.h"
#include "kiv/fesk/CallbackInterface.h"
#include "kiv/fesk/Err.h"
#include "kiv/fesk/PortaudioFactory.h"
#include "kiv/odbg/Log.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kiv::fesk {

using kiv::dsp::AudioDataMultiChn;
using kiv::dsp::BasicMixing;
using kiv::dsp::PinDir;
using kiv::odbg::Debugger;

namespace {

bool is_dir_valid(PinDir dir) { return dir == kiv::dsp::PinDir_IN || dir == kiv::dsp::PinDir_OUT; }

bool is_plain_pair(const AudioIOCore::OutputOperation &op_1, const AudioIOCore::OutputOperation &op_2) {
  return op_2._data_ptr != nullptr && !op_1._mix_flag && !op_2._mix_flag && op_1._vol == 1.0f &&
         op_2._vol == 1.0f && op_2._pa_chn == op_1._pa_chn + 1;
}

// Channel chn of a pin buffer, offset frames on; null stays null.
float *use_chn_at(AudioDataMultiChn &data, int chn, long offset) {
  float *buf_ptr = data.use_chn(chn);
  return buf_ptr != nullptr ? buf_ptr + offset : nullptr;
}

double ms_from_s(double sec) { return std::isfinite(sec) ? std::floor(sec * 1000 + 0.5) : 0.0; }

} // namespace

AudioIOCore::AudioIOCore() : AudioIOCore(PortaudioCreator(&PortaudioFactory::create)) {}

AudioIOCore::AudioIOCore(PortaudioCreator creator) : _portaudio_creator(std::move(creator)) {
  _latency_arr[kiv::dsp::PinDir_IN] = 0;
  _latency_arr[kiv::dsp::PinDir_OUT] = 0;
  _out_op_list.reserve(MAX_NBR_OUT_OP);
  _engine.register_audio_callback(*this);
  if (!BasicMixing::is_ready()) {
    BasicMixing::setup();
  }
}

AudioIOCore::~AudioIOCore() {
  KIV_LOG(Debugger::Level_INFO, "dtor(): Destroying audio manager (state: %1%)", int(get_state()));
  if (get_state() == AudioIOState_ACTIVATED) {
    deactivate();
  }
  if (get_state() == AudioIOState_INITIALISED) {
    restore();
  }
}

// ---------------------------------------------------------------------------
// Control thread

int AudioIOCore::load_portaudio() {
  do_restore();
  int ret_val = 0;
  try {
    _portaudio_sptr = kiv::mem::SharedPtr<PortaudioInterface>(_portaudio_creator ? _portaudio_creator() : nullptr);
    if (_portaudio_sptr.get() == nullptr) {
      KIV_LOG(Debugger::Level_ERROR, "load_portaudio(): cannot load engine.");
      ret_val = -1;
    }
  } catch (...) {
    KIV_LOG(Debugger::Level_ERROR, "load_portaudio(): exception.");
    ret_val = Err_EXCEPTION;
  }
  if (ret_val == 0) {
    _portaudio_state = PortaudioState_INITIALISED;
  } else {
    _portaudio_sptr.destroy();
  }
  return ret_val;
}

int AudioIOCore::do_init() {
  const int ret_val = load_portaudio();
  if (ret_val != 0) {
    return ret_val;
  }
  if (_portaudio_sptr->initialize() != paNoError) {
    KIV_LOG(Debugger::Level_ERROR, "do_init(): Portaudio init failed.");
    return Err_PA_INIT_FAILED;
  }
  return _audio_io_info.scan_audio_io(*_portaudio_sptr);
}

int AudioIOCore::do_restore() {
  if (_portaudio_sptr.get() != nullptr && _portaudio_state > PortaudioState_DEAD) {
    if (_portaudio_sptr->terminate() != paNoError) {
      KIV_LOG(Debugger::Level_ERROR, "clean_up_pa_initialized(): cannot terminate Portaudio correctly.");
    }
  }
  _portaudio_state = PortaudioState_DEAD;
  _portaudio_sptr.destroy();
  return 0;
}

int AudioIOCore::check_engine_dir(const char *fnc_name_0, int engine, PinDir dir) const {
  const int nbr_engines = int(_audio_io_info.get_engine_desc_list().size());
  if (engine < 0 || engine >= nbr_engines) {
    KIV_LOG(Debugger::Level_ERROR, "AudioIOCore::%1%(): Invalid engine index (%2%, max : %3%).", fnc_name_0, engine,
            nbr_engines - 1);
    return Err_INVALID_DEVICE_INDEX;
  }
  if (!is_dir_valid(dir)) {
    KIV_LOG(Debugger::Level_ERROR, "AudioIOCore::%1%(): Invalid direction (%2%).", fnc_name_0, int(dir));
    return Err_INVALID_DEVICE_INDEX;
  }
  return 0;
}

int AudioIOCore::do_select_engine(int engine) {
  KIV_LOG(Debugger::Level_INFO, "do_select_engine(): Selecting engine %1%", engine);
  const int ret_val = check_engine_dir("do_select_engine", engine, kiv::dsp::PinDir_IN);
  if (ret_val != 0) {
    return ret_val;
  }
  if (_portaudio_sptr.get() == nullptr) {
    KIV_LOG(Debugger::Level_ERROR, "AudioIOCore::do_select_engine(): Portaudio is not loaded.");
    return Err_GENERIC_FAILURE;
  }
  _selected_engine = engine;
  _engine.set_engine(_audio_io_info.get_engine_desc_list()[std::size_t(engine)], *_portaudio_sptr);
  return _engine.init();
}

int AudioIOCore::do_release_engine() {
  const int ret_val = _engine.restore();
  _selected_engine = -1;
  return ret_val;
}

int AudioIOCore::do_set_device_attributes(const DeviceAttributes &attrib) {
  const int ret_val = _engine.set_device_attributes(attrib);
  if (ret_val == 0) {
    _dev_attrib = attrib;
  }
  _dev_attrib_flag = (ret_val == 0);
  if (ret_val == 0 && attrib.use_side_attrib(kiv::dsp::PinDir_OUT).get_nbr_chn() > MAX_NBR_OUT_OP) {
    KIV_LOG(Debugger::Level_WARNING,
            "do_set_device_attributes(): Warning - Too much Portaudio output channels, cannot handle them all.");
  }
  return ret_val;
}

int AudioIOCore::do_set_pin_mapping(PinDir dir, const PinSetMapping &mapping) {
  if (!is_dir_valid(dir)) {
    KIV_LOG(Debugger::Level_ERROR, "AudioIOCore::do_set_pin_mapping(): Invalid direction (%1%).", int(dir));
    return Err_INVALID_DEVICE_INDEX;
  }
  try {
    _dev_pin_set_mapping_arr[dir] = mapping;
    int nbr_chn = 0;
    for (int pin = 0; pin < mapping.get_nbr_pins(); ++pin) {
      nbr_chn += mapping.use_pin(pin).get_nbr_chn();
    }
    _routed_arr[dir]._chn_list.reserve(std::size_t(nbr_chn));
    _routed_arr[dir]._pin_beg_list.reserve(std::size_t(mapping.get_nbr_pins()) + 1);
  } catch (...) {
    KIV_LOG(Debugger::Level_ERROR, "do_set_pin_mapping(): Exception, dir = %1%.", int(dir));
    return Err_EXCEPTION;
  }
  return 0;
}

const PinSetMapping &AudioIOCore::do_get_pin_mapping(PinDir dir) const {
  if (!is_dir_valid(dir)) {
    KIV_LOG(Debugger::Level_ERROR, "AudioIOCore::do_get_pin_mapping(): Invalid direction (%1%).", int(dir));
    static const PinSetMapping empty_mapping;
    return empty_mapping;
  }
  return _dev_pin_set_mapping_arr[dir];
}

int AudioIOCore::do_register_audio_callback(CallbackInterface &cb) {
  _audio_cb_ptr = &cb;
  return 0;
}

int AudioIOCore::do_activate() {
  if (_audio_cb_ptr == nullptr) {
    KIV_LOG(Debugger::Level_ERROR, "do_activate(): Callback object not registered yet.");
    return Err_NO_CALLBACK_SET;
  }
  if (!_dev_attrib_flag) {
    KIV_LOG(Debugger::Level_ERROR, "do_activate(): Device attributes not set yet.");
    return Err_NO_ATTRIBUTES_SET;
  }
  const double sample_freq = _dev_attrib.get_sample_freq();
  KIV_LOG(Debugger::Level_INFO, "do_activate(): fs = %1% Hz, buffer size = %2% spl",
          std::isfinite(sample_freq) ? sample_freq : 0.0, _dev_attrib.get_latency());
  for (int dir_int = 0; dir_int < kiv::dsp::PinDir_NBR_ELT; ++dir_int) {
    const DeviceSideAttributes &side = _dev_attrib.use_side_attrib(static_cast<PinDir>(dir_int));
    if (side.get_dev_index() != DeviceSideAttributes::DEVICE_NOT_SELECTED) {
      KIV_LOG(Debugger::Level_INFO, "do_activate(): %1m6k%: index = %2%, channels = %3%",
              (dir_int == kiv::dsp::PinDir_IN) ? "input" : "output", side.get_dev_index(), side.get_nbr_chn());
    }
  }

  int ret_val = _audio_cb_ptr->setup_pins(_doc_in_pin_set, _doc_out_pin_set, _max_buf_size, float(sample_freq));
  // A maximum block below one sample would never let a device buffer end.
  if (ret_val == 0 && _max_buf_size < 1) {
    ret_val = Err_GENERIC_FAILURE;
  }
  if (ret_val != 0) {
    KIV_LOG(Debugger::Level_ERROR, "do_activate(): cannot setup pin buffers.");
    return ret_val;
  }

  cook_copy_parameters();
  _current_spl = 0;
  _last_buf_size = 0;

  ret_val = _engine.activate(_sample_freq, _latency_arr[kiv::dsp::PinDir_IN], _latency_arr[kiv::dsp::PinDir_OUT]);
  if (ret_val != 0) {
    return ret_val;
  }
  KIV_LOG(Debugger::Level_INFO, "do_activate(): latency in = %1% ms, out = %2% ms",
          long(ms_from_s(_latency_arr[kiv::dsp::PinDir_IN])), long(ms_from_s(_latency_arr[kiv::dsp::PinDir_OUT])));
  return 0;
}

int AudioIOCore::do_deactivate() { return _engine.deactivate(); }

int AudioIOCore::do_get_engine_list(std::vector<EngineDesc> &engine_list) const {
  engine_list = _audio_io_info.get_engine_desc_list();
  return 0;
}

int AudioIOCore::do_get_selected_engine() const { return _selected_engine; }

int AudioIOCore::do_rescan_audio_io() {
  if (_portaudio_sptr.get() == nullptr) {
    KIV_LOG(Debugger::Level_ERROR, "AudioIOCore::do_rescan_audio_io(): Portaudio is not loaded.");
    return Err_GENERIC_FAILURE;
  }
  return _audio_io_info.scan_audio_io(*_portaudio_sptr);
}

int AudioIOCore::do_get_nbr_devices(int engine, PinDir dir, int &nbr) const {
  const int ret_val = check_engine_dir("do_get_nbr_devices", engine, dir);
  if (ret_val == 0) {
    nbr = int(_audio_io_info.get_device_info_list(engine, dir).size());
  }
  return ret_val;
}

int AudioIOCore::do_get_default_device_index(int engine, PinDir dir, int &index) const {
  const int ret_val = check_engine_dir("do_get_default_device_index", engine, dir);
  if (ret_val == 0) {
    index = _audio_io_info.get_engine_desc_list()[std::size_t(engine)]._default_device[dir];
  }
  return ret_val;
}

int AudioIOCore::do_get_device_info(int engine, PinDir dir, int device, DeviceInfo &info) const {
  const int ret_val = check_engine_dir("do_get_device_info", engine, dir);
  if (ret_val != 0) {
    return ret_val;
  }
  const AudioIOInfoPortaudio::DeviceInfoList &list = _audio_io_info.get_device_info_list(engine, dir);
  if (device < 0 || device >= int(list.size())) {
    KIV_LOG(Debugger::Level_ERROR, "AudioIOCore::do_get_device_info(): Invalid device index (%1%, max : %2%).", device,
            int(list.size()) - 1);
    return Err_INVALID_DEVICE_INDEX;
  }
  info = list[std::size_t(device)];
  return 0;
}

int AudioIOCore::do_get_device_info_list(int engine, PinDir dir, std::vector<DeviceInfo> &info_list) const {
  const int ret_val = check_engine_dir("do_get_device_info_list", engine, dir);
  if (ret_val == 0) {
    info_list = _audio_io_info.get_device_info_list(engine, dir);
  }
  return ret_val;
}

int AudioIOCore::do_get_stream_info(double &sample_freq, double &latency_in, double &latency_out) const {
  sample_freq = _sample_freq;
  latency_in = _latency_arr[kiv::dsp::PinDir_IN];
  latency_out = _latency_arr[kiv::dsp::PinDir_OUT];
  return 0;
}

int AudioIOCore::do_open_ctrl_panel(PinDir dir, int device, void *wnd_hnd) {
  return _engine.open_ctrl_panel(dir, device, wnd_hnd);
}

double AudioIOCore::do_get_currently_played_sample_index() const { return _current_spl; }

// ---------------------------------------------------------------------------
// Stream thread

int AudioIOCore::get_stride(PinDir dir) const { return std::max(_dev_attrib.use_side_attrib(dir).get_nbr_chn(), 0); }

void AudioIOCore::process(float *out_ptr, const float *in_ptr, long nbr_spl) {
  _current_spl += double(_last_buf_size);
  _last_buf_size = std::max(nbr_spl, 0L);
  _in_ptr = in_ptr;

  // Nothing to hand on, and the block loop needs a positive maximum.
  if (nbr_spl > 0 && _audio_cb_ptr != nullptr && _max_buf_size >= 1) {
    if (_audio_cb_ptr->setup_pins_rt()) {
      cook_copy_parameters();
    }
    const int stride_in = get_stride(kiv::dsp::PinDir_IN);
    const int stride_out = get_stride(kiv::dsp::PinDir_OUT);
    long pos = 0;
    do {
      _out_ptr = (out_ptr != nullptr) ? out_ptr + pos * stride_out : nullptr;
      _in_ptr = (in_ptr != nullptr) ? in_ptr + pos * stride_in : nullptr;
      _block_len = std::min(nbr_spl - pos, _max_buf_size);
      if (_in_ptr != nullptr) {
        copy_input_channels(_in_ptr, stride_in, _block_len);
      }
      _audio_cb_ptr->process(_block_len);
      if (_out_ptr != nullptr) {
        copy_output_channels(_out_ptr, stride_out, _block_len);
      }
      pos += _block_len;
    } while (pos < nbr_spl);
  }

  _block_len = -1;
  _in_ptr = nullptr;
  _out_ptr = nullptr;
}

void AudioIOCore::cook_copy_parameters() {
  const PinSetMapping &map_in = _dev_pin_set_mapping_arr[kiv::dsp::PinDir_IN];
  const PinSetMapping &map_out = _dev_pin_set_mapping_arr[kiv::dsp::PinDir_OUT];
  _nbr_active_in_pin = std::min(map_in.get_nbr_pins(), _doc_in_pin_set.get_nbr_pins());
  _nbr_active_out_pin = std::min(map_out.get_nbr_pins(), _doc_out_pin_set.get_nbr_pins());

  const int stride_in = get_stride(kiv::dsp::PinDir_IN);
  const int stride_out = get_stride(kiv::dsp::PinDir_OUT);
  cook_routed_chn(kiv::dsp::PinDir_IN, stride_in);
  cook_routed_chn(kiv::dsp::PinDir_OUT, stride_out);
  int nbr_dropped = 0;
  for (int pin = 0; pin < _nbr_active_in_pin; ++pin) {
    nbr_dropped += map_in.use_pin(pin).get_nbr_chn() - get_nbr_routed_chn(kiv::dsp::PinDir_IN, pin);
  }
  const bool out_flag =
      _dev_attrib.use_side_attrib(kiv::dsp::PinDir_OUT).get_dev_index() != DeviceSideAttributes::DEVICE_NOT_SELECTED;
  if (out_flag) {
    for (int pin = 0; pin < _nbr_active_out_pin; ++pin) {
      nbr_dropped += map_out.use_pin(pin).get_nbr_chn() - get_nbr_routed_chn(kiv::dsp::PinDir_OUT, pin);
    }
  }
  if (nbr_dropped > 0) {
    KIV_LOG_CACHE(Debugger::Level_ERROR,
                  "AudioIOCore::cook_copy_parameters(): %1% mapped channels are beyond the device channels "
                  "(in: %2%, out: %3%) and are not routed.",
                  nbr_dropped, stride_in, stride_out);
  }

  _out_op_list.clear();
  if (out_flag) {
    cook_copy_parameters_output(stride_out);
  }
}

// Mapped channels at or beyond the side's channel count are not routed: the
// k-th routed channel of a mapping is its k-th channel below stride.
void AudioIOCore::cook_routed_chn(PinDir dir, int stride) {
  const PinSetMapping &mapping = _dev_pin_set_mapping_arr[dir];
  RoutedChnSet &routed = _routed_arr[dir];
  routed._chn_list.clear();
  routed._pin_beg_list.clear();
  for (int pin = 0; pin < mapping.get_nbr_pins(); ++pin) {
    routed._pin_beg_list.push_back(int(routed._chn_list.size()));
    const PinMapping &pin_mapping = mapping.use_pin(pin);
    for (int pos = 0; pos < pin_mapping.get_nbr_chn(); ++pos) {
      const int chn = pin_mapping.get_chn(pos);
      if (chn >= 0 && chn < stride) {
        routed._chn_list.push_back(chn);
      }
    }
  }
  routed._pin_beg_list.push_back(int(routed._chn_list.size()));
}

int AudioIOCore::get_nbr_routed_pins(PinDir dir) const {
  return std::max(int(_routed_arr[dir]._pin_beg_list.size()) - 1, 0);
}

int AudioIOCore::get_nbr_routed_chn(PinDir dir, int pin) const {
  const std::vector<int> &beg_list = _routed_arr[dir]._pin_beg_list;
  return beg_list[std::size_t(pin) + 1] - beg_list[std::size_t(pin)];
}

const int *AudioIOCore::use_routed_chn(PinDir dir, int pin) const {
  const RoutedChnSet &routed = _routed_arr[dir];
  return routed._chn_list.data() + routed._pin_beg_list[std::size_t(pin)];
}

void AudioIOCore::cook_copy_parameters_output(int stride) {
  for (int pin = 0; pin < _nbr_active_out_pin && int(_out_op_list.size()) < MAX_NBR_OUT_OP; ++pin) {
    const AudioDataMultiChn &data = _doc_out_pin_set.use_pin(pin);
    const int m = get_nbr_routed_chn(kiv::dsp::PinDir_OUT, pin);
    const int *pa_chn_ptr = use_routed_chn(kiv::dsp::PinDir_OUT, pin);
    const int d = data.get_nbr_chn();
    if (m <= 0 || d <= 0) {
      continue;
    }
    if (m == 1) {
      cook_copy_parameters_output_n_1(pa_chn_ptr, data);
    } else if (d == 1) {
      cook_copy_parameters_output_1_n(pa_chn_ptr, m, data);
    } else {
      cook_copy_parameters_output_n_m(pa_chn_ptr, m, data);
    }
  }

  for (int pa_chn = 0; pa_chn < stride && int(_out_op_list.size()) < MAX_NBR_OUT_OP; ++pa_chn) {
    if (!is_pa_chn_already_written(pa_chn)) {
      OutputOperation op;
      op._pa_chn = pa_chn;
      _out_op_list.push_back(op);
    }
  }

  if (int(_out_op_list.size()) >= MAX_NBR_OUT_OP) {
    KIV_LOG_CACHE(Debugger::Level_INFO,
                  "cook_copy_parameters_output(): Reached maximum number of copy/mix operations.");
  }
}

void AudioIOCore::cook_copy_parameters_output_n_1(const int *pa_chn_ptr, const AudioDataMultiChn &data) {
  const int d = data.get_nbr_chn();
  const float vol = float(1.0 / d);
  for (int chn = 0; chn < d; ++chn) {
    add_output_op(data.use_chn_ro(chn), vol, pa_chn_ptr[0]);
  }
}

void AudioIOCore::cook_copy_parameters_output_1_n(const int *pa_chn_ptr, int nbr_pa_chn,
                                                  const AudioDataMultiChn &data) {
  for (int pos = 0; pos < nbr_pa_chn; ++pos) {
    add_output_op(data.use_chn_ro(0), 1.0f, pa_chn_ptr[pos]);
  }
}

void AudioIOCore::cook_copy_parameters_output_n_m(const int *pa_chn_ptr, int nbr_pa_chn,
                                                  const AudioDataMultiChn &data) {
  const int nbr_chn = std::min(nbr_pa_chn, data.get_nbr_chn());
  for (int chn = 0; chn < nbr_chn; ++chn) {
    add_output_op(data.use_chn_ro(chn), 1.0f, pa_chn_ptr[chn]);
  }
}

void AudioIOCore::add_output_op(const float *data_ptr, float vol, int pa_chn) {
  // A pin channel without a buffer writes nothing; the channel still gets
  // silence if no other operation writes it.
  if (int(_out_op_list.size()) >= MAX_NBR_OUT_OP || data_ptr == nullptr) {
    return;
  }
  OutputOperation op;
  op._data_ptr = data_ptr;
  op._vol = vol;
  op._pa_chn = pa_chn;
  op._mix_flag = is_pa_chn_already_written(pa_chn);
  _out_op_list.push_back(op);
}

bool AudioIOCore::is_pa_chn_already_written(int pa_chn) const {
  for (const OutputOperation &op : _out_op_list) {
    if (op._pa_chn == pa_chn) {
      return true;
    }
  }
  return false;
}

void AudioIOCore::copy_input_channels(const float *in_ptr, int stride, long nbr_spl) {
  // In runs of frames that keep the interleaved buffer in the first-level
  // cache while every pin reads its channels from it.
  for (long pos = 0; pos < nbr_spl; pos += CHUNK_LEN) {
    copy_input_channels_chunk(in_ptr + pos * stride, stride, std::min(nbr_spl - pos, CHUNK_LEN), pos);
  }
}

void AudioIOCore::copy_input_channels_chunk(const float *in_ptr, int stride, long nbr_spl, long offset) {
  const auto len = int32_t(nbr_spl);
  for (int pin = 0; pin < _nbr_active_in_pin; ++pin) {
    AudioDataMultiChn &data = _doc_in_pin_set.use_pin(pin);
    const int d = data.get_nbr_chn();
    const int m = get_nbr_routed_chn(kiv::dsp::PinDir_IN, pin);
    const int *pa_chn_ptr = use_routed_chn(kiv::dsp::PinDir_IN, pin);
    if (m == 0) {
      // Nothing feeds the pin: silence rather than stale samples.
      for (int chn = 0; chn < d; ++chn) {
        if (float *dst_ptr = use_chn_at(data, chn, offset)) {
          BasicMixing::clear(dst_ptr, len);
        }
      }
    } else if (d == 1) {
      float *dst_ptr = use_chn_at(data, 0, offset);
      if (dst_ptr == nullptr) {
        continue;
      }
      BasicMixing::copy_ni1_1(dst_ptr, in_ptr + pa_chn_ptr[0], len, stride);
      for (int pos = 1; pos < m; ++pos) {
        BasicMixing::mix_ni1_1(dst_ptr, in_ptr + pa_chn_ptr[pos], len, stride);
      }
      if (m > 1) {
        BasicMixing::scale_1_v(dst_ptr, len, float(1.0 / m));
      }
    } else if (m == 1) {
      float *src_ptr = use_chn_at(data, 0, offset);
      const int pa_chn = pa_chn_ptr[0];
      if (src_ptr != nullptr) {
        BasicMixing::copy_ni1_1(src_ptr, in_ptr + pa_chn, len, stride);
      }
      for (int chn = 1; chn < d; ++chn) {
        if (float *dst_ptr = use_chn_at(data, chn, offset)) {
          if (src_ptr != nullptr) {
            BasicMixing::copy_1_1(dst_ptr, src_ptr, len);
          } else {
            BasicMixing::copy_ni1_1(dst_ptr, in_ptr + pa_chn, len, stride);
          }
        }
      }
    } else {
      int chn = 0;
      for (; chn < m && chn < d; ++chn) {
        const int pa_chn = pa_chn_ptr[chn];
        float *dst_ptr = use_chn_at(data, chn, offset);
        if (dst_ptr == nullptr) {
          continue;
        }
        // Two pin channels from neighbouring hardware channels: one pass.
        float *dst_2_ptr = (chn + 1 < d) ? use_chn_at(data, chn + 1, offset) : nullptr;
        if (dst_2_ptr != nullptr && chn + 1 < m && pa_chn_ptr[chn + 1] == pa_chn + 1) {
          copy_ni2_2(dst_ptr, dst_2_ptr, in_ptr + pa_chn, stride, nbr_spl);
          ++chn;
        } else {
          BasicMixing::copy_ni1_1(dst_ptr, in_ptr + pa_chn, len, stride);
        }
      }
      for (; chn < d; ++chn) {
        if (float *dst_ptr = use_chn_at(data, chn, offset)) {
          BasicMixing::clear(dst_ptr, len);
        }
      }
    }
  }
}

void AudioIOCore::copy_output_channels(float *out_ptr, int stride, long nbr_spl) {
  if (int(_out_op_list.size()) >= MAX_NBR_OUT_OP) {
    // Some hardware channels may have no operation.
    BasicMixing::clear(out_ptr, int32_t(nbr_spl * stride));
  }
  // In runs of frames, as for the input.
  for (long pos = 0; pos < nbr_spl; pos += CHUNK_LEN) {
    const long len = std::min(nbr_spl - pos, CHUNK_LEN);
    float *frame_ptr = out_ptr + pos * stride;
    const int nbr_op = int(_out_op_list.size());
    for (int op_index = 0; op_index < nbr_op; ++op_index) {
      const OutputOperation &op = _out_op_list[std::size_t(op_index)];
      float *dst_ptr = frame_ptr + op._pa_chn;
      if (op._data_ptr == nullptr) {
        clear_ni(dst_ptr, stride, len);
      } else if (op._mix_flag) {
        mix_1_ni(dst_ptr, op._data_ptr + pos, stride, len, op._vol);
      } else if (op_index + 1 < nbr_op && is_plain_pair(op, _out_op_list[std::size_t(op_index + 1)])) {
        // Two plain copies into neighbouring channels: one pass.
        copy_2_ni2(dst_ptr, op._data_ptr + pos, _out_op_list[std::size_t(op_index + 1)]._data_ptr + pos, stride,
                   len);
        ++op_index;
      } else {
        copy_1_ni(dst_ptr, op._data_ptr + pos, stride, len, op._vol);
      }
    }
  }
}

void AudioIOCore::do_get_mapped_input_data(int pin, AudioDataMultiChn &data) {
  if (_block_len < 0 || _in_ptr == nullptr) {
    return;
  }
  const int nbr_pins = get_nbr_routed_pins(kiv::dsp::PinDir_IN);
  if (pin < 0 || pin >= nbr_pins) {
    KIV_LOG_CACHE(Debugger::Level_ERROR, "AudioIOCore::get_mapped_input_data(): Invalid pin index (%1%, max : %2%).",
                  pin, nbr_pins - 1);
    return;
  }
  const int stride = get_stride(kiv::dsp::PinDir_IN);
  const int *pa_chn_ptr = use_routed_chn(kiv::dsp::PinDir_IN, pin);
  const int nbr_chn = std::min(get_nbr_routed_chn(kiv::dsp::PinDir_IN, pin), data.get_nbr_chn());
  for (int chn = 0; chn < nbr_chn; ++chn) {
    if (float *dst_ptr = data.use_chn(chn)) {
      BasicMixing::copy_ni1_1(dst_ptr, _in_ptr + pa_chn_ptr[chn], int32_t(_block_len), stride);
    }
  }
}

// The interleaved side is walked with a moving pointer, four frames a turn:
// the strided access is what costs here.
void AudioIOCore::copy_1_ni(float *dst_ptr, const float *src_ptr, int stride, long nbr_spl, float vol) {
  long k = 0;
  if (vol == 1.0f) {
    for (; k + 4 <= nbr_spl; k += 4) {
      dst_ptr[0] = src_ptr[k];
      dst_ptr[stride] = src_ptr[k + 1];
      dst_ptr[2 * stride] = src_ptr[k + 2];
      dst_ptr[3 * stride] = src_ptr[k + 3];
      dst_ptr += 4 * stride;
    }
    for (; k < nbr_spl; ++k) {
      *dst_ptr = src_ptr[k];
      dst_ptr += stride;
    }
  } else {
    for (; k < nbr_spl; ++k) {
      *dst_ptr = src_ptr[k] * vol;
      dst_ptr += stride;
    }
  }
}

void AudioIOCore::copy_2_ni2(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int stride,
                             long nbr_spl) {
  long k = 0;
#if defined(__SSE2__)
  for (; k + 4 <= nbr_spl; k += 4) {
    const __m128 a = _mm_loadu_ps(src_1_ptr + k);
    const __m128 b = _mm_loadu_ps(src_2_ptr + k);
    const __m128 lo = _mm_unpacklo_ps(a, b); // a0 b0 a1 b1
    const __m128 hi = _mm_unpackhi_ps(a, b); // a2 b2 a3 b3
    _mm_storel_pi(reinterpret_cast<__m64 *>(dst_ptr), lo);
    _mm_storeh_pi(reinterpret_cast<__m64 *>(dst_ptr + stride), lo);
    _mm_storel_pi(reinterpret_cast<__m64 *>(dst_ptr + 2 * stride), hi);
    _mm_storeh_pi(reinterpret_cast<__m64 *>(dst_ptr + 3 * stride), hi);
    dst_ptr += 4 * stride;
  }
#endif
  for (; k < nbr_spl; ++k) {
    dst_ptr[0] = src_1_ptr[k];
    dst_ptr[1] = src_2_ptr[k];
    dst_ptr += stride;
  }
}

void AudioIOCore::copy_ni2_2(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int stride, long nbr_spl) {
  long k = 0;
#if defined(__SSE2__)
  for (; k + 4 <= nbr_spl; k += 4) {
    __m128 lo = _mm_setzero_ps();
    __m128 hi = _mm_setzero_ps();
    lo = _mm_loadl_pi(lo, reinterpret_cast<const __m64 *>(src_ptr));          // a0 b0
    lo = _mm_loadh_pi(lo, reinterpret_cast<const __m64 *>(src_ptr + stride)); // a0 b0 a1 b1
    hi = _mm_loadl_pi(hi, reinterpret_cast<const __m64 *>(src_ptr + 2 * stride));
    hi = _mm_loadh_pi(hi, reinterpret_cast<const __m64 *>(src_ptr + 3 * stride));
    _mm_storeu_ps(dst_1_ptr + k, _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0)));
    _mm_storeu_ps(dst_2_ptr + k, _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1)));
    src_ptr += 4 * stride;
  }
#endif
  for (; k < nbr_spl; ++k) {
    dst_1_ptr[k] = src_ptr[0];
    dst_2_ptr[k] = src_ptr[1];
    src_ptr += stride;
  }
}

void AudioIOCore::mix_1_ni(float *dst_ptr, const float *src_ptr, int stride, long nbr_spl, float vol) {
  if (vol == 1.0f) {
    for (long k = 0; k < nbr_spl; ++k) {
      *dst_ptr += src_ptr[k];
      dst_ptr += stride;
    }
  } else {
    for (long k = 0; k < nbr_spl; ++k) {
      *dst_ptr += src_ptr[k] * vol;
      dst_ptr += stride;
    }
  }
}

void AudioIOCore::clear_ni(float *dst_ptr, int stride, long nbr_spl) {
  for (long k = 0; k < nbr_spl; ++k) {
    *dst_ptr = 0;
    dst_ptr += stride;
  }
}

} // namespace kiv::fesk
