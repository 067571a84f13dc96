#pragma once

#include "nudd/BkgInterface.h"

#include <mutex>
#include <vector>

namespace nudd {

// A job list that is itself a job: runs its members in insertion order. It
// owns neither the jobs nor the DSP.
//
// push and pop may come from another thread while the background thread
// walks the list: they wait for a pass in progress, so a job popped is no
// longer running when pop returns and may be destroyed.
class BkgContainer : public BkgInterface {
public:
  BkgContainer() = default;
  BkgContainer(const BkgContainer &) = delete;
  BkgContainer &operator=(const BkgContainer &) = delete;

  void push(BkgInterface &job);
  // Removes the last job; nothing when empty.
  void pop();
  // Empties the list and releases its storage.
  void restore();
  long get_nbr_job() const;

protected:
  void do_process() override;
  DspInterface &do_get_dsp() const override { return *_dsp_ptr; }
  void do_set_dsp(DspInterface &dsp) override { _dsp_ptr = &dsp; }

private:
  // Recursive: a job may change the list from inside its pass.
  mutable std::recursive_mutex _mutex;
  std::vector<BkgInterface *> _job_arr;
  DspInterface *_dsp_ptr = nullptr;
};

} // namespace nudd
