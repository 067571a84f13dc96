#include "kiv/gesk/ParamHelperGet.h"

#include "kiv/gesk/ParamDescList.h"
#include "kiv/gesk/ParamValList.h"

namespace kiv::gesk {

double ParamHelperGet::get_nat_from_pub_norm(const ParamValMgr &val, const ParamDescInterface &desc) {
  double nat = 0;
  desc.conv_norm_to_nat(val.get_val(), nat);
  return nat;
}

double ParamHelperGet::get_nat_from_pub_norm(const ParamValList &val_list, const ParamDescList &desc_list,
                                             int index) {
  return get_nat_from_pub_norm(val_list.use_param(index), desc_list.use_desc(index));
}

} // namespace kiv::gesk
