#pragma once

#include "kiv/lurn/AudioNodePinList.h"
#include "kiv/lurn/AudioProcPinBufInfo.h"
#include "kiv/lurn/PinList.h"
#include "kiv/sys/Mutex.h"

#include <vector>

namespace kiv::lurn {

// A level meter over one side (inputs or outputs) of a plug-in, written by
// the processing thread and read by others without locks.
class SigMeterInterface {
public:
  virtual ~SigMeterInterface() = default;

  // The lock that guards the audio side.
  void set_mutex(kiv::sys::Mutex &mutex) { do_set_mutex(mutex); }
  int setup_audio(const PinList &pin_list, double sample_freq) { return do_setup_audio(pin_list, sample_freq); }
  void activate(bool flag) { do_activate(flag); }
  void process(const AudioNodePinList &pin_list, const std::vector<AudioProcPinBufInfo> &buf_list, long nbr_spl) {
    do_process(pin_list, buf_list, nbr_spl);
  }
  void clear_buffers() { do_clear_buffers(); }

protected:
  virtual void do_set_mutex(kiv::sys::Mutex &mutex) = 0;
  virtual int do_setup_audio(const PinList &pin_list, double sample_freq) = 0;
  virtual void do_activate(bool flag) = 0;
  virtual void do_process(const AudioNodePinList &pin_list, const std::vector<AudioProcPinBufInfo> &buf_list,
                          long nbr_spl) = 0;
  virtual void do_clear_buffers() = 0;
};

} // namespace kiv::lurn
