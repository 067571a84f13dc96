#pragma once

#include <cstdint>

namespace kiv::math {

// The Tiger message digest as first published (padding byte 0x01, not
// Tiger2's 0x80): 24 bytes, computed by libgcrypt (GCRY_MD_TIGER1). Blob
// files are named and checked by it.
//
// One thread at a time per object; objects are independent. Not copyable.
class Tiger {
public:
  static constexpr int KEY_SIZE = 24; // digest bytes
  static constexpr int NBR_PASSES = 3;

  // Throws "kiv::math::Tiger: libgcrypt has no Tiger digest." in the unlikely
  // case that the library refuses the algorithm.
  Tiger();
  Tiger(const Tiger &) = delete;
  Tiger &operator=(const Tiger &) = delete;
  virtual ~Tiger();

  // Starts a new message.
  void clear_buffers();
  // Absorbs len bytes (len <= 0 absorbs nothing). Bytes fed after get_hash,
  // before clear_buffers, are not part of any digest and are dropped.
  void process_block(const void *data_ptr, std::int64_t len);
  // The first call ends the message; every call writes its digest.
  void get_hash(std::uint8_t hash_ptr[KEY_SIZE]);

  // The digest of one buffer, with no object.
  static void process_file(const void *data_ptr, std::int64_t len, std::uint8_t hash_ptr[KEY_SIZE]);

private:
  void *_md_ptr = nullptr; // gcry_md_hd_t
  std::int64_t _file_length = 0;
  std::uint8_t _result_arr[KEY_SIZE] = {};
  bool _result_flag = false;
};

} // namespace kiv::math
