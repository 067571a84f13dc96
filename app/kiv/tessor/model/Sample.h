#pragma once

#include "kiv/mem/SharedPtr.h"
#include "kiv/sys/Guid.h"
#include "kiv/tessor/model/PeakData.h"

#include <cstdint>
#include <functional>

namespace kiv::tessor::model {

// Stand-in for the document's sample object, holding only what the peak
// code reads of it: channels, length, rate, identifier, and the hook that
// carries peak messages to the sample's observers. The document schema
// replaces it with the real sample class, keeping these operations.
//
// Its values are fixed at construction; the hook is set before the sample
// is shared between threads.
class Sample {
public:
  // Peak messages travel as signal 1 of the sample object.
  static constexpr int Signal_PEAK = 1;

  using PeakDataSPtr = kiv::mem::SharedPtr<const PeakData>;
  // Receives the signal number and the message.
  using SignalHook = std::function<void(int signal, const PeakDataSPtr &data_sptr)>;

  Sample(const kiv::sys::Guid &guid, int nbr_chn, std::int64_t nbr_sample, double sample_freq);
  Sample(const Sample &) = delete;
  Sample &operator=(const Sample &) = delete;
  virtual ~Sample() = default;

  int get_chn_cnt() const { return _nbr_chn; }
  // Frames.
  std::int64_t get_nbr_sample() const { return _nbr_sample; }
  // Hz.
  double get_sample_freq() const { return _sample_freq; }
  // Also names the sample's files in the sample cache.
  const kiv::sys::Guid &use_guid() const { return _guid; }

  // Replaces the observer; an empty hook drops the signals.
  void set_signal_hook(SignalHook hook);
  // Hands the message to the observer as Signal_PEAK.
  void signal_peak(const PeakDataSPtr &data_sptr);

private:
  const kiv::sys::Guid _guid;
  const int _nbr_chn;
  const std::int64_t _nbr_sample;
  const double _sample_freq;
  SignalHook _signal_hook;
};

} // namespace kiv::tessor::model
