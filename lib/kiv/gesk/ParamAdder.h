#pragma once

#include "kiv/gesk/ParamDescInterface.h"
#include "kiv/mem/SharedPtr.h"
#include "kiv/util/ObserverInterface.h"

namespace kiv::gesk {

class ParamDescList;
class ParamValList;

// Fills a description list and a value list at once while a processor is
// built. The lists are not owned; either may be left unset.
class ParamAdder {
public:
  void set_desc_list(ParamDescList &desc_list) { _desc_list_ptr = &desc_list; }
  void set_val_list(ParamValList &val_list) { _val_list_ptr = &val_list; }

  // The value manager's range is the description's get_val_min/max.
  void add_param(kiv::mem::SharedPtr<ParamDescInterface> desc, int index, double val);
  // Makes obs the only observer of the value manager at index and tags the
  // manager with quick_id. Throws std::runtime_error when there is no such manager.
  void set_obs(int index, kiv::util::ObserverInterface &obs, long quick_id);
  // The same for the parameter that desc describes (found by identity).
  void set_obs(const ParamDescInterface &desc, kiv::util::ObserverInterface &obs, long quick_id);

private:
  ParamDescList *_desc_list_ptr = nullptr;
  ParamValList *_val_list_ptr = nullptr;
};

} // namespace kiv::gesk
