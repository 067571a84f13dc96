#pragma once

#include "kiv/sys/ThreadBase.h"
#include "kiv/sys/ThreadSync.h"
#include "kiv/task/Observer.h"
#include "kiv/task/RunLoop.h"
#include "kiv/task/Timer.h"
#include "kiv/tessor/client/net/IffInput.h"
#include "kiv/tessor/client/net/IffOutputRope.h"
#include "kiv/util/Delegate.h"
#include "kiv/vorl/object/DataMaster.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace kiv::task {
class Event;
}

namespace kiv::tessor::client::net {

class SocketTcp;

// Speaks the session-link protocol over one connected SocketTcp. Its own
// thread writes every outgoing message and keep-alive, so the bytes of two
// messages never interleave; received blocks are decoded on the socket
// owner's thread, where the events reach the owner.
//
// Messages sent: "cxrq" (serv, vers, sess, user, secr), "tx  " holding one
// "data", and the keep-alive (a zero length) once the request went out and
// more than PING_INTERVAL passed since the last send.
class ClientTcp : protected kiv::sys::ThreadBase {
public:
  enum Fcc : std::uint32_t {
    Fcc_CNX_REQ = 0x63787271,     // "cxrq"
    Fcc_CNX_ACK = 0x6378616b,     // "cxak"
    Fcc_CNX_REFUSED = 0x63787266, // "cxrf"
    Fcc_TX = 0x74782020,          // "tx  "
    Fcc_SERVICE = 0x73657276,     // "serv"
    Fcc_VERSION = 0x76657273,     // "vers"
    Fcc_SESSION = 0x73657373,     // "sess"
    Fcc_USERNAME = 0x75736572,    // "user"
    Fcc_SECRET = 0x73656372,      // "secr"
    Fcc_DATA = 0x64617461,        // "data"
  };

  struct Event {
    enum Type : int {
      Type_CNX_ACK = 0,
      Type_CNX_REFUSED = 1,
      Type_SIGN_ACK = 2, // never produced
      Type_DATA = 3,
      Type_DISCONNECTED = 4,
      Type_INFO = 5,
    };
    Type type;
    kiv::vorl::DataMaster data; // Type_DATA
    std::uint32_t received;     // Type_INFO: bytes of the message so far
    std::uint32_t length;       // Type_INFO
    std::uint64_t counter;      // Type_INFO
  };

  // Requests to the link thread.
  enum EventType : int {
    EventType_SEND_CNX_REQ = 0, // session, user, secret, format version (texts)
    EventType_SEND_TX = 1,      // a kiv::vorl::DataMaster
  };

  static constexpr const char *SERVICE_NAME = "com.kivtessor.daw";
  static constexpr double PING_PERIOD = 0.1;   // seconds between looks
  static constexpr double PING_INTERVAL = 2.0; // seconds of silence before a keep-alive

  // On the socket owner's thread, which must have a current run loop.
  explicit ClientTcp(SocketTcp &socket);
  ~ClientTcp() override;
  ClientTcp(const ClientTcp &) = delete;
  ClientTcp &operator=(const ClientTcp &) = delete;

  void run();
  void stop();

  // Any thread; both only post to the link thread. The secret is never logged.
  void send_connection_request(const std::string &session, const std::string &user, const std::string &secret);
  void send_tx(const kiv::vorl::DataMaster &data);

  // M: a method of T taking an Event reference; called on the socket owner's
  // thread (Type_DISCONNECTED after a failed write: on the link thread).
  template <class T, auto M>
  void bind_process(T &obj) {
    _delegate.param_ref_set<T, Event, M>(obj);
  }

  // The keep-alive rule: strictly more than PING_INTERVAL since the last send.
  static bool is_ping_due(double now_s, double last_send_s) { return now_s > last_send_s + PING_INTERVAL; }

protected:
  void do_run() override;

private:
  void process(kiv::task::Event &event);
  void process_socket_tcp_event(kiv::task::Event &event);
  void process_iff_input_event(IffInput::Event &event);
  void process_rope_output(IffOutputRope::Event &event);
  void send_ping();
  void send(IffOutputRope &rope);
  void emit(Event &event) { _delegate.param_ref_signal(event); }

  SocketTcp &_socket;
  IffInput _iff_input;
  kiv::vorl::DataMaster _data;
  std::uint32_t _top_id = 0;
  kiv::util::Delegate _delegate;
  std::atomic<bool> _running_flag{false};
  kiv::task::RunLoop _run_loop;
  kiv::sys::ThreadSync _sync;
  kiv::task::Observer _observer{"kiv.tessor.client.net.ClientTcp"};
  kiv::task::Timer _timer{"kiv.tessor.client.net.ClientTcp"};
  bool _cnx_req_sent_flag = false; // the link thread only
  double _last_send_s = 0;         // the link thread only
  std::vector<std::uint8_t> _ping_arr = std::vector<std::uint8_t>(4, 0);
};

} // namespace kiv::tessor::client::net
