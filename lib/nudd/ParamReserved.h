#pragma once

#include "nudd/NormalizedParamInterface.h"

namespace nudd {

// Fills a parameter index that carries no function: named "Reserved", no
// unit, identity mapping, numbers printed and parsed as they are.
class ParamReserved : public NormalizedParamInterface {
public:
  void get_name(char *txt, long max_len) const override;
  void get_unit(char *txt, long max_len) const override;
  double denormalize_val(float norm) const override { return norm; }
  float normalize_val(double val) const override { return static_cast<float>(val); }

protected:
  void do_print_val(char *txt, long max_len, double val) const override;
  // One number, clamped to [0, 1].
  double do_scan_val(const char *txt, bool *ok_ptr) const override;
};

} // namespace nudd
