#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace kiv::task {

class IpcPortRemoteImpl;

// The writing end of a named pipe port. The constructor waits without limit
// for the reader's port to exist (polling every 10 ms) and raises
// std::runtime_error on any other failure. It does not reconnect: after its
// reader died, make a new one. Sends from one thread at a time.
class IpcPortRemote {
public:
  explicit IpcPortRemote(const std::string &name);
  virtual ~IpcPortRemote();
  IpcPortRemote(const IpcPortRemote &) = delete;
  IpcPortRemote &operator=(const IpcPortRemote &) = delete;

  // The connection order is the whole hand shake: nothing to send.
  void hand_shake() {}
  // The whole payload as one message (size 0 is a valid empty message).
  // True once it is written; false, logged, when the reader is gone.
  bool send(const void *data_ptr, std::size_t size);

private:
  std::unique_ptr<IpcPortRemoteImpl> _impl_aptr;
};

} // namespace kiv::task
