#pragma once

#include "kiv/conc/AtomicInt.h"

#include <memory>
#include <string>

namespace kiv::task {

class IpcData;
class IpcPortLocalImpl;

// The reading end of a named pipe port: it owns the name while it lives,
// serves one writer at a time and survives its writers (after one leaves,
// the next recv waits for a new writer on the same name).
//
// One dedicated thread calls recv; wait_connect may be called from another
// thread at the same time, close from any thread. Destroying the port closes
// it and waits (bounded) for recv calls in progress to return.
class IpcPortLocal {
public:
  // Raises std::runtime_error "kiv::task::IpcPortLocalImpl::ctor():
  // CreateNamedPipe() failed." when the name is held by a live port or the
  // port cannot be created. exclusive_flag is kept and has no further effect.
  IpcPortLocal(const std::string &name, bool exclusive_flag);
  virtual ~IpcPortLocal();
  IpcPortLocal(const IpcPortLocal &) = delete;
  IpcPortLocal &operator=(const IpcPortLocal &) = delete;

  // Waits for a writer, in seconds (0 or less: without limit); returns at
  // once when one is connected or the port is closed.
  void wait_connect(double timeout);
  // One whole message into data, waiting at most timeout seconds (0 or less:
  // without limit). False on time-out (data untouched), after close, or
  // when a writer came and went without sending.
  bool recv(IpcData &data, double timeout);
  // Wakes a blocked recv or wait_connect and makes every later one return
  // at once; writers are cut off. Any thread; cannot be undone.
  void close();
  bool is_closed() const;

private:
  std::unique_ptr<IpcPortLocalImpl> _impl_aptr;
  [[maybe_unused]] const bool _exclusive_flag;
  kiv::conc::AtomicInt<int> _recv_cnt{0}; // recv calls in progress
};

} // namespace kiv::task
