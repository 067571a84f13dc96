#include "kiv/lurn/AudioPinAdapter.h"

#include "kiv/dsp/BasicMixing.h"
#include "kiv/lurn/AudioNode.h"
#include "kiv/lurn/AudioProcCbInterface.h"
#include "kiv/lurn/BufferClearer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <mutex>

namespace kiv::lurn {

using kiv::dsp::AudioDataMultiChn;
using kiv::dsp::BasicMixing;
using kiv::dsp::PinDir_IN;
using kiv::dsp::PinDir_OUT;

AudioPinAdapter::CopyMix AudioPinAdapter::copy_mix_1_1_arr[WriteMode_NBR_ELT] = {};
AudioPinAdapter::CopyMixV AudioPinAdapter::copy_mix_1_1_v_arr[WriteMode_NBR_ELT] = {};

AudioPinAdapter::AudioPinAdapter(AudioProcCbInterface &buf_provider) : _buf_provider(buf_provider) {
  // Once per process: adapters of a newer structure are built while older
  // ones may be processing.
  static std::once_flag s_tables;
  std::call_once(s_tables, [] {
    BasicMixing::setup();
    copy_mix_1_1_arr[WriteMode_COPY] = BasicMixing::copy_1_1;
    copy_mix_1_1_arr[WriteMode_MIX] = BasicMixing::mix_1_1;
    copy_mix_1_1_v_arr[WriteMode_COPY] = BasicMixing::copy_1_1_v;
    copy_mix_1_1_v_arr[WriteMode_MIX] = BasicMixing::mix_1_1_v;
  });
}

void AudioPinAdapter::set_nbr_input_pins(int nbr_pins) {
  _info_arr.clear();
  _info_arr.resize(static_cast<std::size_t>(std::max(nbr_pins, 0)));
  build_calls();
}

void AudioPinAdapter::set_input_pin_volume(int pin, float vol) {
  InputInfo &info = _info_arr[static_cast<std::size_t>(pin)];
  info._vol = vol;
  info._route.set_gain(vol);
  build_calls();
}

void AudioPinAdapter::set_input_pin_delay(int pin, long delay) {
  InputInfo &info = _info_arr[static_cast<std::size_t>(pin)];
  info._delay_sptr->set_delay_time(delay);
  info._delay_time = info._delay_sptr->get_delay_time();
  build_calls();
}

long AudioPinAdapter::get_input_pin_delay(int pin) const {
  return _info_arr[static_cast<std::size_t>(pin)]._delay_sptr->get_delay_time();
}

void AudioPinAdapter::complete_audio_config(const AudioNode &node) {
  const AudioNodePinList &ins = node.use_pin_list(PinDir_IN);
  const AudioNodePinList &outs = node.use_pin_list(PinDir_OUT);
  const int nbr_out = (outs.get_nbr_pins() > 0) ? outs.use_pin(0).get_nbr_chn() : 0;
  for (std::size_t i = 0; i < _info_arr.size(); ++i) {
    InputInfo &info = _info_arr[i];
    const int nbr_in = ins.use_pin(static_cast<int>(i)).get_nbr_chn();
    info._delay_sptr->set_nbr_chn(nbr_in);
    info._silence_for = 0;
    if (nbr_in >= 0 && nbr_in <= AudioDataMultiChn::MAX_NBR_CHN && nbr_out >= 0 &&
        nbr_out <= AudioDataMultiChn::MAX_NBR_CHN) {
      info._route.build(nbr_in, nbr_out, info._vol);
    }
  }
  build_calls();
}

void AudioPinAdapter::build_calls() {
  _calls_ready = false;
  _call_list.clear();
  const int nbr_inputs = static_cast<int>(_info_arr.size());
  if (nbr_inputs == 0 || nbr_inputs > MAX_CALL_INPUTS) {
    return;
  }
  int last_written = -1;
  for (int i = 0; i < nbr_inputs; ++i) {
    const InputInfo &info = _info_arr[static_cast<std::size_t>(i)];
    const Route &route = info._route;
    if (info._delay_time > 0 || route._nbr_in < 0 || route._nbr_out != _info_arr[0]._route._nbr_out) {
      _call_list.clear();
      return;
    }
    _call_nbr_in[i] = route._nbr_in;
    for (int p = 0; p < route._nbr_pairs; ++p) {
      Call call;
      call._gain = route._gain;
      call._input = static_cast<std::uint8_t>(i);
      call._in = route._in[p];
      call._out = route._out[p];
      call._mix = route._out[p] <= last_written || route._mix_own[p];
      call._unity = route._unity;
      _call_list.push_back(call);
    }
    last_written = std::max(last_written, route._highest);
  }
  _call_nbr_out = _info_arr[0]._route._nbr_out;
  _call_highest = last_written;
  _calls_ready = true;
}

bool AudioPinAdapter::process_calls(AudioNode &node, long nbr_spl) {
  AudioProcCbInterface::PinBufInfoList &bufs = _buf_provider.use_audio_buffers();
  AudioDataMultiChn &out = bufs[static_cast<std::size_t>(node.use_pin_list(PinDir_OUT).use_pin(0).get_buf_list_index())]._buf_ptr_list;
  const AudioNodePinList &ins = node.use_pin_list(PinDir_IN);
  const int nbr_inputs = static_cast<int>(_info_arr.size());
  if (out.get_nbr_chn() != _call_nbr_out || ins.get_nbr_pins() < nbr_inputs || nbr_spl <= 0) {
    return false;
  }
  const AudioDataMultiChn *in_arr[MAX_CALL_INPUTS];
  for (int i = 0; i < nbr_inputs; ++i) {
    const AudioDataMultiChn &in = bufs[static_cast<std::size_t>(ins.use_pin(i).get_buf_list_index())]._buf_ptr_list;
    if (in.get_activity() != AudioDataMultiChn::Activity_NORMAL || in.get_nbr_chn() != _call_nbr_in[i]) {
      return false;
    }
    in_arr[i] = &in;
  }
  // Inputs holding signal end any silence count.
  for (InputInfo &info : _info_arr) {
    info._silence_for = 0;
  }
  const auto len = static_cast<std::int32_t>(nbr_spl);
  for (const Call &call : _call_list) {
    const float *src = in_arr[call._input]->use_chn_ro(call._in);
    float *dst = out.use_chn(call._out);
    if (call._unity) {
      copy_mix_1_1_arr[call._mix ? WriteMode_MIX : WriteMode_COPY](dst, src, len);
    } else {
      copy_mix_1_1_v_arr[call._mix ? WriteMode_MIX : WriteMode_COPY](dst, src, len, call._gain);
    }
  }
  if (_call_highest < 0) {
    out.set_activity(AudioDataMultiChn::Activity_SILENT_DEFERRED);
  } else {
    for (int o = _call_highest + 1; o < _call_nbr_out; ++o) {
      BufferClearer::clear_buf_antidenormal_fast(out.use_chn(o), nbr_spl);
    }
    out.set_activity(AudioDataMultiChn::Activity_NORMAL);
  }
  return true;
}

void AudioPinAdapter::clear_buffers() {
  for (InputInfo &info : _info_arr) {
    info._delay_sptr->clear_buffers();
    info._silence_for = 0;
  }
}

void AudioPinAdapter::Route::set_gain(float vol) {
  _gain = vol;
  if (_summed) {
    _gain /= static_cast<float>(_nbr_in);
  }
  _unity = std::fabs(_gain - 1.0f) <= UNITY_TOLERANCE;
}

void AudioPinAdapter::Route::build(int nbr_in, int nbr_out, float vol) {
  _nbr_in = nbr_in;
  _nbr_out = nbr_out;
  _nbr_pairs = 0;
  _summed = false;
  const auto add = [this](int o, int j) {
    _out[_nbr_pairs] = static_cast<std::uint8_t>(o);
    _in[_nbr_pairs] = static_cast<std::uint8_t>(j);
    ++_nbr_pairs;
  };
  if (nbr_out == 1 && nbr_in > 1) {
    // Several input channels summed into one output: only the first of them
    // copies.
    _summed = true;
    for (int j = 0; j < nbr_in; ++j) {
      add(0, j);
    }
  } else if (nbr_out > 1 && nbr_in == 1) {
    for (int o = 0; o < nbr_out; ++o) {
      add(o, 0);
    }
  } else {
    const int nbr = (nbr_out == 1) ? nbr_in : std::min(nbr_out, nbr_in);
    for (int j = 0; j < nbr; ++j) {
      add(j, j);
    }
  }
  _highest = -1;
  for (int p = 0; p < _nbr_pairs; ++p) {
    _highest = std::max(_highest, int(_out[p]));
    _mix_own[p] = p > 0 && _out[p] <= _out[p - 1];
    _first_read[p] = p == 0 || _in[p - 1] != _in[p];
  }
  set_gain(vol);
}

void AudioPinAdapter::do_process_audio(AudioNode &node, long nbr_spl) {
  if (_calls_ready && process_calls(node, nbr_spl)) {
    return;
  }
  AudioProcCbInterface::PinBufInfoList &bufs = _buf_provider.use_audio_buffers();
  const int out_index = node.use_pin_list(PinDir_OUT).use_pin(0).get_buf_list_index();
  AudioDataMultiChn &out = bufs[static_cast<std::size_t>(out_index)]._buf_ptr_list;
  const int nbr_out = out.get_nbr_chn();
  const AudioNodePinList &ins = node.use_pin_list(PinDir_IN);

  int last_written = -1;
  const int nbr_inputs = std::min(static_cast<int>(_info_arr.size()), ins.get_nbr_pins());
  for (int i = 0; i < nbr_inputs; ++i) {
    InputInfo &info = _info_arr[static_cast<std::size_t>(i)];
    const AudioDataMultiChn &in = bufs[static_cast<std::size_t>(ins.use_pin(i).get_buf_list_index())]._buf_ptr_list;
    const AudioDataMultiChn::Activity activity = in.get_activity();
    if (activity == AudioDataMultiChn::Activity_NORMAL) {
      info._silence_for = 0;
    } else if (info._silence_for >= info._delay_time) {
      continue;
    } else {
      info._silence_for += nbr_spl;
    }

    // Made by complete_audio_config for the pins' counts; again only when
    // the buffers have others.
    const int nbr_in = in.get_nbr_chn();
    Route &route = info._route;
    if (!route.fits(nbr_in, nbr_out)) {
      route.build(nbr_in, nbr_out, info._vol);
    }
    const int nbr_pairs = route._nbr_pairs;
    const float gain = route._gain;
    const bool unity = route._unity;
    const bool delayed = info._delay_time > 0;
    DelayLineMulti &delay = *info._delay_sptr;

    if (!delayed) {
      // The whole block in one go, straight from the input's buffers.
      if (nbr_spl > 0) {
        const auto len = static_cast<std::int32_t>(nbr_spl);
        for (int p = 0; p < nbr_pairs; ++p) {
          const int o = route._out[p];
          const WriteMode mode = (o <= last_written || route._mix_own[p]) ? WriteMode_MIX : WriteMode_COPY;
          const float *src = in.use_chn_ro(route._in[p]);
          float *dst = out.use_chn(o);
          if (unity) {
            copy_mix_1_1_arr[mode](dst, src, len);
          } else {
            copy_mix_1_1_v_arr[mode](dst, src, len, gain);
          }
        }
      }
    } else {
      long pos = 0;
      while (pos < nbr_spl) {
        const long chunk = std::min(nbr_spl - pos, delay.get_max_work_len());
        const auto len = static_cast<std::int32_t>(chunk);
        for (int p = 0; p < nbr_pairs; ++p) {
          const int j = route._in[p];
          // Each input channel enters the ring once per chunk, however many
          // outputs it feeds.
          if (route._first_read[p]) {
            float *w = delay.use_write_buf(j);
            if (activity == AudioDataMultiChn::Activity_SILENT_DEFERRED) {
              BufferClearer::clear_buf_antidenormal_fast(w, chunk);
            } else {
              BasicMixing::copy_1_1(w, in.use_chn_ro(j) + pos, len);
            }
          }
          const int o = route._out[p];
          const WriteMode mode = (o <= last_written || route._mix_own[p]) ? WriteMode_MIX : WriteMode_COPY;
          const float *src = delay.use_read_buf(j);
          float *dst = out.use_chn(o) + pos;
          if (unity) {
            copy_mix_1_1_arr[mode](dst, src, len);
          } else {
            copy_mix_1_1_v_arr[mode](dst, src, len, gain);
          }
        }
        delay.advance(chunk);
        pos += chunk;
      }
    }
    last_written = std::max(last_written, route._highest);
  }

  if (last_written < 0) {
    out.set_activity(AudioDataMultiChn::Activity_SILENT_DEFERRED);
  } else {
    for (int o = last_written + 1; o < nbr_out; ++o) {
      BufferClearer::clear_buf_antidenormal_fast(out.use_chn(o), nbr_spl);
    }
    out.set_activity(AudioDataMultiChn::Activity_NORMAL);
  }
}

} // namespace kiv::lurn
