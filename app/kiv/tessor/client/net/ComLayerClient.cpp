#include "kiv/tessor/client/net/ComLayerClient.h"

#include "kiv/odbg/Log.h"
#include "kiv/task/Event.h"
#include "kiv/task/RunLoopBase.h"
#include "kiv/tessor/client/net/SocketTcp.h"

namespace kiv::tessor::client::net {

ComLayerClient::ComLayerClient(const std::string &user) : _user(user) {
  _observer.bind_process<ComLayerClient, &ComLayerClient::process_request>(*this);
}

ComLayerClient::~ComLayerClient() { stop(); }

kiv::task::Event ComLayerClient::request(kiv::task::Event &event) {
  _observer.send(event);
  return _reply_port.recv();
}

int ComLayerClient::socket_connect(std::uint32_t address, int port) {
  if (!_serving_flag) {
    KIV_LOG_ERR("ComLayerClient::socket_connect(): The layer's thread does not run.");
    return -1;
  }
  kiv::task::Event &event = kiv::task::Event::get("kiv::tessor::client::net::ComLayerClient::socket_connect");
  event.push(EventType_SOCKET_CONNECT);
  event.push(address);
  event.push(port);
  kiv::task::Event answer = request(event);
  return answer.pop<int>();
}

void ComLayerClient::socket_disconnect() {
  if (!_serving_flag) {
    KIV_LOG_ERR("ComLayerClient::socket_disconnect(): The layer's thread does not run.");
    return;
  }
  kiv::task::Event &event = kiv::task::Event::get("kiv::tessor::client::net::ComLayerClient::socket_disconnect");
  event.push(EventType_SOCKET_DISCONNECT);
  request(event);
}

void ComLayerClient::client_send_connection_request(const std::string &session, const std::string &user,
                                                    const std::string &secret) {
  if (!_serving_flag) {
    KIV_LOG_ERR("ComLayerClient::client_send_connection_request(): The layer's thread does not run.");
    return;
  }
  kiv::task::Event &event =
      kiv::task::Event::get("kiv::tessor::client::net::ComLayerClient::client_send_connection_request");
  event.push(EventType_CLIENT_CONNECT);
  event.push(session);
  event.push(user);
  event.push(secret);
  request(event);
}

void ComLayerClient::do_init() {
  kiv::task::RunLoopBase::get_current()->add(_observer);
  _socket_aptr = std::make_unique<SocketTcp>();
  _client_tcp_aptr = std::make_unique<ClientTcp>(*_socket_aptr);
  _client_tcp_aptr->bind_process<ComLayerClient, &ComLayerClient::process_client_tcp>(*this);
  _client_tcp_aptr->run();
  _serving_flag = true;
}

void ComLayerClient::do_restore() {
  _serving_flag = false;
  kiv::task::RunLoopBase::get_current()->remove(_observer);
  _client_tcp_aptr.reset();
  _socket_aptr.reset();
}

void ComLayerClient::do_send(const kiv::vorl::DataMaster &message) { _client_tcp_aptr->send_tx(message); }

void ComLayerClient::reply(int result) {
  kiv::task::Event &event = kiv::task::Event::get("kiv::tessor::client::net::ComLayerClient::reply");
  event.push(result);
  _reply_port.send(event);
}

void ComLayerClient::process_request(kiv::task::Event &event) {
  switch (event.pop<EventType>()) {
  case EventType_SOCKET_CONNECT: {
    const auto address = event.pop<std::uint32_t>();
    const int port = event.pop<int>();
    reply(_socket_aptr->connect(address, port, SOCKET_TIMEOUT));
    break;
  }
  case EventType_SOCKET_DISCONNECT:
    _socket_aptr->disconnect(0);
    reply(0);
    break;
  case EventType_CLIENT_CONNECT: {
    const auto session = event.pop<std::string>();
    const auto user = event.pop<std::string>();
    const auto secret = event.pop<std::string>();
    _client_tcp_aptr->send_connection_request(session, user, secret);
    reply(0);
    break;
  }
  }
}

void ComLayerClient::process_client_tcp(ClientTcp::Event &event) {
  switch (event.type) {
  case ClientTcp::Event::Type_DATA:
    receive(event.data);
    break;
  case ClientTcp::Event::Type_DISCONNECTED:
    _disconnection_delegate.signal();
    break;
  case ClientTcp::Event::Type_INFO:
    if (event.length > INFO_MIN_LENGTH) {
      const KivTessorGui::CnxDlInfo info{event.received, event.length, event.counter};
      _info_delegate.const_param_ref_signal(info);
    }
    break;
  case ClientTcp::Event::Type_CNX_ACK:
  case ClientTcp::Event::Type_CNX_REFUSED:
  case ClientTcp::Event::Type_SIGN_ACK:
    break;
  }
}

} // namespace kiv::tessor::client::net
