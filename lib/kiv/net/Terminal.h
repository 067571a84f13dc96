#pragma once

#include <cstdint>

namespace kiv::net {

// Receives what a connection delivers. Implementations live with their users;
// SocketUtil::check_incoming_data calls only handle_data. source_id is the
// caller's own tag for the connection.
class Terminal {
public:
  virtual ~Terminal() = default;

  // data holds len bytes (len > 0), valid only during the call.
  void handle_data(int source_id, const uint8_t *data, int len) { do_handle_data(source_id, data, len); }
  void handle_connect(int source_id) { do_handle_connect(source_id); }
  void handle_disconnect(int source_id) { do_handle_disconnect(source_id); }

protected:
  virtual void do_handle_data(int source_id, const uint8_t *data, int len) = 0;
  virtual void do_handle_connect(int source_id) = 0;
  virtual void do_handle_disconnect(int source_id) = 0;
};

} // namespace kiv::net
