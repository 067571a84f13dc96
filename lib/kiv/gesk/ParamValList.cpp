#include "kiv/gesk/ParamValList.h"

namespace kiv::gesk {

void ParamValList::add_param(int index, double val) {
  if (index < 0) {
    return;
  }
  kiv::mem::SharedPtr<ParamValMgr> mgr(new ParamValMgr);
  mgr->set_val(val);
  if (std::size_t(index) >= _param_list.size()) {
    _nbr_holes += index + 1 - int(_param_list.size());
    _param_list.resize(std::size_t(index) + 1);
  }
  if (_param_list[std::size_t(index)].get() == nullptr) {
    --_nbr_holes;
  }
  _param_list[std::size_t(index)] = mgr;
}

void ParamValList::clear() {
  _param_list.clear();
  _nbr_holes = 0;
}

bool ParamValList::is_param_set(int index) const {
  return index >= 0 && index < get_nbr_param() && _param_list[std::size_t(index)].get() != nullptr;
}

void ParamValList::clear_buffers() {
  for (auto &mgr : _param_list) {
    if (mgr.get() != nullptr) {
      mgr->clear_buffers();
    }
  }
}

} // namespace kiv::gesk
