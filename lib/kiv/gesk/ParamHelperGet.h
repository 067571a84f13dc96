#pragma once

namespace kiv::gesk {

class ParamDescInterface;
class ParamDescList;
class ParamValList;
class ParamValMgr;

// The natural value of a parameter whose public value is normalised.
class ParamHelperGet {
public:
  static double get_nat_from_pub_norm(const ParamValMgr &val, const ParamDescInterface &desc);
  // Both slots must be set.
  static double get_nat_from_pub_norm(const ParamValList &val_list, const ParamDescList &desc_list, int index);
};

} // namespace kiv::gesk
