#pragma once

#include <cstdint>

namespace kiv::tessor::blac {

class BlobFileMgr;
class BlobFileMgrImpl;

// What a user holds to read a committed blob or write a ghost (a blob being
// written under a temporary name). Every operation goes through the
// manager, under its mutex; a handle has no lock of its own and is used by
// one thread at a time. Unbound, every operation gives
// Err_HANDLE_IS_NOT_OPEN (get_length -1, the tests false).
//
// A handle still bound when destroyed logs "BlobFileHnd not closed" and
// gives its ghost up or closes its blob. A handle outliving its manager is
// unbound by the manager's destructor.
class BlobFileHnd {
public:
  static constexpr int HASH_BYTE_COUNT = 24;

  BlobFileHnd() = default;
  BlobFileHnd(const BlobFileHnd &) = delete;
  BlobFileHnd &operator=(const BlobFileHnd &) = delete;
  virtual ~BlobFileHnd();

  // Reads the committed blob of that digest (its content is not checked).
  int open(BlobFileMgr &mgr, const std::uint8_t hash_ptr[HASH_BYTE_COUNT]);
  // A new, empty ghost to write.
  int create(BlobFileMgr &mgr);
  // Checks the ghost's digest and stores it as a blob; the handle then reads
  // the blob. On failure the ghost stays, writable.
  int commit_creation_with_check(const std::uint8_t hash_ptr[HASH_BYTE_COUNT]);
  // Gives the ghost up and deletes it.
  int dispose();
  // Releases the blob.
  int close();

  bool is_open() const { return _mgr_ptr != nullptr; }
  bool can_be_read() const;
  bool can_be_written() const;
  std::int64_t get_length() const;
  int set_length(std::int64_t len);
  int read_block(void *buf_ptr, std::int64_t pos, std::int32_t len);
  int write_block(const void *data_ptr, std::int64_t pos, std::int32_t len);
  // The Tiger digest of the whole file.
  int compute_hash(std::uint8_t hash_ptr[HASH_BYTE_COUNT]);
  int check_hash(const std::uint8_t hash_ptr[HASH_BYTE_COUNT]);

private:
  friend class BlobFileMgrImpl;

  BlobFileMgrImpl *_mgr_ptr = nullptr;
  bool _write_flag = false;
};

} // namespace kiv::tessor::blac
