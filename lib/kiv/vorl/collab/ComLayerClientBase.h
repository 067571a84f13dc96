#pragma once

#include "kiv/sys/ThreadBase.h"
#include "kiv/sys/ThreadMgr.h"
#include "kiv/sys/ThreadSync.h"
#include "kiv/task/Observer.h"
#include "kiv/task/RunLoop.h"
#include "kiv/vorl/collab/ComLayerClient.h"

#include <atomic>

namespace kiv::task {
class Event;
}

namespace kiv::vorl {

// The threaded half of a client communication layer: its own thread and
// run loop serialise bind, connect, disconnect, send and receive, and call
// the listener there; the transport is the derived layer's (do_init to
// do_notify_running, all called on the layer's thread).
//
// Owner's sequence: construct, run, bind/connect/... from any thread, stop,
// destroy. A message sent or received while not connected is dropped.
class ComLayerClientBase : public ComLayerClient, protected kiv::sys::ThreadBase {
public:
  enum EventType : int {
    EventType_BIND = 0,       // the listener pointer follows
    EventType_UNBIND = 1,     // a shared ThreadSync to signal when done follows
    EventType_CONNECT = 2,
    EventType_DISCONNECT = 3,
    EventType_SEND = 4,       // the message follows
    EventType_RECEIVE = 5,    // the message follows
  };

  // How long run, stop and unbind wait for the layer's thread, in seconds.
  static constexpr double THREAD_TIMEOUT = 10.0;

  ComLayerClientBase();
  // The derived layer calls stop in its own destructor: by the time this one
  // runs, the transport operations are gone.
  ~ComLayerClientBase() override;

  // Starts the thread and waits until its run loop serves events. 0, or
  // Err_COM_DISCONNECTED when the thread did not come up (logged).
  int run();
  // Stops the run loop and waits for the thread's end. Before destruction,
  // and not from the layer's own thread.
  void stop();

  // How the derived layer hands over a message from the server; any thread.
  void receive(const DataMaster &message);

  // Only the layer's thread; true between a successful connect and the
  // next disconnect.
  bool is_connected() const { return _connected_flag; }

protected:
  // The transport, on the layer's thread.
  virtual void do_init() = 0;
  virtual void do_restore() = 0;
  // 0 when the link is up.
  virtual int do_connect() = 0;
  virtual void do_disconnect() = 0;
  virtual void do_send(const DataMaster &message) = 0;
  virtual void do_notify_exiting() = 0;
  virtual void do_notify_running() = 0;

  void do_bind(ComLayerClientListener &listener) final;
  void do_unbind() final;
  void do_request_connect() final;
  void do_request_disconnect() final;
  void do_request_send(const DataMaster &message) final;

  void do_run() final;

private:
  void post(kiv::task::Event &event);
  void process(kiv::task::Event &event);
  void process_connect();
  void process_disconnect();

  kiv::task::RunLoop _run_loop;
  kiv::sys::ThreadSync _start_sync;
  kiv::task::Observer _observer{"kiv.vorl.ComLayerClientBase"};
  ComLayerClientListener *_listener_ptr = nullptr; // the layer's thread only
  bool _connected_flag = false;                    // the layer's thread only
  // The loop serves the observer: posted events will be handled.
  std::atomic<bool> _serving_flag{false};
  std::atomic<bool> _started_flag{false};
  std::atomic<kiv::sys::ThreadMgr::IdType> _thread_id{0};
  // Set by the destructor: the derived layer is gone, its operations too.
  std::atomic<bool> _derived_gone_flag{false};
};

} // namespace kiv::vorl
