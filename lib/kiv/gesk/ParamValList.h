#pragma once

#include "kiv/gesk/ParamValMgr.h"
#include "kiv/mem/SharedPtr.h"

#include <vector>

namespace kiv::gesk {

// The value managers of a processor's parameters, indexed by parameter
// index like its ParamDescList; a slot may be empty (a hole).
class ParamValList {
public:
  virtual ~ParamValList() = default;

  // A new idle manager holding val at index; the list grows with holes as
  // needed and a previous manager there is released. A negative index is ignored.
  void add_param(int index, double val);
  void clear();
  int get_nbr_param() const { return int(_param_list.size()); }
  bool is_ok() const { return _nbr_holes == 0; }
  // index below the count and slot not empty.
  bool is_param_set(int index) const;
  // The slot must be set.
  ParamValMgr &use_param(int index) { return *_param_list[std::size_t(index)]; }
  const ParamValMgr &use_param(int index) const { return *_param_list[std::size_t(index)]; }
  // Ends every ramp at its target.
  void clear_buffers();

private:
  std::vector<kiv::mem::SharedPtr<ParamValMgr>> _param_list;
  int _nbr_holes = 0;
};

} // namespace kiv::gesk
