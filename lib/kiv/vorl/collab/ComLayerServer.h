#pragma once

#include <cstdint>
#include <string>

namespace kiv::vorl {

class ComLayerServerListener;

// The transport a document server talks through. Each send reaches the named
// client as one whole message; each whole message from a client reaches the
// bound listener's receive, and the end of a connection its
// notify_disconnected, both on the thread that owns the listener.
class ComLayerServer {
public:
  ComLayerServer() = default;
  virtual ~ComLayerServer() = default;
  ComLayerServer(const ComLayerServer &) = delete;
  ComLayerServer &operator=(const ComLayerServer &) = delete;

  // Once, by the listener's constructor; the listener outlives its use.
  void bind(ComLayerServerListener &listener) { do_bind(listener); }
  void send(const std::string &client, const std::uint8_t *data, std::uint32_t size) {
    do_send(client, data, size);
  }
  // To every connected client.
  void broadcast(const std::uint8_t *data, std::uint32_t size) { do_broadcast(data, size); }
  // To every connected client but except_client.
  void broadcast(const std::string &except_client, const std::uint8_t *data, std::uint32_t size) {
    do_broadcast(except_client, data, size);
  }
  // Delivers the messages that have arrived on the calling thread; the
  // number delivered. A transport that delivers from its own thread returns 0.
  int receive() { return do_receive(); }
  // The document changed: a transport that stores it may write it now.
  void notify_document_need_flush() { do_notify_document_need_flush(); }

protected:
  virtual void do_bind(ComLayerServerListener &listener) = 0;
  virtual void do_send(const std::string &client, const std::uint8_t *data, std::uint32_t size) = 0;
  virtual void do_broadcast(const std::uint8_t *data, std::uint32_t size) = 0;
  virtual void do_broadcast(const std::string &except_client, const std::uint8_t *data, std::uint32_t size) = 0;
  virtual int do_receive() { return 0; }
  virtual void do_notify_document_need_flush() {}
};

} // namespace kiv::vorl
