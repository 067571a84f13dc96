#pragma once

#include "kiv/gesk/ParamDescInterface.h"
#include "kiv/mem/SharedPtr.h"
#include "kiv/smev/ParamScope.h"

#include <vector>

namespace kiv::gesk {

class DescParamList;

// The descriptions of a processor's parameters, indexed by parameter index;
// a slot may be empty (a hole). Conversions answer -14484 for an index
// outside the list or on a hole.
class ParamDescList {
public:
  virtual ~ParamDescList() = default;

  // The list grows with holes as needed; a previous description at index is
  // released. A negative index is ignored.
  void add_param(int index, kiv::mem::SharedPtr<ParamDescInterface> desc);
  void clear();
  // No hole.
  bool is_ok() const { return _nbr_holes == 0; }
  int get_nbr_param() const { return int(_desc_list.size()); }
  bool is_param_set(int index) const;
  // The slot must be set.
  ParamDescInterface &use_desc(int index) { return *_desc_list[std::size_t(index)]; }
  const ParamDescInterface &use_desc(int index) const { return *_desc_list[std::size_t(index)]; }

  int conv_param_norm_to_nat(int index, double norm, double &nat) const;
  int conv_param_nat_to_norm(int index, double nat, double &norm) const;
  // Out of range: an error line and an empty text.
  int conv_param_to_str(int index, double val, char *txt, long max_len) const;
  // Out of range: val = 0.
  int conv_param_from_str(int index, const char *txt, double &val) const;

  // Replaces the records of one scope with the descriptions' properties.
  // A list with a hole gives -14484 and leaves desc alone.
  int copy_to_desc(DescParamList &desc, kiv::smev::ParamScope scope) const;

private:
  std::vector<kiv::mem::SharedPtr<ParamDescInterface>> _desc_list;
  int _nbr_holes = 0;
};

} // namespace kiv::gesk
