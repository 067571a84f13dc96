#pragma once

// Bank image (big-endian):
//
//   offset     size   field
//   0          4      number of programs p (int32, >= 1)
//   4          4      record size s (int32), program 0's record size
//   8          p s    program records (ProgramSlot.h), record i at 8 + i s
//
// Image size = 8 + p s. All programs of a bank have the same shape.

#include "basic/SerializableInterface.h"
#include "nudd/ProgramSlot.h"

#include <cstdint>
#include <vector>

namespace nudd {

// An ordered list of programs, at least one.
class BankManager : public basic::SerializableInterface {
public:
  static constexpr int HEADER_SIZE = 8;

  enum Err : int {
    Err_BAD_IMAGE = -1, // short or lying image, or a bank not writable as one
  };

  BankManager() : BankManager(1) {}
  explicit BankManager(long nbr_prog);
  BankManager(const BankManager &) = default;
  BankManager(BankManager &&) noexcept = default;
  // Program by program (same shape: no allocation).
  BankManager &operator=(const BankManager &) = default;
  BankManager &operator=(BankManager &&) noexcept = default;
  ~BankManager() override = default;

  long get_nbr_prog() const { return static_cast<long>(_prog_arr.size()); }
  // Kept programs keep their content, new ones are in their constructed
  // state; counts below 1 are ignored.
  void set_nbr_prog(long nbr_prog);
  // index in 0..get_nbr_prog()-1, unchecked.
  ProgramSlot &operator[](long index) { return _prog_arr[static_cast<size_t>(index)]; }
  const ProgramSlot &operator[](long index) const { return _prog_arr[static_cast<size_t>(index)]; }
  void store(long index, const ProgramSlot &prog) { (*this)[index] = prog; }
  void load(long index, ProgramSlot &prog) const { prog = (*this)[index]; }
  // Room for n values and m extra bytes in every program, so that a bank of
  // that shape is later copied in without allocating.
  void reserve_memory(long n, long m, long unused = 0);
  void swap(BankManager &other) noexcept { _prog_arr.swap(other._prog_arr); }

  static constexpr int get_header_size() { return HEADER_SIZE; }

protected:
  // All or nothing: every count and offset is checked against len first.
  int do_read_from_memory(const std::uint8_t *ptr, std::int64_t len) override;
  int do_write_to_memory(std::uint8_t *ptr) const override;
  // -1 when the programs differ in shape or the image is too large.
  std::int32_t do_get_object_size() const override;

private:
  std::vector<ProgramSlot> _prog_arr;
};

} // namespace nudd
