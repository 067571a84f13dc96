#pragma once

#include <cstddef>
#include <string>

namespace kiv::task {

// The writing end of a pipe port on Linux: a Unix socket connected to the
// reader's listening socket, checked to belong to this user. One sending
// thread at a time.
class IpcPortRemoteImpl {
public:
  // Blocks until the reader's port exists, retrying every 10 ms (also while
  // a dead port's socket file refuses connections). Raises std::runtime_error
  // for an invalid name or path, a reader of another user, or any other
  // failure.
  explicit IpcPortRemoteImpl(const std::string &name);
  virtual ~IpcPortRemoteImpl();
  IpcPortRemoteImpl(const IpcPortRemoteImpl &) = delete;
  IpcPortRemoteImpl &operator=(const IpcPortRemoteImpl &) = delete;

  // Writes the whole message before returning. False when the reader is
  // gone or the message is too large; only the first failure of a
  // connection is logged, later sends on it fail silently.
  bool send(const void *data_ptr, std::size_t size);

private:
  int _pipe_handle = -1;
  bool _broken_flag = false; // the connection failed; nothing more goes through
  std::string _name;
};

} // namespace kiv::task
