#pragma once

// A batch of deferred calls recorded on the GUI thread and run later on the
// video thread. Each atom is a procedure, the object it acts on and a copy of
// its argument bytes, laid one after the other in one byte buffer:
//   offset  0: procedure address        (64-bit)
//   offset  8: release procedure or 0   (64-bit)
//   offset 16: object pointer           (64-bit)
//   offset 24: payload size N           (unsigned 32-bit, little-endian)
//   offset 28: N payload bytes
// Raw addresses: the buffer never leaves the process run that made it.
//
// An atom that must not be lost (a first initialisation, a deletion) names
// its own procedure as release procedure, so that it runs even when its
// transaction is dropped.
//
// Owning payloads (strings, shared pointers...) never travel byte-wise: they
// travel as the address of a heap object, taken out and deleted once by the
// procedure, or by the release procedure when the transaction is dropped.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace kiv::zark {

class Transaction {
public:
  using Proc = void (*)(void *obj_ptr, uint32_t size, const void *data_ptr);
  // Called instead of the procedure when the atom is dropped unrun: frees
  // what the payload owns, or applies what must not be lost.
  using ReleaseProc = Proc;

  static constexpr size_t HEADER_SIZE = 8 + 8 + 8 + 4;

  Transaction() = default;
  // Atoms still held are released, never run.
  virtual ~Transaction();
  // A copy would release the same payloads twice; assignment hands a
  // recorded batch over (the source is cleared by its owner afterwards).
  Transaction(const Transaction &other) = delete;
  Transaction &operator=(const Transaction &other);

  // Exchanges the recorded atoms (and capacities) with another transaction.
  void swap(Transaction &other) noexcept { _data.swap(other._data); }

  void push(Proc proc, void *obj_ptr, uint32_t size, const void *data_ptr, ReleaseProc release_proc = nullptr);
  // Records value as a heap object whose address is the 8-byte payload.
  template <class T>
  void push_object(Proc proc, void *obj_ptr, T &&value);
  // For a procedure receiving a push_object payload: takes the object over.
  template <class T>
  static std::unique_ptr<T> take_object(uint32_t size, const void *data_ptr);

  // Runs every atom in recording order, then empties the buffer.
  void run();
  // Releases what the payloads own without running them, then empties.
  void drop();
  // Empties the buffer (capacity kept); payloads are not released.
  void clear() { _data.clear(); }
  bool empty() const { return _data.empty(); }
  size_t size() const { return _data.size(); }
  size_t capacity() const { return _data.capacity(); }
  const std::vector<uint8_t> &use_data() const { return _data; }

private:
  template <class T>
  static void release_object(void *obj_ptr, uint32_t size, const void *data_ptr);
  template <class Fn>
  void walk(Fn &&fn);

  std::vector<uint8_t> _data;
};

template <class T>
void Transaction::push_object(Proc proc, void *obj_ptr, T &&value) {
  using V = std::decay_t<T>;
  V *val_ptr = new V(std::forward<T>(value));
  push(proc, obj_ptr, sizeof(val_ptr), &val_ptr, &release_object<V>);
}

template <class T>
std::unique_ptr<T> Transaction::take_object(uint32_t size, const void *data_ptr) {
  T *val_ptr = nullptr;
  if (size == sizeof(val_ptr) && data_ptr != nullptr) {
    std::memcpy(&val_ptr, data_ptr, sizeof(val_ptr));
  }
  return std::unique_ptr<T>(val_ptr);
}

template <class T>
void Transaction::release_object(void * /*obj_ptr*/, uint32_t size, const void *data_ptr) {
  take_object<T>(size, data_ptr);
}

} // namespace kiv::zark
