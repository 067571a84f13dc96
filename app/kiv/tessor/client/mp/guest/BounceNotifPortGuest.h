#pragma once

// The engine's end of the render notification ports:
//   ".port.notif.bounce.host"   engine to main program: float32 progress,
//                               0 at the start of a render, 1 at its end
//   ".port.notif.bounce.guest"  main program to engine: one byte, the new
//                               "bounce running" flag (0 cancels the render)
// Both big-endian, one pipe message each.

#include "kiv/sys/ThreadBase.h"
#include "kiv/task/IpcPortLocal.h"

#include <atomic>
#include <mutex>
#include <string>

namespace kiv::tessor::client::mp {

// Its thread reads the cancel flag; any thread sends progress. Sending never
// waits: the connection to the main program's port is made (and remade
// after the main program restarted) on a send, without blocking, and a
// value that cannot go out at once is dropped.
class BounceNotifPortGuest : public kiv::sys::ThreadBase {
public:
  // Opens the local port and starts the thread. Raises std::runtime_error
  // when the local port cannot be created.
  explicit BounceNotifPortGuest(const std::string &prefix);
  // Closes the local port, which wakes the thread, and joins it (bounded).
  ~BounceNotifPortGuest() override;

  // Any thread.
  void set_bounce_progress_norm(float progress);
  bool is_bounce_running() const { return _running_flag.load(); }
  void reset() { _running_flag.store(true); }

protected:
  void do_run() override;

private:
  // A connected, checked socket to the main program's port, or -1.
  int connect_remote();
  void drop_remote();

  kiv::task::IpcPortLocal _port_local;
  const std::string _remote_name;
  std::mutex _send_mutex;
  int _remote_fd = -1; // under _send_mutex
  std::atomic<bool> _running_flag{true};
};

} // namespace kiv::tessor::client::mp
