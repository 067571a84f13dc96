#include "kiv/zark/Transaction.h"

#include <cstring>

namespace kiv::zark {

namespace {

template <class T>
T read_field(const uint8_t *ptr) {
  T val;
  std::memcpy(&val, ptr, sizeof(val));
  return val;
}

uint32_t read_le32(const uint8_t *ptr) {
  return uint32_t(ptr[0]) | (uint32_t(ptr[1]) << 8) | (uint32_t(ptr[2]) << 16) | (uint32_t(ptr[3]) << 24);
}

void write_le32(uint8_t *ptr, uint32_t val) {
  ptr[0] = uint8_t(val);
  ptr[1] = uint8_t(val >> 8);
  ptr[2] = uint8_t(val >> 16);
  ptr[3] = uint8_t(val >> 24);
}

struct Atom {
  Transaction::Proc proc;
  Transaction::ReleaseProc release_proc;
  void *obj_ptr;
  uint32_t size;
  const uint8_t *payload_ptr;
};

} // namespace

Transaction::~Transaction() { drop(); }

Transaction &Transaction::operator=(const Transaction &other) {
  // assign() reuses this buffer's capacity.
  _data.assign(other._data.begin(), other._data.end());
  return *this;
}

void Transaction::push(Proc proc, void *obj_ptr, uint32_t size, const void *data_ptr, ReleaseProc release_proc) {
  // Appended, not resized: the bytes are written once, never zeroed first.
  uint8_t header[HEADER_SIZE];
  std::memcpy(header, &proc, 8);
  std::memcpy(header + 8, &release_proc, 8);
  std::memcpy(header + 16, &obj_ptr, 8);
  write_le32(header + 24, size);
  _data.insert(_data.end(), header, header + HEADER_SIZE);
  if (size > 0) {
    const auto *byte_ptr = static_cast<const uint8_t *>(data_ptr);
    _data.insert(_data.end(), byte_ptr, byte_ptr + size);
  }
}

template <class Fn>
void Transaction::walk(Fn &&fn) {
  static_assert(sizeof(Proc) == 8 && sizeof(void *) == 8, "atoms hold 64-bit addresses");
  size_t pos = 0;
  while (pos + HEADER_SIZE <= _data.size()) {
    const uint8_t *ptr = _data.data() + pos;
    Atom atom{read_field<Proc>(ptr), read_field<ReleaseProc>(ptr + 8), read_field<void *>(ptr + 16), read_le32(ptr + 24),
              ptr + HEADER_SIZE};
    pos += HEADER_SIZE + atom.size;
    fn(atom);
  }
}

namespace {

// Calls fn with an aligned copy of the atom's payload (null when empty);
// small payloads (nearly all) need no allocation.
template <class Fn>
void with_payload_copy(const Atom &atom, Fn &&fn) {
  alignas(16) uint8_t local[64];
  std::unique_ptr<uint8_t[]> heap;
  const void *copy_ptr = nullptr;
  if (atom.size > 0) {
    uint8_t *dst = local;
    if (atom.size > sizeof(local)) {
      heap.reset(new uint8_t[atom.size]);
      dst = heap.get();
    }
    std::memcpy(dst, atom.payload_ptr, atom.size);
    copy_ptr = dst;
  }
  fn(copy_ptr);
}

} // namespace

void Transaction::run() {
  walk([](const Atom &atom) {
    with_payload_copy(atom, [&atom](const void *copy_ptr) { atom.proc(atom.obj_ptr, atom.size, copy_ptr); });
  });
  _data.clear();
}

void Transaction::drop() {
  walk([](const Atom &atom) {
    if (atom.release_proc != nullptr) {
      with_payload_copy(atom, [&atom](const void *copy_ptr) { atom.release_proc(atom.obj_ptr, atom.size, copy_ptr); });
    }
  });
  _data.clear();
}

} // namespace kiv::zark
