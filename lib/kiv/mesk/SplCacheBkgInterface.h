#pragma once

namespace kiv::mesk {

// What the engine's background thread calls on the sample cache.
class SplCacheBkgInterface {
public:
  virtual ~SplCacheBkgInterface() = default;

  // One pass: writes recorded cells, then loads requested blocks; true when
  // the pass stopped on its read budget (call again at once).
  bool run_slice() { return do_run_slice(); }

protected:
  virtual bool do_run_slice() = 0;
};

} // namespace kiv::mesk
