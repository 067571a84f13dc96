#pragma once

// Helpers of the client master slot tests: a client transport that plays a
// small server, a raw guest end of the mirror pipe that records what the host
// sends, and the guest program as a child process. The pipe sockets' private
// folder is kiv::test::RuntimeDir.

#include "ClientTestKit.h"
#include "kiv/task/IpcData.h"
#include "kiv/task/IpcPortBiDir.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/collab/ComLayerClient.h"
#include "kiv/vorl/collab/ComLayerClientListener.h"
#include "kiv/vorl/collab/ComLayerMsg.h"
#include "kiv/vorl/object/DataMaster.h"
#include "kiv/vorl/collab/private/StdCtlMsg.h"
#include "test_support/RuntimeDir.h"
#include "test_support/Wait.h"

#include <zlib.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace kiv::vorl::test {

using Bytes = std::vector<std::uint8_t>;

// The client transport of the tests, standing in for the network: connect
// and disconnect are answered at once; every message to the server is kept.
// With serving on it also answers as a server would: the greeting gets the
// user id and the document, each transaction an acknowledgement with the
// next revision. Answers are given on the sending thread (the master's).
class LoopbackLayer : public ComLayerClient {
public:
  LoopbackLayer(std::string user_name, std::uint32_t user_id, Bytes document, bool serve_flag)
      : _user_name(std::move(user_name)), _user_id(user_id), _document(std::move(document)),
        _serve_flag(serve_flag) {}

  std::vector<Bytes> sent() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _sent;
  }
  // The transactions sent to the server: their ids.
  std::vector<std::int64_t> tx_ids() const {
    std::vector<std::int64_t> ids;
    for (const Bytes &msg : sent()) {
      if (!msg.empty() && msg[0] == ComLayerMsgType_CS_TX) {
        kiv::util::BinaryStreamInput in(msg.data() + 1, static_cast<std::uint32_t>(msg.size() - 1));
        com_layer_msg::CsTx tx;
        com_layer_msg::decode(in, tx);
        ids.push_back(tx._tx_id);
      }
    }
    return ids;
  }
  std::int64_t get_rev_id() const { return _rev_id; }

protected:
  void do_bind(ComLayerClientListener &listener) override { _listener_ptr = &listener; }
  void do_unbind() override { _listener_ptr = nullptr; }
  void do_request_connect() override {
    if (_listener_ptr != nullptr) {
      _listener_ptr->notify_connecting();
      _listener_ptr->notify_connected();
    }
  }
  void do_request_disconnect() override {
    if (_listener_ptr != nullptr) {
      _listener_ptr->notify_disconnected();
    }
  }
  void do_request_send(const DataMaster &message) override {
    const Bytes msg(message.data(), message.data() + message.size());
    {
      std::lock_guard<std::mutex> lock(_mutex);
      _sent.push_back(msg);
    }
    if (!_serve_flag || _listener_ptr == nullptr || msg.empty()) {
      return;
    }
    kiv::util::BinaryStreamInput in(msg.data() + 1, static_cast<std::uint32_t>(msg.size() - 1));
    if (msg[0] == ComLayerMsgType_CS_TX) {
      com_layer_msg::CsTx tx;
      com_layer_msg::decode(in, tx);
      _listener_ptr->receive(data_of(com_layer_msg::encode(com_layer_msg::ScTxAck{tx._tx_id, ++_rev_id})));
    } else if (msg[0] == ComLayerMsgType_CS_CTL) {
      com_layer_msg::CsCtl ctl;
      com_layer_msg::decode(in, ctl);
      if (ctl._ctl_type != StdCtlMsg_HELLO) {
        return;
      }
      _listener_ptr->receive(data_of(ctl_msg(StdCtlMsg_SET_USER_ID, bytes_of(user_id_msg(_user_name, _user_id)))));
      _listener_ptr->receive(data_of(ctl_msg(StdCtlMsg_SET_DOC, _document)));
    }
  }

private:
  static Bytes ctl_msg(std::uint32_t type, const Bytes &payload) {
    return com_layer_msg::encode(com_layer_msg::ScCtl{type, payload});
  }

  const std::string _user_name;
  const std::uint32_t _user_id;
  const Bytes _document;
  const bool _serve_flag;
  ComLayerClientListener *_listener_ptr = nullptr;
  mutable std::mutex _mutex;
  std::vector<Bytes> _sent;
  std::atomic<std::int64_t> _rev_id{0};
};

// The guest end of a mirror pipe in the test process: keeps every message
// the host sends and answers the lifecycle ones with the guest's state reply
// (while replying is on). before_reply, when set, may send first.
class RawGuest {
public:
  explicit RawGuest(const std::string &name) : _port(name, false) {
    _thread = std::thread([this] { body(); });
  }
  ~RawGuest() {
    _port.close();
    _thread.join();
  }
  RawGuest(const RawGuest &) = delete;
  RawGuest &operator=(const RawGuest &) = delete;

  std::vector<Bytes> received() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _received;
  }
  std::size_t count() const { return received().size(); }
  bool wait_count(std::size_t n) {
    return kiv::test::wait_until([&] { return count() >= n; });
  }
  bool send(const Bytes &msg) { return _port.send(msg.data(), msg.size()); }

  std::atomic<bool> _reply_flag{true};
  // Messages sent before the reply to DISCONNECTED (type 4).
  std::vector<Bytes> _before_disconnect_reply;

private:
  void body() {
    for (;;) {
      kiv::task::IpcData data;
      const auto reply = _port.recv(data, 0);
      if (reply == kiv::task::IpcPortBiDir::Reply_CONNECTION_CLOSED) {
        return;
      }
      if (reply != kiv::task::IpcPortBiDir::Reply_DATA_AVAILABLE || data.size() == 0) {
        continue;
      }
      const Bytes msg(data.data(), data.data() + data.size());
      {
        std::lock_guard<std::mutex> lock(_mutex);
        _received.push_back(msg);
      }
      if (!_reply_flag) {
        continue;
      }
      // INIT, RESTORE, CONNECTED, DISCONNECTED → INITED, CTORED, CONNECTED, INITED.
      static const int state_reply[] = {1, 0, -1, 2, 1};
      if (msg.size() == 1 && msg[0] <= 4 && state_reply[msg[0]] >= 0) {
        if (msg[0] == 4) {
          for (const Bytes &early : _before_disconnect_reply) {
            send(early);
          }
        }
        send(Bytes{static_cast<std::uint8_t>(state_reply[msg[0]])});
      }
    }
  }

  kiv::task::IpcPortBiDir _port;
  mutable std::mutex _mutex;
  std::vector<Bytes> _received;
  std::thread _thread;
};

// The host's wait for the guest's end of the pipe, bounded: a guest that
// never comes closes the port (so that the wait ends) and returns false.
inline bool wait_hand_shake_for(kiv::task::IpcPortBiDir &port, std::chrono::seconds limit = std::chrono::seconds(20)) {
  std::promise<void> done;
  std::future<void> done_future = done.get_future();
  std::thread waiter([&] {
    port.wait_hand_shake();
    done.set_value();
  });
  const bool ok_flag = done_future.wait_for(limit) == std::future_status::ready;
  if (!ok_flag) {
    port.close();
  }
  waiter.join();
  return ok_flag;
}

// A child process (posix_spawn, no shell); killed with SIGKILL and reaped
// by kill() or on destruction.
class ChildProcess {
public:
  explicit ChildProcess(std::vector<std::string> args) {
    std::vector<char *> argv;
    for (std::string &arg : args) {
      argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    if (posix_spawn(&_pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
      _pid = -1;
    }
  }
  ~ChildProcess() { kill(); }
  ChildProcess(const ChildProcess &) = delete;
  ChildProcess &operator=(const ChildProcess &) = delete;

  bool started() const { return _pid > 0; }
  // Freezes the process (SIGSTOP): it neither reads nor answers.
  void stop() {
    if (_pid > 0) {
      ::kill(_pid, SIGSTOP);
    }
  }
  void kill() {
    if (_pid > 0) {
      ::kill(_pid, SIGKILL);
      waitpid(_pid, nullptr, 0);
      _pid = -1;
    }
  }

private:
  pid_t _pid = -1;
};

// The text of a document in either form, "zlib" wrapper taken off; empty
// when it does not inflate.
inline std::string document_text(const std::string &doc) {
  if (doc.size() < 8 || doc.compare(0, 4, "zlib") != 0) {
    return doc;
  }
  const auto *p = reinterpret_cast<const std::uint8_t *>(doc.data());
  const uLongf declared = (uLongf{p[4]} << 24) | (uLongf{p[5]} << 16) | (uLongf{p[6]} << 8) | uLongf{p[7]};
  std::string text(declared, '\0');
  uLongf len = declared;
  if (uncompress(reinterpret_cast<Bytef *>(text.data()), &len, p + 8, static_cast<uLong>(doc.size() - 8)) != Z_OK ||
      len != declared) {
    return {};
  }
  return text;
}

// The object records of a document: its text before "xref".
inline std::string records_of(const std::string &doc) {
  const std::string text = document_text(doc);
  return text.substr(0, text.find("xref"));
}

} // namespace kiv::vorl::test
