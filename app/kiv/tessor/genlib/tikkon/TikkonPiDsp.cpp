#include "kiv/tessor/genlib/tikkon/TikkonPiDsp.h"

#include "kiv/gesk/EventExtractor.h"
#include "kiv/gesk/EvtCompLtTimestamp.h"
#include "kiv/gesk/EvtPredTransport.h"
#include "kiv/gesk/ProcLoop.h"
#include "kiv/smev/Err.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kiv::tessor::genlib::tikkon {

namespace {

using kiv::smev::PluginDsp;

constexpr double SEMITONE_LN = 0.057762265046662105; // ln(2)/12

} // namespace

TikkonPiDsp::TikkonPiDsp(kiv::pibase::BidirComPoint &bdcp, kiv::gesk::SimpleFactoryBase &factory, std::string plug_id)
    : SimplePluginDspBase(bdcp, factory, std::move(plug_id)) {
  _desc_pin_conf_list.add_conf(0, 1, 0, 0, "Mono");
  _pin_names.add_pin(kiv::smev::PinDir_OUT, "Output");
}

int TikkonPiDsp::do_plug_get_audio_pin_name(int pin, PinDir dir, char *name, int max_name_len, int &state) {
  return _pin_names.get_audio_pin_name(pin, dir, name, max_name_len, state);
}

int TikkonPiDsp::do_plug_set_sample_freq(double sample_freq) {
  if (!(sample_freq > 0)) {
    return kiv::smev::Err_OUT_OF_RANGE;
  }
  _fs = sample_freq;
  _decay = std::log(1e-24) / _fs;
  _click_dur = int(std::floor(_fs * CLICK_DUR + 0.5));
  return 0;
}

int TikkonPiDsp::do_plug_get_pin_conf(AudioConf &conf, int &nbr_data_pins_in, int &nbr_data_pins_out) {
  auto &out = conf.port[kiv::smev::PinDir_OUT];
  if (out.max_nbr_pins < 1 || out.chn_per_pin == nullptr) {
    return kiv::smev::Err_OUT_OF_RANGE;
  }
  conf.port[kiv::smev::PinDir_IN].nbr_pins = 0;
  out.nbr_pins = 1;
  out.chn_per_pin[0] = 1;
  nbr_data_pins_in = 0;
  nbr_data_pins_out = 0;
  return 0;
}

int TikkonPiDsp::do_plug_set_pin_conf(const AudioConf &conf, int nbr_data_pins_in, int nbr_data_pins_out) {
  const auto &in = conf.port[kiv::smev::PinDir_IN];
  const auto &out = conf.port[kiv::smev::PinDir_OUT];
  if (in.nbr_pins != 0 || out.nbr_pins != 1 || out.chn_per_pin == nullptr || out.chn_per_pin[0] != 1 ||
      nbr_data_pins_in != 0 || nbr_data_pins_out != 0) {
    return kiv::smev::Err_INVALID_PIN_CONF;
  }
  return 0;
}

int TikkonPiDsp::do_plug_clear_buffers() {
  _pos = 0;
  _click_pos = -1;
  _osc_u = 1;
  _osc_v = 0;
  return 0;
}

int TikkonPiDsp::do_plug_save_state(void *chunk_ptr, StateNode *&head_ptr, std::int64_t &max_size) {
  head_ptr = nullptr;
  const int ret = _param_chunk.save_to_chunk(head_ptr, chunk_ptr, max_size);
  if (ret == kiv::smev::Err_NO_ROOM) {
    max_size = 0;
  }
  return ret;
}

int TikkonPiDsp::do_plug_load_state(const StateNode *head_ptr) { return _param_chunk.read_from_chunk(head_ptr, false); }

void TikkonPiDsp::set_tempo(double bpm) {
  double beat_len = 0;
  if (bpm > 0 && std::isfinite(bpm) && _fs > 0) {
    beat_len = _fs * 60 / bpm;
  }
  // Under one sample per beat the click loop would not advance.
  if (beat_len < 1) {
    beat_len = 0;
  }
  if (beat_len > 0 && _sig_den > 0 && _beat_len > 0 && beat_len != _beat_len) {
    _pos *= beat_len / _beat_len;
  }
  _beat_len = beat_len;
}

void TikkonPiDsp::set_time_sig(int num, int den) {
  if (num <= 0 || den <= 0) {
    _sig_num = 0;
    _sig_den = 0;
    _bar_start_flag = false;
    return;
  }
  if (num != _sig_num || den != _sig_den) {
    _sig_num = num;
    _sig_den = den;
    _bar_start_flag = false;
    _pos = 0;
  }
}

void TikkonPiDsp::handle_transport_jump(const PluginDsp::EventData::TransportJump &jump) {
  if ((jump.flags & PluginDsp::TransportJumpFlags_TEMPO) != 0) {
    set_tempo(jump.tempo);
  }
  if ((jump.flags & PluginDsp::TransportJumpFlags_TIME_SIG) != 0) {
    set_time_sig(jump.sig_num, jump.sig_denom);
  }
  if ((jump.flags & PluginDsp::TransportJumpFlags_BAR_POS_BEAT) != 0) {
    _bar_start_flag = true;
    _bar_start = jump.bar_pos_beat;
  }
  if (_beat_len > 0 && (jump.flags & PluginDsp::TransportJumpFlags_CUR_POS_BEAT) != 0) {
    const double q = jump.cur_pos_beat;
    if (_bar_start_flag) {
      const double bar_len = (_sig_den > 0) ? 4.0 * _sig_num / _sig_den : 1.0;
      double rel = std::fmod(q - _bar_start, bar_len);
      if (rel < 0) {
        rel += bar_len;
      }
      _pos = rel * _beat_len;
    } else {
      const double h = _beat_len / 2;
      _pos += std::fmod(std::fmod(q, 1.0) * _beat_len - std::fmod(_pos, _beat_len) + 3 * h, _beat_len) - h;
    }
  }
}

void TikkonPiDsp::proc_evt(const Event &evt) {
  switch (evt.evt_type) {
  case PluginDsp::EventType_TRANSPORT_JUMP:
    handle_transport_jump(evt.data.transport_jump);
    break;
  case PluginDsp::EventType_TEMPO:
    set_tempo(evt.data.tempo.tempo);
    break;
  case PluginDsp::EventType_TIME_SIG:
    set_time_sig(evt.data.time_sig.sig_num, evt.data.time_sig.sig_denom);
    break;
  case PluginDsp::EventType_PLAYBACK_CHANGE:
    _play_flag = (evt.data.playback_change.running_flag != 0);
    break;
  default:
    break;
  }
}

int TikkonPiDsp::do_plug_process(ProcessInfo &info, long nbr_spl) {
  _info_ptr = &info;
  _untouched_flag = true;
  const Event **evt_arr = info.evt_list.evt_ptr_arr;
  const long nbr_evt =
      kiv::gesk::EventExtractor<kiv::gesk::EvtPredTransport>::extract_events(evt_arr, info.evt_list.nbr_evt);
  if (nbr_evt > 1) {
    std::sort(evt_arr, evt_arr + nbr_evt, kiv::gesk::EvtCompLtTimestamp{});
  }
  kiv::gesk::ProcLoop<TikkonPiDsp>::process(*this, 0, nbr_spl, evt_arr, 0, nbr_evt, &TikkonPiDsp::proc_spl,
                                            &TikkonPiDsp::proc_evt);
  PluginDsp::PinData &pin_out = info.port[kiv::smev::PinDir_OUT].pin_ptr[0];
  pin_out.activity = _untouched_flag ? PluginDsp::BufferActivity_SILENT_DEFERRED : PluginDsp::BufferActivity_NORMAL;
  _info_ptr = nullptr;
  return 0;
}

void TikkonPiDsp::write_zeros(long beg, long end) {
  float *const buf = _info_ptr->port[kiv::smev::PinDir_OUT].pin_ptr[0].buf_list_ptr[0];
  std::fill(buf + beg, buf + end, 0.0f);
}

void TikkonPiDsp::start_click(bool accent_flag) {
  const double freq = 440 * std::exp((accent_flag ? SEMI_ACCENT : SEMI_PLAIN) * SEMITONE_LN);
  const double w = 2 * M_PI * freq / _fs;
  const double s = std::sin(w / 2);
  _osc_k1 = float(2 * s * s);
  _osc_k2 = float(std::sin(w));
  _osc_u = 1;
  _osc_v = 0;
  _click_pos = 0;
}

void TikkonPiDsp::proc_spl(long beg, long end) {
  if (!_play_flag || _beat_len <= 0 || _fs <= 0) {
    return;
  }
  const double period = (_sig_den > 0) ? _beat_len * 4 / _sig_den : _beat_len;
  if (!(period >= 1)) {
    // Too fast for the rate: as good as no tempo.
    return;
  }
  float *const buf = _info_ptr->port[kiv::smev::PinDir_OUT].pin_ptr[0].buf_list_ptr[0];
  while (beg < end) {
    const double k = std::ceil(_pos / period);
    long dist = long(std::floor(k * period - _pos));
    if (dist <= 0) {
      const bool accent_flag = (_sig_den > 0 && _sig_num > 0 && std::fmod(k, double(_sig_num)) == 0);
      if (_sig_den > 0 && _pos > 0) {
        _pos = std::fmod(_pos, _sig_num * period);
      }
      start_click(accent_flag);
      dist = long(std::floor(period));
    }
    long len = std::min(dist, end - beg);
    if (_click_pos < 0) {
      if (!_untouched_flag) {
        write_zeros(beg, beg + len);
      }
    } else {
      len = std::min(len, long(_click_dur - _click_pos));
      if (_untouched_flag && beg > 0) {
        write_zeros(0, beg);
      }
      _untouched_flag = false;
      double amp = CLICK_AMP * std::exp(_decay * _click_pos);
      const double fade = std::exp(_decay);
      float u = _osc_u;
      float v = _osc_v;
      for (long i = 0; i < len; ++i) {
        const float u_new = u - (_osc_k1 * u + _osc_k2 * v);
        const float v_new = v - (_osc_k1 * v - _osc_k2 * u);
        u = u_new;
        v = v_new;
        buf[beg + i] = float((v >= 0) ? amp : -amp);
        amp *= fade;
      }
      _osc_u = u;
      _osc_v = v;
      _click_pos += int(len);
      if (_click_pos >= _click_dur) {
        _click_pos = -1;
      }
    }
    beg += len;
    _pos += double(len);
  }
}

} // namespace kiv::tessor::genlib::tikkon
