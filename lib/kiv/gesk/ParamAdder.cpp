#include "kiv/gesk/ParamAdder.h"

#include "kiv/gesk/ParamDescList.h"
#include "kiv/gesk/ParamValList.h"

#include <stdexcept>

namespace kiv::gesk {

namespace {

[[noreturn]] void throw_not_found() {
  throw std::runtime_error("kiv::gesk::ParamAdder::set_obs(): parameter not found.");
}

} // namespace

void ParamAdder::add_param(kiv::mem::SharedPtr<ParamDescInterface> desc, int index, double val) {
  if (_desc_list_ptr != nullptr) {
    _desc_list_ptr->add_param(index, desc);
  }
  if (_val_list_ptr != nullptr && desc.get() != nullptr) {
    _val_list_ptr->add_param(index, val);
    if (_val_list_ptr->is_param_set(index)) {
      _val_list_ptr->use_param(index).set_range(desc->get_val_min(), desc->get_val_max());
    }
  }
}

void ParamAdder::set_obs(int index, kiv::util::ObserverInterface &obs, long quick_id) {
  if (_val_list_ptr == nullptr || !_val_list_ptr->is_param_set(index)) {
    throw_not_found();
  }
  ParamValMgr &mgr = _val_list_ptr->use_param(index);
  mgr.add_observer(obs);
  mgr.set_id(quick_id);
}

void ParamAdder::set_obs(const ParamDescInterface &desc, kiv::util::ObserverInterface &obs, long quick_id) {
  if (_desc_list_ptr != nullptr) {
    const int nbr_param = _desc_list_ptr->get_nbr_param();
    for (int index = 0; index < nbr_param; ++index) {
      if (_desc_list_ptr->is_param_set(index) && &_desc_list_ptr->use_desc(index) == &desc) {
        set_obs(index, obs, quick_id);
        return;
      }
    }
  }
  throw_not_found();
}

} // namespace kiv::gesk
