#pragma once

#include "kiv/mem/SharedPtr.h"
#include "kiv/sys/File.h"
#include "kiv/sys/FileRef.h"
#include "kiv/sys/Mutex.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>

namespace kiv::tessor::blac {

class BlobFileHnd;

// The manager's state and operations; every operation takes the mutex for
// its whole run. See BlobFileMgr.
class BlobFileMgrImpl {
public:
  static constexpr int HASH_BYTE_COUNT = 24;
  static constexpr int HASH_ELEM_COUNT = 24;
  static constexpr int HASH_ELEM_SIZE = 1;
  static constexpr int FOLDER_DEPTH = 3;
  static constexpr int FOLDER_NAME_LEN = 2;
  // Bytes read per step when digesting a file.
  static constexpr int HASH_CHUNK_SIZE = 4096;

  // The text form of a digest: 48 lowercase hexadecimal digits.
  class HashKey {
  public:
    explicit HashKey(const std::uint8_t hash_ptr[HASH_BYTE_COUNT]);
    // Exactly 48 characters, each 0-9 or a-f.
    bool check_self() const;
    bool operator<(const HashKey &other) const { return _string_val < other._string_val; }
    bool operator!=(const HashKey &other) const { return _string_val != other._string_val; }

    std::string _string_val;
  };

  using FileSPtr = kiv::mem::SharedPtr<kiv::sys::File>;

  BlobFileMgrImpl(const kiv::sys::FileRef &blob_dir, const kiv::sys::FileRef &temp_dir, kiv::sys::Mutex &mutex);
  BlobFileMgrImpl(const BlobFileMgrImpl &) = delete;
  BlobFileMgrImpl &operator=(const BlobFileMgrImpl &) = delete;
  virtual ~BlobFileMgrImpl();

  int open(BlobFileHnd &hnd, const std::uint8_t hash_ptr[HASH_BYTE_COUNT]);
  int create(BlobFileHnd &hnd);
  int commit_creation_with_check(BlobFileHnd &hnd, const std::uint8_t hash_ptr[HASH_BYTE_COUNT]);
  int dispose(BlobFileHnd &hnd);
  int close(BlobFileHnd &hnd);
  bool can_be_read(const BlobFileHnd &hnd);
  bool can_be_written(const BlobFileHnd &hnd);
  std::int64_t get_length(const BlobFileHnd &hnd);
  int set_length(BlobFileHnd &hnd, std::int64_t len);
  int read_block(BlobFileHnd &hnd, void *buf_ptr, std::int64_t pos, std::int32_t len);
  int write_block(BlobFileHnd &hnd, const void *data_ptr, std::int64_t pos, std::int32_t len);
  int compute_hash(BlobFileHnd &hnd, std::uint8_t hash_ptr[HASH_BYTE_COUNT]);
  int check_hash(BlobFileHnd &hnd, const std::uint8_t hash_ptr[HASH_BYTE_COUNT]);

  kiv::sys::Mutex &use_mutex() { return _mutex; }

  // Reads the open file from its start; Err_INTERNAL when it is not open,
  // else 0 or the file layer's code.
  static int compute_file_hash(kiv::sys::File &file, std::uint8_t hash_ptr[HASH_BYTE_COUNT]);
  // 0, Err_HASH_CHECK_FAILED, or the code of the digest.
  static int check_file_hash(kiv::sys::File &file, const std::uint8_t hash_ptr[HASH_BYTE_COUNT]);

private:
  // Ordered by the file object's address.
  struct FileLess {
    bool operator()(const FileSPtr &a, const FileSPtr &b) const { return a.get() < b.get(); }
  };
  struct Ghost {
    FileSPtr _file_sptr;
    std::string _path;
  };
  using HashedFileMap = std::map<HashKey, FileSPtr>;
  using HandleMultiMap = std::multimap<FileSPtr, BlobFileHnd *, FileLess>;
  using GhostFileList = std::list<Ghost>;

  std::string folder_for_key(const HashKey &key) const;
  static std::string relative_path_for_key(const HashKey &key);
  static std::string file_name_for_key(const HashKey &key);
  std::string path_for_key(const HashKey &key) const;
  bool check_blob_existance(const std::uint8_t hash_ptr[HASH_BYTE_COUNT]) const;
  // Creates the key's folders that are missing: 0 or Err_INTERNAL (logged).
  int make_folders_for_key(const HashKey &key) const;
  // Moves the ghost to dst, never over an existing file: 0,
  // Err_BLOB_ALREADY_EXISTS or Err_INTERNAL (logged).
  static int move_no_replace(const std::string &src, const std::string &dst);
  FileSPtr find_file_for_handle(const BlobFileHnd &hnd) const;
  HashedFileMap::iterator find_hash_for_file(const FileSPtr &file_sptr);
  GhostFileList::iterator find_ghost(const FileSPtr &file_sptr);
  void erase_handle(const BlobFileHnd &hnd);

  kiv::sys::Mutex &_mutex;
  const kiv::sys::FileRef _blob_dir_ref;
  const kiv::sys::FileRef _temp_dir_ref;
  // The private (0700) folder of the ghosts, inside the temporary folder.
  std::string _ghost_dir_path;
  HashedFileMap _hashed_file_map;
  HandleMultiMap _handle_multimap;
  GhostFileList _ghost_file_list;
};

} // namespace kiv::tessor::blac
