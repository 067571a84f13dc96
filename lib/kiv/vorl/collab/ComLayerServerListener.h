#pragma once

#include <string>

namespace kiv::util {
class BinaryStreamInput;
}

namespace kiv::vorl {

// What a server transport delivers to: each whole message a client sent, and
// the end of a client's connection. A client is named by the transport's name
// for its connection. Called on the thread that owns the listener.
class ComLayerServerListener {
public:
  ComLayerServerListener() = default;
  virtual ~ComLayerServerListener() = default;
  ComLayerServerListener(const ComLayerServerListener &) = delete;
  ComLayerServerListener &operator=(const ComLayerServerListener &) = delete;

  // 0, or a negative code when the message was refused (see the listener).
  int receive(const std::string &client, kiv::util::BinaryStreamInput &message) {
    return do_receive(client, message);
  }
  void notify_disconnected(const std::string &client) { do_notify_disconnected(client); }

protected:
  virtual int do_receive(const std::string &client, kiv::util::BinaryStreamInput &message) = 0;
  virtual void do_notify_disconnected(const std::string &client) = 0;
};

} // namespace kiv::vorl
