#pragma once

// The virtual machine's modes as a table, for tests that run every case in
// each of them.

#include "kiv/vorl/tx/VirtualMachine.h"

namespace kiv::vorl::test {

constexpr VirtualMachine::Mode all_modes[] = {VirtualMachine::Mode_NONE, VirtualMachine::Mode_SAFE,
                                              VirtualMachine::Mode_NO_FAULT, VirtualMachine::Mode_AUTO_CORRECT,
                                              VirtualMachine::Mode_CONFLICT_MARKING};

inline void set_mode(VirtualMachine &vm, VirtualMachine::Mode mode) {
  switch (mode) {
  case VirtualMachine::Mode_SAFE:
    vm.set_mode_safe();
    break;
  case VirtualMachine::Mode_NO_FAULT:
    vm.set_mode_no_fault();
    break;
  case VirtualMachine::Mode_AUTO_CORRECT:
    vm.set_mode_auto_correct();
    break;
  case VirtualMachine::Mode_CONFLICT_MARKING:
    vm.set_mode_conflict_marking();
    break;
  case VirtualMachine::Mode_NONE:
    break;
  }
}

} // namespace kiv::vorl::test
