#include "nudd/BkgContainer.h"

namespace nudd {

void BkgContainer::push(BkgInterface &job) {
  const std::lock_guard<std::recursive_mutex> lock(_mutex);
  _job_arr.push_back(&job);
}

void BkgContainer::pop() {
  const std::lock_guard<std::recursive_mutex> lock(_mutex);
  if (!_job_arr.empty()) {
    _job_arr.pop_back();
  }
}

void BkgContainer::restore() {
  const std::lock_guard<std::recursive_mutex> lock(_mutex);
  std::vector<BkgInterface *>().swap(_job_arr);
}

long BkgContainer::get_nbr_job() const {
  const std::lock_guard<std::recursive_mutex> lock(_mutex);
  return static_cast<long>(_job_arr.size());
}

void BkgContainer::do_process() {
  const std::lock_guard<std::recursive_mutex> lock(_mutex);
  // By index: a job may pop itself during its pass.
  for (size_t i = 0; i < _job_arr.size(); ++i) {
    _job_arr[i]->process();
  }
}

} // namespace nudd
