#include "kiv/vorl/collab/ComLayerClientBase.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/ThreadMgr.h"
#include "kiv/task/Event.h"
#include "kiv/task/RunLoopManager.h"
#include "kiv/vorl/collab/ComLayerClientListener.h"
#include "kiv/vorl/object/DataMaster.h"
#include "kiv/vorl/object/Err.h"

#include <memory>

namespace kiv::vorl {

namespace {
using SyncSptr = std::shared_ptr<kiv::sys::ThreadSync>;
}

ComLayerClientBase::ComLayerClientBase() { _observer.bind_process<ComLayerClientBase, &ComLayerClientBase::process>(*this); }

ComLayerClientBase::~ComLayerClientBase() {
  if (_started_flag) {
    KIV_LOG_ERR("ComLayerClientBase::~ComLayerClientBase(): The layer was not stopped by its owner.");
    _derived_gone_flag = true;
    stop();
  }
}

int ComLayerClientBase::run() {
  if (_started_flag.exchange(true)) {
    KIV_LOG(kiv::odbg::Debugger::Level_WARNING, "ComLayerClientBase::run(): Already running.");
    return 0;
  }
  if (kiv::sys::ThreadBase::run() != 0 || _start_sync.wait(THREAD_TIMEOUT)) {
    KIV_LOG_ERR("ComLayerClientBase::run(): The layer's thread did not start.");
    return Err_COM_DISCONNECTED;
  }
  return 0;
}

void ComLayerClientBase::stop() {
  if (!_started_flag.exchange(false)) {
    return;
  }
  _run_loop.stop();
  if (!wait_for_death(THREAD_TIMEOUT)) {
    KIV_LOG_ERR("ComLayerClientBase::stop(): The layer's thread did not end.");
  }
}

void ComLayerClientBase::receive(const DataMaster &message) {
  kiv::task::Event &event = kiv::task::Event::get("kiv::vorl::ComLayerClientBase::receive");
  event.push(EventType_RECEIVE);
  event.push(message);
  post(event);
}

void ComLayerClientBase::do_bind(ComLayerClientListener &listener) {
  kiv::task::Event &event = kiv::task::Event::get("kiv::vorl::ComLayerClientBase::bind");
  event.push(EventType_BIND);
  event.push(&listener);
  post(event);
}

void ComLayerClientBase::do_unbind() {
  // The listener may be destroyed right after this returns, so the layer
  // must be done with it: wait until the thread has taken the request.
  if (!_serving_flag || kiv::sys::ThreadMgr::get_current_thread_id() == _thread_id) {
    _listener_ptr = nullptr;
    return;
  }
  const SyncSptr sync_sptr = std::make_shared<kiv::sys::ThreadSync>();
  kiv::task::Event &event = kiv::task::Event::get("kiv::vorl::ComLayerClientBase::unbind");
  event.push(EventType_UNBIND);
  event.push(sync_sptr);
  post(event);
  if (sync_sptr->wait(THREAD_TIMEOUT)) {
    KIV_LOG_ERR("ComLayerClientBase::unbind(): The layer's thread did not take the request.");
  }
}

void ComLayerClientBase::do_request_connect() {
  kiv::task::Event &event = kiv::task::Event::get("kiv::vorl::ComLayerClientBase::connect");
  event.push(EventType_CONNECT);
  post(event);
}

void ComLayerClientBase::do_request_disconnect() {
  kiv::task::Event &event = kiv::task::Event::get("kiv::vorl::ComLayerClientBase::disconnect");
  event.push(EventType_DISCONNECT);
  post(event);
}

void ComLayerClientBase::do_request_send(const DataMaster &message) {
  kiv::task::Event &event = kiv::task::Event::get("kiv::vorl::ComLayerClientBase::send");
  event.push(EventType_SEND);
  event.push(message);
  post(event);
}

void ComLayerClientBase::do_run() {
  _thread_id = kiv::sys::ThreadMgr::get_current_thread_id();
  kiv::task::RunLoopManager::use_instance().push_current(_run_loop);
  do_init();
  do_notify_running();
  _run_loop.add(_observer);
  _serving_flag = true;
  _start_sync.signal(1);
  while (_run_loop.run()) {
  }
  _serving_flag = false;
  _run_loop.remove(_observer);
  if (!_derived_gone_flag) {
    do_notify_exiting();
    do_restore();
  }
  kiv::task::RunLoopManager::use_instance().pop_current(_run_loop);
  _run_loop.release();
  _listener_ptr = nullptr;
}

void ComLayerClientBase::post(kiv::task::Event &event) {
  // An observer that is not attached gives the event back to the pool: a
  // request before run or after stop is dropped.
  _observer.send(event);
}

void ComLayerClientBase::process(kiv::task::Event &event) {
  switch (event.pop<EventType>()) {
  case EventType_BIND:
    _listener_ptr = event.pop<ComLayerClientListener *>();
    break;
  case EventType_UNBIND: {
    _listener_ptr = nullptr;
    const SyncSptr sync_sptr = event.pop<SyncSptr>();
    sync_sptr->signal(1);
    break;
  }
  case EventType_CONNECT:
    process_connect();
    break;
  case EventType_DISCONNECT:
    process_disconnect();
    break;
  case EventType_SEND:
    if (_connected_flag) {
      do_send(event.pop<DataMaster>());
    }
    break;
  case EventType_RECEIVE:
    if (_connected_flag && _listener_ptr != nullptr) {
      _listener_ptr->receive(event.pop<DataMaster>());
    }
    break;
  }
}

void ComLayerClientBase::process_connect() {
  if (_connected_flag) {
    KIV_LOG(kiv::odbg::Debugger::Level_WARNING, "Already connected");
    return;
  }
  if (_listener_ptr != nullptr) {
    _listener_ptr->notify_connecting();
  }
  if (do_connect() != 0) {
    if (_listener_ptr != nullptr) {
      _listener_ptr->notify_disconnected();
    }
    return;
  }
  _connected_flag = true;
  if (_listener_ptr != nullptr) {
    _listener_ptr->notify_connected();
  }
}

void ComLayerClientBase::process_disconnect() {
  if (_connected_flag) {
    do_disconnect();
    _connected_flag = false;
  } else {
    KIV_LOG(kiv::odbg::Debugger::Level_WARNING, "Already disconnected");
  }
  if (_listener_ptr != nullptr) {
    _listener_ptr->notify_disconnected();
  }
}

} // namespace kiv::vorl
