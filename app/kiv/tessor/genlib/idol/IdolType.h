#pragma once

namespace kiv::tessor::genlib::idol {

// The filter processor's filter types.
enum IdolType : int {
  IdolType_LP_MOOG = 0,
  IdolType_LP_SQUEEZER,
  IdolType_LP_SQUEEZER_DEFECT,
  IdolType_LP_12,
  IdolType_LP_24,
  IdolType_LP_48,
  IdolType_HP_12,
  IdolType_HP_24,
  IdolType_HP_48,
  IdolType_BP_6,
  IdolType_BP_12,
  IdolType_BP_24,
  IdolType_PK_6,
  IdolType_PK_12,
  IdolType_NT_6,
  IdolType_COMB_P,
  IdolType_COMB_N,

  // The count; also "no type yet".
  IdolType_NBR_ELT
};

} // namespace kiv::tessor::genlib::idol
