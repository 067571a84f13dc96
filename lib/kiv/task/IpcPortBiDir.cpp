#include "kiv/task/IpcPortBiDir.h"

#include "kiv/odbg/Log.h"
#include "kiv/task/IpcPortLocal.h"
#include "kiv/task/IpcPortRemote.h"

namespace kiv::task {

namespace {

using kiv::odbg::Debugger;

const char *side_name(bool host_flag) { return host_flag ? "host" : "guest"; }

} // namespace

IpcPortBiDir::IpcPortBiDir(const std::string &name, bool host_flag) : _host_flag(host_flag), _name(name) {
  if (_host_flag) {
    KIV_LOG(Debugger::Level_INFO, "Creating Bidir host %1%", _name.c_str());
    _port_local_aptr = std::make_unique<IpcPortLocal>(_name + ".host", true);
  } else {
    KIV_LOG(Debugger::Level_INFO, "Creating Bidir guest %1%", _name.c_str());
    _port_local_aptr = std::make_unique<IpcPortLocal>(_name + ".guest", true);
    _port_remote_aptr = std::make_unique<IpcPortRemote>(_name + ".host");
    KIV_LOG(Debugger::Level_INFO, "  hand shaking");
    _port_remote_aptr->hand_shake();
  }
}

IpcPortBiDir::~IpcPortBiDir() {
  try {
    KIV_LOG(Debugger::Level_INFO, "Releasing Bidir %1% %2%", side_name(_host_flag), _name.c_str());
  } catch (...) {
  }
  _port_remote_aptr.reset();
  _port_local_aptr.reset();
}

void IpcPortBiDir::wait_hand_shake() {
  _port_remote_aptr.reset();
  KIV_LOG(Debugger::Level_INFO, "Waiting Bidir hand shake %1%", _name.c_str());
  _port_local_aptr->wait_connect(0);
  // Closed while waiting: there is no peer to open.
  if (_port_local_aptr->is_closed()) {
    return;
  }
  // The peer created its pipe before connecting to ours, so it exists.
  _port_remote_aptr = std::make_unique<IpcPortRemote>(_name + (_host_flag ? ".guest" : ".host"));
  _port_remote_aptr->hand_shake();
}

bool IpcPortBiDir::send(const void *data_ptr, std::size_t size) {
  const bool ok_flag = (_port_remote_aptr != nullptr) && _port_remote_aptr->send(data_ptr, size);
  if (!ok_flag && _log_flag) {
    _log_flag = false;
    KIV_LOG(Debugger::Level_ERROR, "Bidir %1% %2% send (MSG) failed (logged once)", side_name(_host_flag),
            _name.c_str());
  }
  return ok_flag;
}

IpcPortBiDir::Reply IpcPortBiDir::recv(IpcData &data, double timeout) {
  if (_port_local_aptr->recv(data, timeout)) {
    return Reply_DATA_AVAILABLE;
  }
  return _port_local_aptr->is_closed() ? Reply_CONNECTION_CLOSED : Reply_TIME_OUT;
}

void IpcPortBiDir::close() { _port_local_aptr->close(); }

} // namespace kiv::task
