#pragma once

namespace kiv::vorl {

class DataMaster;

// What a client communication layer reports to the one listener bound to
// it. Called on the layer's own thread, one call at a time.
class ComLayerClientListener {
public:
  ComLayerClientListener() = default;
  virtual ~ComLayerClientListener() = default;
  ComLayerClientListener(const ComLayerClientListener &) = delete;
  ComLayerClientListener &operator=(const ComLayerClientListener &) = delete;

  // One whole message from the server.
  void receive(const DataMaster &message) { do_receive(message); }
  void notify_connecting() { do_notify_connecting(); }
  void notify_connected() { do_notify_connected(); }
  // Also the answer to a connect that failed and to every disconnect.
  void notify_disconnected() { do_notify_disconnected(); }

protected:
  virtual void do_receive(const DataMaster &message) = 0;
  virtual void do_notify_connecting() = 0;
  virtual void do_notify_connected() = 0;
  virtual void do_notify_disconnected() = 0;
};

} // namespace kiv::vorl
