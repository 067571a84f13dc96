#pragma once

#include "kiv/task/Observer.h"
#include "kiv/task/Port.h"
#include "kiv/tessor/client/KivTessorGui.h"
#include "kiv/tessor/client/net/ClientTcp.h"
#include "kiv/util/Delegate.h"
#include "kiv/vorl/collab/ComLayerClientBase.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace kiv::tessor::client::net {

class SocketTcp;

// The document model's network layer during a session: the client master's
// messages leave as "tx  " over the session link, received "tx  " go back
// into the document layer, a lost link fires the disconnection delegate and
// large incoming messages report their progress to the information delegate.
//
// Owner's order: construct, bind_disconnection, run; socket_connect;
// client_send_connection_request; hand the layer to the client master;
// at the end unbind_disconnection, socket_disconnect, stop, destroy.
//
// Threads: the three synchronous requests block the calling thread (not the
// layer's) until the layer's thread has carried them out. The information
// delegate is called on the layer's thread, the disconnection delegate there
// or, after a failed write, on the link thread.
class ComLayerClient : public kiv::vorl::ComLayerClientBase {
public:
  enum EventType : int {
    EventType_SOCKET_CONNECT = 0,    // address (std::uint32_t), port (int)
    EventType_SOCKET_DISCONNECT = 1,
    EventType_CLIENT_CONNECT = 2,    // session, user, secret (texts)
  };

  // Seconds of silence after which the link counts as lost; also bounds
  // the connect and a stalled write.
  static constexpr double SOCKET_TIMEOUT = 10.0;
  // Incoming messages longer than this report their progress.
  static constexpr std::uint32_t INFO_MIN_LENGTH = 4096;

  explicit ComLayerClient(const std::string &user);
  ~ComLayerClient() override;

  // Host-order address. SocketTcp::connect's result: 0, or the connect error
  // (also -1 when the layer's thread does not run).
  int socket_connect(std::uint32_t address, int port);
  // Always ends in the disconnection delegate, connected or not.
  void socket_disconnect();
  // Returns once the request is posted to the link thread.
  void client_send_connection_request(const std::string &session, const std::string &user,
                                      const std::string &secret);

  // M: a method of T without parameter.
  template <class T, auto M>
  void bind_disconnection(T &obj) {
    _disconnection_delegate.set<T, M>(obj);
  }
  void unbind_disconnection() { _disconnection_delegate.reset(); }
  // M: a method of T taking a const KivTessorGui::CnxDlInfo reference.
  template <class T, auto M>
  void bind_info(T &obj) {
    _info_delegate.const_param_ref_set<T, KivTessorGui::CnxDlInfo, M>(obj);
  }
  void unbind_info() { _info_delegate.reset(); }

protected:
  void do_init() override;
  void do_restore() override;
  int do_connect() override { return 0; }
  void do_disconnect() override {}
  void do_send(const kiv::vorl::DataMaster &message) override;
  void do_notify_exiting() override {}
  void do_notify_running() override {}

private:
  // Posts the request and waits for the layer thread's answer.
  kiv::task::Event request(kiv::task::Event &event);
  void process_request(kiv::task::Event &event);
  void process_client_tcp(ClientTcp::Event &event);
  void reply(int result);

  std::string _user;
  std::unique_ptr<SocketTcp> _socket_aptr;
  std::unique_ptr<ClientTcp> _client_tcp_aptr;
  kiv::task::Observer _observer{"kiv.tessor.client.net.ComLayerClient"};
  kiv::task::Port _reply_port;
  kiv::util::Delegate _disconnection_delegate;
  kiv::util::Delegate _info_delegate;
  // The observer serves requests: a caller may wait for an answer.
  std::atomic<bool> _serving_flag{false};
};

} // namespace kiv::tessor::client::net
