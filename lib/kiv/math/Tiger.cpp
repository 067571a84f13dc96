#include "kiv/math/Tiger.h"

#include <gcrypt.h>

#include <cstring>
#include <mutex>
#include <stdexcept>

namespace kiv::math {

namespace {

// libgcrypt must be initialised once per process before any other call.
void init_gcrypt() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (!gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) {
      gcry_check_version(nullptr);
      gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
      gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    }
  });
}

gcry_md_hd_t md(void *ptr) { return static_cast<gcry_md_hd_t>(ptr); }

} // namespace

Tiger::Tiger() {
  init_gcrypt();
  gcry_md_hd_t hd = nullptr;
  if (gcry_md_open(&hd, GCRY_MD_TIGER1, 0) != 0 || hd == nullptr) {
    throw std::runtime_error("kiv::math::Tiger: libgcrypt has no Tiger digest.");
  }
  _md_ptr = hd;
}

Tiger::~Tiger() { gcry_md_close(md(_md_ptr)); }

void Tiger::clear_buffers() {
  gcry_md_reset(md(_md_ptr));
  _file_length = 0;
  _result_flag = false;
}

void Tiger::process_block(const void *data_ptr, std::int64_t len) {
  if (_result_flag || len <= 0) {
    return;
  }
  gcry_md_write(md(_md_ptr), data_ptr, static_cast<std::size_t>(len));
  _file_length += len;
}

void Tiger::get_hash(std::uint8_t hash_ptr[KEY_SIZE]) {
  if (!_result_flag) {
    gcry_md_final(md(_md_ptr));
    std::memcpy(_result_arr, gcry_md_read(md(_md_ptr), GCRY_MD_TIGER1), KEY_SIZE);
    _result_flag = true;
  }
  std::memcpy(hash_ptr, _result_arr, KEY_SIZE);
}

void Tiger::process_file(const void *data_ptr, std::int64_t len, std::uint8_t hash_ptr[KEY_SIZE]) {
  init_gcrypt();
  static const std::uint8_t empty = 0;
  gcry_md_hash_buffer(GCRY_MD_TIGER1, hash_ptr, len > 0 ? data_ptr : &empty,
                      len > 0 ? static_cast<std::size_t>(len) : 0);
}

} // namespace kiv::math
