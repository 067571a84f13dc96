#include "kiv/task/IpcData.h"

#include "kiv/conc/AioAdd.h"
#include "kiv/conc/AtomicIntOp.h"

#include <new>

namespace kiv::task {

IpcData::IpcData(const std::uint8_t *data_ptr, std::uint32_t data_size) {
  if (data_ptr == nullptr) {
    return;
  }
  if (data_size == 0) {
    delete[] data_ptr;
    return;
  }
  try {
    _count_ptr = new kiv::conc::AtomicInt<long>(1);
  } catch (...) {
    delete[] data_ptr;
    throw;
  }
  _data_ptr = data_ptr;
  _data_size = data_size;
}

IpcData::IpcData(const IpcData &other)
    : _data_ptr(other._data_ptr), _data_size(other._data_size), _count_ptr(other._count_ptr) {
  if (_count_ptr != nullptr) {
    kiv::conc::AtomicIntOp_exec(*_count_ptr, kiv::conc::AioAdd<long>(1));
  }
}

IpcData &IpcData::operator=(const IpcData &other) {
  if (other._data_ptr != _data_ptr) {
    // Take the new reference first: other may be held only through this block.
    if (other._count_ptr != nullptr) {
      kiv::conc::AtomicIntOp_exec(*other._count_ptr, kiv::conc::AioAdd<long>(1));
    }
    release();
    _data_ptr = other._data_ptr;
    _data_size = other._data_size;
    _count_ptr = other._count_ptr;
  }
  return *this;
}

IpcData::~IpcData() { release(); }

void IpcData::release() noexcept {
  if (_count_ptr != nullptr) {
    if (kiv::conc::AtomicIntOp_exec_new(*_count_ptr, kiv::conc::AioAdd<long>(-1)) == 0) {
      delete[] _data_ptr;
      delete _count_ptr;
    }
  }
  _data_ptr = nullptr;
  _data_size = 0;
  _count_ptr = nullptr;
}

} // namespace kiv::task
