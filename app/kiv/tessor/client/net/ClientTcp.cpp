#include "kiv/tessor/client/net/ClientTcp.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/TimerReliable.h"
#include "kiv/task/Event.h"
#include "kiv/task/RunLoopManager.h"
#include "kiv/tessor/client/net/SocketTcp.h"
#include "kiv/vorl/object/ClassDescManager.h"

namespace kiv::tessor::client::net {

namespace {
constexpr int LEVEL_INFO = kiv::odbg::Debugger::Level_INFO;

double now_s() { return kiv::sys::TimerReliable::use_instance().get(); }
} // namespace

ClientTcp::ClientTcp(SocketTcp &socket) : _socket(socket) {
  _socket.bind_process<ClientTcp, &ClientTcp::process_socket_tcp_event>(*this);
  _iff_input.bind<ClientTcp, &ClientTcp::process_iff_input_event>(*this);
  _observer.bind_process<ClientTcp, &ClientTcp::process>(*this);
  _timer.bind_process<ClientTcp, &ClientTcp::send_ping>(*this);
  _timer.set_periodic(PING_PERIOD);
  _last_send_s = now_s();
}

ClientTcp::~ClientTcp() {
  stop();
  KIV_LOG(LEVEL_INFO, "ClientTcp::dtor");
  _socket.unbind_process();
}

void ClientTcp::run() {
  if (_running_flag) {
    return;
  }
  kiv::sys::ThreadBase::run();
  _sync.wait(-1);
  _running_flag = true;
}

void ClientTcp::stop() {
  if (!_running_flag) {
    return;
  }
  _run_loop.stop();
  wait_for_death(-1);
  _running_flag = false;
}

void ClientTcp::send_connection_request(const std::string &session, const std::string &user,
                                        const std::string &secret) {
  KIV_LOG(LEVEL_INFO, "cxrq: session \"%1%\", user \"%2%\"", session.c_str(), user.c_str());
  kiv::task::Event &event = kiv::task::Event::get("kiv::tessor::client::net::ClientTcp::send_connection_request");
  event.push(EventType_SEND_CNX_REQ);
  event.push(session);
  event.push(user);
  event.push(secret);
  // The version in force now, not when the link thread gets to it.
  event.push(kiv::vorl::ClassDescManager::use_instance().get_format_version());
  _observer.send(event);
}

void ClientTcp::send_tx(const kiv::vorl::DataMaster &data) {
  kiv::task::Event &event = kiv::task::Event::get("kiv::tessor::client::net::ClientTcp::send_tx");
  event.push(EventType_SEND_TX);
  event.push(data);
  _observer.send(event);
}

void ClientTcp::do_run() {
  kiv::task::RunLoopManager::use_instance().push_current(_run_loop);
  _run_loop.add(_observer);
  _run_loop.add(_timer);
  _sync.signal(1);
  while (_run_loop.run()) {
  }
  _run_loop.remove(_timer);
  _run_loop.remove(_observer);
  kiv::task::RunLoopManager::use_instance().pop_current(_run_loop);
  _run_loop.release();
}

void ClientTcp::process(kiv::task::Event &event) {
  switch (event.pop<EventType>()) {
  case EventType_SEND_CNX_REQ: {
    const std::string session = event.pop<std::string>();
    const std::string user = event.pop<std::string>();
    const std::string secret = event.pop<std::string>();
    const std::string version = event.pop<std::string>();
    const std::string service = SERVICE_NAME;
    IffOutputRope rope(Fcc_CNX_REQ);
    rope.push_no_copy(Fcc_SERVICE, service);
    rope.push_no_copy(Fcc_VERSION, version);
    rope.push_no_copy(Fcc_SESSION, session);
    rope.push_no_copy(Fcc_USERNAME, user);
    rope.push_no_copy(Fcc_SECRET, secret);
    send(rope);
    _cnx_req_sent_flag = true;
    break;
  }
  case EventType_SEND_TX: {
    const kiv::vorl::DataMaster data = event.pop<kiv::vorl::DataMaster>();
    IffOutputRope rope(Fcc_TX);
    rope.push_no_copy(Fcc_DATA, data.data(), data.size());
    send(rope);
    break;
  }
  }
}

void ClientTcp::send(IffOutputRope &rope) {
  std::uint8_t prefix_arr[4];
  IffInput::write_word(prefix_arr, rope.get_size());
  _socket.send(prefix_arr, 4);
  rope.bind<ClientTcp, &ClientTcp::process_rope_output>(*this);
  rope.send();
  _last_send_s = now_s();
}

void ClientTcp::process_rope_output(IffOutputRope::Event &event) { _socket.send(event.data_ptr, event.size); }

void ClientTcp::send_ping() {
  const double now = now_s();
  if (!is_ping_due(now, _last_send_s)) {
    return;
  }
  if (!_cnx_req_sent_flag) {
    KIV_LOG(LEVEL_INFO, "ClientTcp::send_ping dropped");
    return;
  }
  _socket.send(_ping_arr.data(), std::uint32_t(_ping_arr.size()));
  _last_send_s = now;
}

void ClientTcp::process_socket_tcp_event(kiv::task::Event &event) {
  switch (event.pop<SocketTcp::EventType>()) {
  case SocketTcp::EventType_PACKET: {
    const SocketTcp::Bytes bytes = event.pop<SocketTcp::Bytes>();
    _iff_input.feed(bytes.data(), std::uint32_t(bytes.size()));
    break;
  }
  case SocketTcp::EventType_DISCONNECTED: {
    Event out{Event::Type_DISCONNECTED, {}, 0, 0, 0};
    emit(out);
    break;
  }
  }
}

void ClientTcp::process_iff_input_event(IffInput::Event &event) {
  switch (event.type) {
  case IffInput::Event::Type_START: {
    Event info{Event::Type_INFO, {}, event.length, event.length, event.counter};
    emit(info);
    _top_id = event.id;
    _data = kiv::vorl::DataMaster();
    _iff_input.process_enter();
    break;
  }
  case IffInput::Event::Type_CHUNK:
    if (event.id == Fcc_DATA) {
      _data = event.content;
      _iff_input.process_iterate();
    }
    break;
  case IffInput::Event::Type_END: {
    Event out{Event::Type_DATA, {}, 0, 0, 0};
    if (_top_id == Fcc_CNX_ACK) {
      out.type = Event::Type_CNX_ACK;
    } else if (_top_id == Fcc_CNX_REFUSED) {
      out.type = Event::Type_CNX_REFUSED;
    } else if (_top_id == Fcc_TX) {
      out.data = _data;
    } else {
      break;
    }
    _data = kiv::vorl::DataMaster();
    emit(out);
    break;
  }
  case IffInput::Event::Type_INFO: {
    Event info{Event::Type_INFO, {}, event.count, event.length, event.counter};
    emit(info);
    break;
  }
  case IffInput::Event::Type_ERROR:
    // The stream cannot be followed any more: the link is lost.
    _data = kiv::vorl::DataMaster();
    _socket.disconnect(-1);
    break;
  }
}

} // namespace kiv::tessor::client::net
