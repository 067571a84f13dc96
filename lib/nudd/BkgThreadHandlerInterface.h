#pragma once

namespace nudd {

class BkgInterface;

// Runs one job on a background thread.
class BkgThreadHandlerInterface {
public:
  virtual ~BkgThreadHandlerInterface() = default;

  void set_bkg(BkgInterface &job) { do_set_bkg(job); }
  // 0, or -1 when no thread could be started.
  int start() { return do_start(); }
  void stop() { do_stop(); }

protected:
  virtual void do_set_bkg(BkgInterface &job) = 0;
  virtual int do_start() = 0;
  virtual void do_stop() = 0;
};

} // namespace nudd
