#pragma once

#include "kiv/lurn/DelayLineMono.h"

#include <vector>

namespace kiv::lurn {

// The same compensation delay on every channel of a pin; all channels move
// together, so channel 0's work length holds for all.
class DelayLineMulti {
public:
  virtual ~DelayLineMulti() = default;

  void set_delay_time(long delay);
  long get_delay_time() const { return _delay_time; }
  bool is_active() const { return _delay_time > 0; }
  // New channels with the stored delay, cleared.
  void set_nbr_chn(int nbr_chn);
  int get_nbr_chn() const { return static_cast<int>(_delay_list.size()); }
  long get_max_work_len() const { return _delay_list.empty() ? 0 : _delay_list[0].get_max_work_len(); }
  float *use_write_buf(int chn) { return _delay_list[static_cast<std::size_t>(chn)].use_write_buf(); }
  const float *use_read_buf(int chn) const { return _delay_list[static_cast<std::size_t>(chn)].use_read_buf(); }
  void advance(long nbr_spl);
  void clear_buffers();
  void update_delay_time();

private:
  std::vector<DelayLineMono> _delay_list;
  long _delay_time = 0;
};

} // namespace kiv::lurn
