#pragma once

namespace kiv::dsp {

// A processor slot that does nothing: the sample passes unchanged.
class FilterBypass {
public:
  template <class T>
  T process_sample(T x) {
    return x;
  }
};

} // namespace kiv::dsp
