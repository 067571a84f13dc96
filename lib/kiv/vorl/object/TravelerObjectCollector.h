#pragma once

#include <cstdint>
#include <vector>

namespace kiv::vorl {

// Traveller that gathers the visited references in visit order.
class TravelerObjectCollector {
public:
  TravelerObjectCollector() = default;
  virtual ~TravelerObjectCollector() = default;

  void operator()(std::int64_t ref) { _ref_arr.push_back(ref); }
  const std::vector<std::int64_t> &get_ref_arr() const { return _ref_arr; }

private:
  std::vector<std::int64_t> _ref_arr;
};

} // namespace kiv::vorl
