#pragma once

#include "kiv/conc/AtomicInt.h"

#include <cstdint>

namespace kiv::task {

// One message received from a pipe port: a byte block shared by every copy
// and freed with the last one. Copies may live on different threads; one
// object is used by one thread at a time.
class IpcData {
public:
  IpcData() = default;
  // Takes ownership of data_ptr, a block from new std::uint8_t[]. A null
  // block or a zero size gives an empty message (a zero-size block is freed
  // at once, so that it never leaks).
  IpcData(const std::uint8_t *data_ptr, std::uint32_t data_size);
  IpcData(const IpcData &other);
  IpcData &operator=(const IpcData &other);
  virtual ~IpcData();

  // Null when empty.
  const std::uint8_t *data() const { return _data_ptr; }
  std::uint32_t size() const { return _data_size; }

private:
  void release() noexcept;

  const std::uint8_t *_data_ptr = nullptr;
  std::uint32_t _data_size = 0;
  kiv::conc::AtomicInt<long> *_count_ptr = nullptr; // copies sharing the block
};

} // namespace kiv::task
