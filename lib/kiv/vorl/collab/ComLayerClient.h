#pragma once

namespace kiv::vorl {

class ComLayerClientListener;
class DataMaster;

// A client's link to the collaboration server, one whole message at a time.
// Requests only queue work for the layer; what happens is reported to the
// bound listener (ComLayerClientListener). Any thread.
class ComLayerClient {
public:
  ComLayerClient() = default;
  virtual ~ComLayerClient() = default;
  ComLayerClient(const ComLayerClient &) = delete;
  ComLayerClient &operator=(const ComLayerClient &) = delete;

  // Replaces the listener; unbind forgets it. Once unbind has returned, the
  // layer no longer calls the old listener.
  void bind(ComLayerClientListener &listener) { do_bind(listener); }
  void unbind() { do_unbind(); }
  // Answered by the listener's notify_connected or notify_disconnected.
  void connect() { do_request_connect(); }
  // Answered by the listener's notify_disconnected.
  void disconnect() { do_request_disconnect(); }
  // Dropped while not connected.
  void send(const DataMaster &message) { do_request_send(message); }

protected:
  virtual void do_bind(ComLayerClientListener &listener) = 0;
  virtual void do_unbind() = 0;
  virtual void do_request_connect() = 0;
  virtual void do_request_disconnect() = 0;
  virtual void do_request_send(const DataMaster &message) = 0;
};

} // namespace kiv::vorl
