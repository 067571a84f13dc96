#pragma once

namespace nudd {

class BankManager;
class ProgramSlot;

// Converts banks saved by older versions of a plug-in.
class BankConverterInterface {
public:
  virtual ~BankConverterInterface() = default;
  // True when converted or nothing to convert.
  virtual bool convert_bank(BankManager &bank) = 0;
  virtual bool convert_prog(ProgramSlot &prog) = 0;
};

} // namespace nudd
