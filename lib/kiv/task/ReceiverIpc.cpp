#include "kiv/task/ReceiverIpc.h"

#include "kiv/task/IpcData.h"

namespace kiv::task {

ReceiverIpc::ReceiverIpc(const std::string &name) : _port_local(name, true) {}

void ReceiverIpc::receive(std::string &text) {
  IpcData data;
  if (_port_local.recv(data, 0) && data.size() > 0) {
    text.assign(reinterpret_cast<const char *>(data.data()), data.size());
  } else {
    text.clear();
  }
}

} // namespace kiv::task
