#pragma once

#include "kiv/gesk/DescInterface.h"
#include "kiv/gesk/DescParam.h"
#include "kiv/mem/SharedPtr.h"
#include "kiv/smev/ParamScope.h"

#include <array>
#include <vector>

namespace kiv::gesk {

// Description part 'pals': one list of parameter records per scope.
// Payload: version 1, then for scopes 0 to 6 a count and that many records.
class DescParamList : public DescInterface {
public:
  static constexpr std::uint32_t ATOM = make_atom("pals");
  static constexpr int VERSION = 1;

  using ParamScope = kiv::smev::ParamScope;

  // 0 for a scope out of range.
  int get_nbr_param(ParamScope scope) const;
  // index must lie in [0, get_nbr_param(scope)).
  DescParam &use_param(ParamScope scope, int index);
  const DescParam &use_param(ParamScope scope, int index) const;
  // New slots get default records; a shrink drops the trailing ones.
  void set_nbr_param(ParamScope scope, int nbr);
  void clear();

protected:
  std::uint32_t do_atom() const override { return ATOM; }
  void do_write(kiv::util::BinaryStreamOutputBase &out) const override;
  // Another version gives -14486 (logged) and an empty part; counts that
  // cannot fit in the bytes left give -14497 before anything is allocated.
  int do_read(kiv::util::BinaryStreamInput &in) override;

private:
  using ParamList = std::vector<kiv::mem::SharedPtr<DescParam>>;

  static bool is_scope_valid(ParamScope scope);

  std::array<ParamList, kiv::smev::ParamScope_NBR_ELT> _scope_list;
};

} // namespace kiv::gesk
