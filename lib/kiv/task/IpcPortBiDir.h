#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace kiv::task {

class IpcData;
class IpcPortLocal;
class IpcPortRemote;

// A two-way port: the pipes N.host (read by the host, written by the guest)
// and N.guest (the other way). No bytes are exchanged to connect; the order
// is the protocol. The host creates N.host, starts the guest process and
// calls wait_hand_shake; the guest creates N.guest, then opens N.host
// (waiting until it exists). After the guest process restarted, the host
// calls wait_hand_shake again on the same object.
//
// Threads: one receiver thread loops on recv until Reply_CONNECTION_CLOSED;
// the controlling thread sends, calls wait_hand_shake and close. close()
// lets the receiver thread end so that it can be joined before the port is
// destroyed.
class IpcPortBiDir {
public:
  enum Reply : int {
    Reply_DATA_AVAILABLE = 0,
    Reply_TIME_OUT = 1,          // also: a writer came and went without a byte
    Reply_CONNECTION_CLOSED = 2, // the port was closed; end the receiver loop
  };

  // Raises std::runtime_error when a pipe cannot be created or opened. The
  // guest side blocks until the host's pipe exists.
  IpcPortBiDir(const std::string &name, bool host_flag);
  virtual ~IpcPortBiDir();
  IpcPortBiDir(const IpcPortBiDir &) = delete;
  IpcPortBiDir &operator=(const IpcPortBiDir &) = delete;

  // Drops the connection to the peer's pipe, waits without limit until the
  // peer connected to ours (or the port is closed), then opens the peer's.
  void wait_hand_shake();
  // False when the peer is gone (or not connected yet); the first failure of
  // the port's life is logged.
  bool send(const void *data_ptr, std::size_t size);
  // Seconds; 0 or less waits without limit.
  Reply recv(IpcData &data, double timeout);
  // Wakes the receiver thread, whose recv returns Reply_CONNECTION_CLOSED
  // from then on. Cannot be undone.
  void close();

private:
  const bool _host_flag;
  const std::string _name;
  bool _log_flag = true; // the next failed send is logged
  std::unique_ptr<IpcPortLocal> _port_local_aptr;
  std::unique_ptr<IpcPortRemote> _port_remote_aptr;
};

} // namespace kiv::task
