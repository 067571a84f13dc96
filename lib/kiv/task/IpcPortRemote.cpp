#include "kiv/task/IpcPortRemote.h"

#include "kiv/task/IpcPortRemoteImpl.h"

namespace kiv::task {

IpcPortRemote::IpcPortRemote(const std::string &name) : _impl_aptr(std::make_unique<IpcPortRemoteImpl>(name)) {}

IpcPortRemote::~IpcPortRemote() = default;

bool IpcPortRemote::send(const void *data_ptr, std::size_t size) { return _impl_aptr->send(data_ptr, size); }

} // namespace kiv::task
