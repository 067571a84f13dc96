#pragma once

// The test build's window on its document mirror: the port
// "<prefix>.port.test_check" (two-way, the program at its ".host" end).
// Each message from the test is answered, from the GUI thread, with what
// the guest's replica holds:
//   int64  number of live objects (0 without a document slot)
//   int64  the root's reference (0 without a root)

#include "kiv/task/IpcPortBiDir.h"
#include "kiv/task/Observer.h"

#include <functional>
#include <string>
#include <thread>

namespace kiv::vorl {
class DocumentClient;
}

namespace kiv::tessor::client::test {

class TestCheckPort {
public:
  using ClientGetter = std::function<kiv::vorl::DocumentClient *()>;

  // On the GUI thread, whose run loop answers.
  TestCheckPort(const std::string &prefix, ClientGetter client_getter);
  // On the GUI thread.
  ~TestCheckPort();
  TestCheckPort(const TestCheckPort &) = delete;
  TestCheckPort &operator=(const TestCheckPort &) = delete;

private:
  void receive();
  void answer(kiv::task::Event &event);

  ClientGetter _client_getter;
  kiv::task::IpcPortBiDir _port;
  kiv::task::Observer _observer{"kiv.tessor.client.test.TestCheckPort"};
  std::thread _thread;
};

} // namespace kiv::tessor::client::test
