#pragma once

#include "kiv/lurn/SigMeterInterface.h"

namespace kiv::lurn {

// Peak level with instant attack and an exponential release (a factor e
// every 0.1 s of lower signal).
class SigMeterSimple : public SigMeterInterface {
public:
  float get_level() const { return static_cast<float>(_level); }

protected:
  void do_set_mutex(kiv::sys::Mutex &mutex) override;
  int do_setup_audio(const PinList &pin_list, double sample_freq) override;
  void do_activate(bool flag) override;
  void do_process(const AudioNodePinList &pin_list, const std::vector<AudioProcPinBufInfo> &buf_list,
                  long nbr_spl) override;
  void do_clear_buffers() override { _level = 0; }

private:
  double _mult = 0;
  double _level = 0;
  bool _active_flag = false;
};

} // namespace kiv::lurn
