#pragma once

#include "kiv/gesk/ParamSerializer.h"
#include "kiv/gesk/PinNames.h"
#include "kiv/gesk/SimplePluginDspBase.h"

#include <string>

namespace kiv::tessor::genlib::tikkon {

// The metronome: clicks on one mono output on every beat of the time
// signature's denominator while the transport plays, the first of each bar
// an octave higher. It follows the host's transport events, has no input
// and no parameter, and reports its output silent while it writes nothing.
// Created with new by its library's factory, deleted by DESTROY.
class TikkonPiDsp : public kiv::gesk::SimplePluginDspBase {
public:
  static constexpr double CLICK_DUR = 0.125; // s
  static constexpr double CLICK_AMP = 0.5;
  static constexpr int SEMI_PLAIN = 3;
  static constexpr int SEMI_ACCENT = 15;

  TikkonPiDsp(kiv::pibase::BidirComPoint &bdcp, kiv::gesk::SimpleFactoryBase &factory, std::string plug_id);

  // Beats per minute; 0, negative, not finite or too fast for the rate
  // (a click period under one sample) is no tempo.
  void set_tempo(double bpm);
  void set_time_sig(int num, int den);

  double get_pos() const { return _pos; }

protected:
  int do_plug_get_audio_pin_name(int pin, PinDir dir, char *name, int max_name_len, int &state) override;
  int do_plug_set_sample_freq(double sample_freq) override;
  int do_plug_get_pin_conf(AudioConf &conf, int &nbr_data_pins_in, int &nbr_data_pins_out) override;
  int do_plug_set_pin_conf(const AudioConf &conf, int nbr_data_pins_in, int nbr_data_pins_out) override;
  // Audio thread.
  int do_plug_process(ProcessInfo &info, long nbr_spl) override;
  int do_plug_clear_buffers() override;
  int do_plug_save_state(void *chunk_ptr, StateNode *&head_ptr, std::int64_t &max_size) override;
  int do_plug_load_state(const StateNode *head_ptr) override;

private:
  void proc_spl(long beg, long end);
  void proc_evt(const Event &evt);
  void handle_transport_jump(const kiv::smev::PluginDsp::EventData::TransportJump &jump);
  void start_click(bool accent_flag);
  void write_zeros(long beg, long end);

  double _fs = 0;
  double _beat_len = 0; // samples per quarter note; 0: no tempo
  int _sig_num = 0;
  int _sig_den = 0;
  bool _bar_start_flag = false;
  double _bar_start = 0; // quarter notes
  double _pos = 0;       // samples
  bool _play_flag = false;
  int _click_pos = -1;
  int _click_dur = 0;
  double _decay = 0; // per sample, natural log
  float _osc_u = 1;
  float _osc_v = 0;
  float _osc_k1 = 0;
  float _osc_k2 = 0;
  ProcessInfo *_info_ptr = nullptr;
  bool _untouched_flag = true;
  kiv::gesk::ParamSerializer _param_chunk;
  kiv::gesk::PinNames _pin_names;
};

} // namespace kiv::tessor::genlib::tikkon
