#include "kiv/tessor/model/Sample.h"

#include <utility>

namespace kiv::tessor::model {

Sample::Sample(const kiv::sys::Guid &guid, int nbr_chn, std::int64_t nbr_sample, double sample_freq)
    : _guid(guid), _nbr_chn(nbr_chn), _nbr_sample(nbr_sample), _sample_freq(sample_freq) {}

void Sample::set_signal_hook(SignalHook hook) { _signal_hook = std::move(hook); }

void Sample::signal_peak(const PeakDataSPtr &data_sptr) {
  if (_signal_hook) {
    _signal_hook(Signal_PEAK, data_sptr);
  }
}

} // namespace kiv::tessor::model
