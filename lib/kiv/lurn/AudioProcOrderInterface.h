#pragma once

namespace kiv::lurn {

// The order in which preparation steps and the buffer planner walk the
// processing nodes: start, then take indices while more remain.
class AudioProcOrderInterface {
public:
  virtual ~AudioProcOrderInterface() = default;

  void start() { do_start(); }
  int get_next_index() { return do_get_next_index(); }
  bool has_more_elements() const { return do_has_more_elements(); }

protected:
  virtual void do_start() = 0;
  virtual int do_get_next_index() = 0;
  virtual bool do_has_more_elements() const = 0;
};

} // namespace kiv::lurn
