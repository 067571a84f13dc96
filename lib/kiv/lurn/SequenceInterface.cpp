#include "kiv/lurn/SequenceInterface.h"

#include "kiv/lurn/Err.h"
#include "kiv/lurn/TimeConv.h"

namespace kiv::lurn {

int SequenceInterface::set_time_sig_list(const TimeSigList &time_sig_list) {
  const int nbr_sig = time_sig_list.get_nbr_timesig();
  double pos_beat = 0.0;
  for (int i = 1; i < nbr_sig; ++i) {
    const TimeSig &prev = time_sig_list.use_timesig(i - 1);
    const TimeSig &cur = time_sig_list.use_timesig(i);
    if (cur.get_bar() <= prev.get_bar()) {
      return Err_UNSORTED_TIMESTAMPS;
    }
    // A signature below 1/1 would divide by zero or count bars backwards.
    if (prev.get_numer() < 1 || prev.get_denom() < 1 || cur.get_numer() < 1 || cur.get_denom() < 1) {
      return Err_INVALID_TIMESTAMP;
    }
    const double bar_len = double(prev.get_numer()) * 4 / double(prev.get_denom());
    pos_beat += (double(cur.get_bar()) - double(prev.get_bar())) * bar_len;
    if (pos_beat > TimeConv::TS_MAX) {
      return Err_INVALID_TIMESTAMP;
    }
  }
  return do_set_time_sig_list(time_sig_list);
}

} // namespace kiv::lurn
