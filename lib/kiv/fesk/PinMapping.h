#pragma once

#include <vector>

namespace kiv::fesk {

// The hardware channels of one logical pin, in the order of the pin's
// channels: 0-based positions inside a frame of the side's interleaved buffer.
class PinMapping {
public:
  PinMapping() = default;
  PinMapping(const PinMapping &other) = default;
  PinMapping &operator=(const PinMapping &other) = default;
  virtual ~PinMapping() = default;

  // At least one channel.
  bool is_valid() const { return !_pa_chn_list.empty(); }
  int get_nbr_chn() const { return int(_pa_chn_list.size()); }
  void clear() { _pa_chn_list.clear(); }
  void add_chn(int pa_chn) { _pa_chn_list.push_back(pa_chn); }
  // pos must be below get_nbr_chn().
  void set_chn(int pos, int pa_chn) { _pa_chn_list[pos] = pa_chn; }
  int get_chn(int pos) const { return _pa_chn_list[pos]; }

private:
  std::vector<int> _pa_chn_list;
};

} // namespace kiv::fesk
