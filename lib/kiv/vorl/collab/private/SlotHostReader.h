#pragma once

#include "kiv/sys/ThreadBase.h"
#include "kiv/vorl/collab/DocumentClientMasterSlot.h"

namespace kiv::vorl {

// Reads the host's end of the pipe for one connection; a new one is made
// for the next connection, since a thread runs once.
class DocumentClientMasterSlot::Reader : public kiv::sys::ThreadBase {
public:
  explicit Reader(DocumentClientMasterSlot &slot) : _slot(slot) {}
  ~Reader() override { kill(); }
  Reader(const Reader &) = delete;
  Reader &operator=(const Reader &) = delete;

protected:
  void do_run() override;

private:
  DocumentClientMasterSlot &_slot;
};

} // namespace kiv::vorl
