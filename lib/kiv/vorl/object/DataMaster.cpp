#include "kiv/vorl/object/DataMaster.h"

#include "kiv/odbg/Log.h"

namespace kiv::vorl {

void DataMaster::assign(const kiv::task::IpcData &ipc_data) {
  _data_sptr.destroy();
  _ipc_data = ipc_data;
  _offset = 0;
  _size = ipc_data.size();
}

void DataMaster::assign(const kiv::mem::SharedPtr<Bytes> &data_sptr) {
  _data_sptr = data_sptr;
  _ipc_data = kiv::task::IpcData();
  _offset = 0;
  _size = data_sptr.get() != nullptr ? static_cast<std::uint32_t>(data_sptr->size()) : 0;
}

void DataMaster::assign(std::unique_ptr<Bytes> &data_aptr) {
  assign(kiv::mem::SharedPtr<Bytes>(data_aptr.release()));
}

const std::uint8_t *DataMaster::data() const {
  if (_size == 0) {
    return nullptr;
  }
  if (_data_sptr.get() != nullptr) {
    return _data_sptr->data() + _offset;
  }
  if (_ipc_data.data() != nullptr) {
    return _ipc_data.data() + _offset;
  }
  return nullptr;
}

DataMaster DataMaster::subdata(std::uint32_t offset, std::uint32_t size) const {
  DataMaster sub(*this);
  // Computed in 64 bits, so that a huge offset or size cannot wrap past the check.
  if (static_cast<std::uint64_t>(offset) + size > _size) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR,
            "DataMaster::subdata(): Range %1% + %2% lies outside the %3% visible bytes.", offset, size, _size);
    sub._offset = 0;
    sub._size = 0;
    return sub;
  }
  sub._offset = _offset + offset;
  sub._size = size;
  return sub;
}

} // namespace kiv::vorl
