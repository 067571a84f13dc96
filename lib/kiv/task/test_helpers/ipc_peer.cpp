// The other process of the pipe-port tests, started and killed by them.
//   ipc_peer writer NAME COUNT  opens the port NAME, sends "w0" ... and
//                               stays until killed
//   ipc_peer guest NAME COUNT   guest of the two-way port NAME: sends "g0" ...,
//                               checks that "h0" ... arrive in order, reports
//                               "done ok" (or "done bad"), then closes its port
//                               on "bye" and exits 0 once its receiver ended
//   ipc_peer host NAME          host of the two-way port NAME: echoes every
//                               message until "bye"
// Every mode ends by itself after a minute, so that nothing outlives a test.

#include "kiv/odbg/LogMgr.h"
#include "kiv/task/IpcData.h"
#include "kiv/task/IpcPortBiDir.h"
#include "kiv/task/IpcPortRemote.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

// A letter followed by a number ("g12"); built by appending, since g++ 12
// warns falsely (-Wrestrict) on a literal put in front of a std::string.
std::string tagged(char letter, long nbr) {
  std::string txt(1, letter);
  txt += std::to_string(nbr);
  return txt;
}

using kiv::task::IpcData;
using kiv::task::IpcPortBiDir;

constexpr auto LIFETIME = std::chrono::seconds(60);

bool wait_for(const std::atomic<bool> &flag) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!flag) {
    if (std::chrono::steady_clock::now() > end) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool send_text(IpcPortBiDir &port, const std::string &text) { return port.send(text.data(), text.size()); }

int run_writer(const std::string &name, int count) {
  kiv::task::IpcPortRemote port(name);
  for (int i = 0; i < count; ++i) {
    const std::string msg = tagged('w', i);
    if (!port.send(msg.data(), msg.size())) {
      return 1;
    }
  }
  std::this_thread::sleep_for(LIFETIME);
  return 0;
}

int run_guest(const std::string &name, int count) {
  IpcPortBiDir port(name, false);
  std::atomic<int> nbr_got{0};
  std::atomic<bool> bad_flag{false};
  std::atomic<bool> all_flag{false};
  std::atomic<bool> bye_flag{false};
  std::thread receiver([&] {
    IpcData data;
    for (;;) {
      const IpcPortBiDir::Reply reply = port.recv(data, 0);
      if (reply == IpcPortBiDir::Reply_CONNECTION_CLOSED) {
        break;
      }
      if (reply != IpcPortBiDir::Reply_DATA_AVAILABLE) {
        continue;
      }
      const std::string text(reinterpret_cast<const char *>(data.data()), data.size());
      if (text == "bye") {
        bye_flag = true;
      } else {
        if (text != tagged('h', nbr_got)) {
          bad_flag = true;
        }
        if (++nbr_got == count) {
          all_flag = true;
        }
      }
    }
  });
  for (int i = 0; i < count; ++i) {
    if (!send_text(port, tagged('g', i))) {
      bad_flag = true;
    }
  }
  if (!wait_for(all_flag)) {
    bad_flag = true;
  }
  send_text(port, bad_flag ? "done bad" : "done ok");
  if (!wait_for(bye_flag)) {
    bad_flag = true;
  }
  port.close();
  receiver.join();
  return bad_flag ? 1 : 0;
}

int run_host(const std::string &name) {
  IpcPortBiDir port(name, true);
  port.wait_hand_shake();
  IpcData data;
  for (;;) {
    const IpcPortBiDir::Reply reply = port.recv(data, 0);
    if (reply == IpcPortBiDir::Reply_CONNECTION_CLOSED) {
      return 1;
    }
    if (reply != IpcPortBiDir::Reply_DATA_AVAILABLE) {
      continue;
    }
    if (data.size() == 3 && std::string(reinterpret_cast<const char *>(data.data()), 3) == "bye") {
      return 0;
    }
    if (!port.send(data.data(), data.size())) {
      return 1;
    }
  }
}

} // namespace

int main(int argc, char **argv) {
  kiv::odbg::LogMgr::create_as_win32_debugger(kiv::odbg::LogMgr::Config());
  std::thread([] {
    std::this_thread::sleep_for(LIFETIME + std::chrono::seconds(5));
    std::fputs("ipc_peer: lifetime over\n", stderr);
    _exit(3);
  }).detach();
  const std::string mode = (argc > 1) ? argv[1] : "";
  try {
    if (mode == "writer" && argc == 4) {
      return run_writer(argv[2], std::atoi(argv[3]));
    }
    if (mode == "guest" && argc == 4) {
      return run_guest(argv[2], std::atoi(argv[3]));
    }
    if (mode == "host" && argc == 3) {
      return run_host(argv[2]);
    }
  } catch (const std::exception &e) {
    std::fprintf(stderr, "ipc_peer: %s\n", e.what());
    return 2;
  }
  std::fputs("usage: ipc_peer writer NAME COUNT | guest NAME COUNT | host NAME\n", stderr);
  return 2;
}
