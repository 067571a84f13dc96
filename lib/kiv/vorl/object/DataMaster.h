#pragma once

#include "kiv/mem/SharedPtr.h"
#include "kiv/task/IpcData.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kiv::vorl {

// Bytes that travel between a document, its client master and the pipes:
// a shared byte vector or a received pipe message, seen through an offset
// and a size. Copies share the bytes and may cross threads.
class DataMaster {
public:
  using Bytes = std::vector<std::uint8_t>;

  DataMaster() = default;
  DataMaster(const DataMaster &) = default;
  DataMaster &operator=(const DataMaster &) = default;
  virtual ~DataMaster() = default;

  void assign(const kiv::task::IpcData &ipc_data);
  void assign(const kiv::mem::SharedPtr<Bytes> &data_sptr);
  // Takes the vector over; data_aptr is left empty.
  void assign(std::unique_ptr<Bytes> &data_aptr);

  // First visible byte; null when empty.
  const std::uint8_t *data() const;
  std::uint32_t size() const { return _size; }
  bool empty() const { return _size == 0; }
  // The shared vector itself (null when the bytes come from a pipe).
  const kiv::mem::SharedPtr<Bytes> &use() const { return _data_sptr; }

  // A view of size bytes from offset inside the visible bytes, sharing them.
  // A range outside the visible bytes gives an empty view (logged).
  DataMaster subdata(std::uint32_t offset, std::uint32_t size) const;

  // Marks the buffer final; stops no operation of the data master.
  void lock() { _locked_flag = true; }
  void unlock() { _locked_flag = false; }
  bool is_locked() const { return _locked_flag; }

private:
  kiv::mem::SharedPtr<Bytes> _data_sptr;
  kiv::task::IpcData _ipc_data;
  bool _locked_flag = false;
  std::uint32_t _offset = 0;
  std::uint32_t _size = 0;
};

} // namespace kiv::vorl
