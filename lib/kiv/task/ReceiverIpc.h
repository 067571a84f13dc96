#pragma once

#include "kiv/task/IpcPortLocal.h"

#include <string>

namespace kiv::task {

// A pipe port read as text: each message becomes a string holding its bytes
// as they are (the zero byte that ends a PrintIpc text included). One
// reader thread; close() from any thread lets it go.
class ReceiverIpc {
public:
  // Raises std::runtime_error when the port cannot be created.
  explicit ReceiverIpc(const std::string &name);
  virtual ~ReceiverIpc() = default;
  ReceiverIpc(const ReceiverIpc &) = delete;
  ReceiverIpc &operator=(const ReceiverIpc &) = delete;

  // Waits without limit for the next message; text is emptied when the
  // message was empty or nothing came (the port was closed).
  void receive(std::string &text);
  // Wakes a blocked receive, which returns an empty text, as do later ones.
  void close() { _port_local.close(); }
  bool is_closed() const { return _port_local.is_closed(); }

private:
  IpcPortLocal _port_local;
};

} // namespace kiv::task
