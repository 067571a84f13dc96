#pragma once

#include "kiv/smev/PinDir.h"
#include "kiv/smev/PluginDsp.h"

namespace kiv::gesk {

// Lets a processor skip its audio work while its inputs are silent and its
// tail has run out, and then report its outputs silent. Around each
// process call: process_beg, is_audio_proc_req before the audio work,
// process_end. Audio thread: no allocation, no lock.
class SilenceOpt {
public:
  using ProcessInfo = kiv::smev::PluginDsp::ProcessInfo;

  SilenceOpt() = default;
  SilenceOpt(const SilenceOpt &) = delete;
  SilenceOpt &operator=(const SilenceOpt &) = delete;
  virtual ~SilenceOpt() = default;

  void set_pin_conf(int nbr_pins_in, int nbr_pins_out);
  void set_sample_freq(double fs);
  // The tail is the time plus the sample count.
  void set_tail_sec(double dur);
  void set_tail_spl(long len);
  void clear_buffers() { _tail_pos = 0; }
  // Processing is required again from now.
  void retrig_sound();

  void process_beg(ProcessInfo &info, long nbr_spl);
  // Outputs not already reported silent become silent-deferred when the
  // call did no audio work.
  void process_end();
  bool is_audio_proc_req() const { return _proc_flag; }
  // Valid between process_beg and process_end.
  ProcessInfo &use_proc_info() const { return *_proc_info_ptr; }

private:
  // At least one of the direction's pins holds signal.
  bool check_activity(kiv::smev::PinDir dir) const;
  void update_tail_len();

  int _nbr_pins_in = -1;
  int _nbr_pins_out = -1;
  double _sample_freq = 44100;
  double _tail_dur_sec = 0;
  long _tail_dur_spl = 0;
  long _tail_len = 0;
  long _tail_pos = 0;
  ProcessInfo *_proc_info_ptr = nullptr;
  bool _proc_flag = true;
};

} // namespace kiv::gesk
