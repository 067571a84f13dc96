#include "nudd/BankManager.h"

#include "basic/ByteOrder.h"

#include <algorithm>

namespace nudd {

BankManager::BankManager(long nbr_prog) : _prog_arr(static_cast<size_t>(std::max(nbr_prog, 1L))) {}

void BankManager::set_nbr_prog(long nbr_prog) {
  if (nbr_prog >= 1) {
    _prog_arr.resize(static_cast<size_t>(nbr_prog));
  }
}

void BankManager::reserve_memory(long n, long m, long /*unused*/) {
  for (ProgramSlot &prog : _prog_arr) {
    prog.reserve_nbr_param(n);
    prog.reserve_extra_byte_size(m);
  }
}

std::int32_t BankManager::do_get_object_size() const {
  const std::int32_t s = _prog_arr.front().get_object_size();
  if (s < 0) {
    return -1;
  }
  for (const ProgramSlot &prog : _prog_arr) {
    if (prog.get_object_size() != s) {
      return -1;
    }
  }
  const std::int64_t size = HEADER_SIZE + std::int64_t(s) * std::int64_t(_prog_arr.size());
  return size > INT32_MAX ? -1 : static_cast<std::int32_t>(size);
}

int BankManager::do_write_to_memory(std::uint8_t *ptr) const {
  if (get_object_size() < 0) {
    return Err_BAD_IMAGE;
  }
  const std::int32_t s = _prog_arr.front().get_object_size();
  basic::write_be_i32(ptr, static_cast<std::int32_t>(_prog_arr.size()));
  basic::write_be_i32(ptr + 4, s);
  std::uint8_t *p = ptr + HEADER_SIZE;
  for (const ProgramSlot &prog : _prog_arr) {
    const int ret = prog.write_to_memory(p);
    if (ret != 0) {
      return ret;
    }
    p += s;
  }
  return 0;
}

int BankManager::do_read_from_memory(const std::uint8_t *ptr, std::int64_t len) {
  if (ptr == nullptr || len < HEADER_SIZE) {
    return Err_BAD_IMAGE;
  }
  const std::int32_t p = basic::read_be_i32(ptr);
  const std::int32_t s = basic::read_be_i32(ptr + 4);
  if (p < 1 || s < ProgramSlot::HEADER_SIZE || std::int64_t(p) * std::int64_t(s) > len - HEADER_SIZE) {
    return Err_BAD_IMAGE;
  }
  std::vector<ProgramSlot> prog_arr(static_cast<size_t>(p));
  for (std::int32_t i = 0; i < p; ++i) {
    const int ret = prog_arr[static_cast<size_t>(i)].read_from_memory(ptr + HEADER_SIZE + std::int64_t(i) * s, s);
    if (ret != 0) {
      return ret;
    }
  }
  _prog_arr.swap(prog_arr);
  return 0;
}

} // namespace nudd
