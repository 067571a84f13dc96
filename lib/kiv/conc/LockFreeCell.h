#pragma once

#include "kiv/conc/LockFreeLink.h"

namespace kiv::conc {

// The unit that LockFreeStack, LockFreeQueue and CellPool pass around: an
// element and the link that chains cells. A cell is held by one owner at a
// time, or lies in one stack or queue; only its owner touches _val.
template <class T>
class LockFreeCell {
public:
  LockFreeCell() = default;
  LockFreeCell(const LockFreeCell &) = delete;
  LockFreeCell &operator=(const LockFreeCell &) = delete;

  LockFreeLink<LockFreeCell<T>> _next_ptr; // null on construction
  T _val{};
};

} // namespace kiv::conc
