#pragma once

namespace nudd {

class DspInterface;

// A piece of background work: one short pass per process() call, never a
// loop. Runs on the plug-in's background thread.
class BkgInterface {
public:
  virtual ~BkgInterface() = default;

  void process() { do_process(); }
  // Only after set_dsp.
  DspInterface &get_dsp() const { return do_get_dsp(); }
  void set_dsp(DspInterface &dsp) { do_set_dsp(dsp); }

protected:
  virtual void do_process() = 0;
  virtual DspInterface &do_get_dsp() const = 0;
  virtual void do_set_dsp(DspInterface &dsp) = 0;
};

} // namespace nudd
