#pragma once

#include <cstdint>

namespace kiv::lurn {

// A time signature taking effect at the start of bar _bar.
class TimeSig {
public:
  TimeSig() = default;
  TimeSig(std::int32_t bar, std::int32_t numer, std::int32_t denom) : _bar(bar), _numer(numer), _denom(denom) {}
  virtual ~TimeSig() = default;
  TimeSig(const TimeSig &) = default;
  TimeSig &operator=(const TimeSig &) = default;

  bool is_valid() const { return _bar >= 0 && _numer > 0 && _denom > 0; }
  void set_data(std::int32_t bar, std::int32_t numer, std::int32_t denom) {
    _bar = bar;
    _numer = numer;
    _denom = denom;
  }
  std::int32_t get_bar() const { return _bar; }
  std::int32_t get_numer() const { return _numer; }
  std::int32_t get_denom() const { return _denom; }

  bool operator==(const TimeSig &other) const {
    return _bar == other._bar && _numer == other._numer && _denom == other._denom;
  }
  bool operator!=(const TimeSig &other) const { return !(*this == other); }

private:
  std::int32_t _bar = -1;
  std::int32_t _numer = -1;
  std::int32_t _denom = -1;
};

} // namespace kiv::lurn
