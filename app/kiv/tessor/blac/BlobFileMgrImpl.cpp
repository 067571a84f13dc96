#include "kiv/tessor/blac/BlobFileMgrImpl.h"

#include "kiv/math/Tiger.h"
#include "kiv/odbg/Log.h"
#include "kiv/sys/CritSec.h"
#include "kiv/sys/Err.h"
#include "kiv/sys/FileOp.h"
#include "kiv/sys/FilesystemSpec.h"
#include "kiv/tessor/blac/BlobFileHnd.h"
#include "kiv/tessor/blac/Err.h"
#include "kiv/txt/out/Print.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace kiv::tessor::blac {

namespace {

using kiv::sys::File;

// Process-wide, incremented before each use: the first ghost of a run is 1.
std::atomic<std::uint64_t> ghost_counter{0};

} // namespace

BlobFileMgrImpl::HashKey::HashKey(const std::uint8_t hash_ptr[HASH_BYTE_COUNT]) {
  kiv::txt::out::Print p;
  for (int i = 0; i < HASH_ELEM_COUNT; ++i) {
    p.print("%1m2rw0x%").arg(static_cast<unsigned>(hash_ptr[i]));
    _string_val += static_cast<const std::string &>(p);
  }
}

bool BlobFileMgrImpl::HashKey::check_self() const {
  if (_string_val.size() != static_cast<std::size_t>(HASH_BYTE_COUNT * 2)) {
    return false;
  }
  for (const char c : _string_val) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
      return false;
    }
  }
  return true;
}

BlobFileMgrImpl::BlobFileMgrImpl(const kiv::sys::FileRef &blob_dir, const kiv::sys::FileRef &temp_dir,
                                 kiv::sys::Mutex &mutex)
    : _mutex(mutex), _blob_dir_ref(blob_dir), _temp_dir_ref(temp_dir) {
  // Ghosts live in a folder only this user can enter, so that nobody can
  // put a file or a link where a ghost is about to be made.
  std::string templ = temp_dir.to_utf8_path() + kiv::sys::FilesystemSpec::use_instance().get_default_dir_delimiter() +
                      "blob-ghosts-XXXXXX";
  if (::mkdtemp(templ.data()) == nullptr) {
    KIV_LOG_ERR("BlobFileMgrImpl::ctor(): Cannot make the ghost folder in \"%1%\" (errno %2%).",
                temp_dir.to_utf8_path().c_str(), errno);
    throw std::runtime_error("kiv::tessor::blac::BlobFileMgrImpl::ctor(): Cannot make the ghost folder.");
  }
  _ghost_dir_path = templ;
}

BlobFileMgrImpl::~BlobFileMgrImpl() {
  kiv::sys::CritSec guard(_mutex);
  try {
    if (!_hashed_file_map.empty() || !_ghost_file_list.empty() || !_handle_multimap.empty()) {
      KIV_LOG(kiv::odbg::Debugger::Level_WARNING,
              "dtor (): Warning, remaining open resources: %1% hashed files, %2% ghost files, %3% handles.",
              static_cast<int64_t>(_hashed_file_map.size()), static_cast<int64_t>(_ghost_file_list.size()),
              static_cast<int64_t>(_handle_multimap.size()));
    }
    for (const auto &[key, file_sptr] : _hashed_file_map) {
      KIV_LOG(kiv::odbg::Debugger::Level_INFO, "dtor (): Hashed file \"%1%\", %2% handles", key._string_val.c_str(),
              static_cast<int64_t>(_handle_multimap.count(file_sptr)));
    }
    for (const Ghost &ghost : _ghost_file_list) {
      KIV_LOG(kiv::odbg::Debugger::Level_INFO, "dtor (): Ghost file \"%1%\", %2% handles", ghost._path.c_str(),
              static_cast<int64_t>(_handle_multimap.count(ghost._file_sptr)));
    }
  } catch (...) {
    KIV_LOG_ERR("dtor (): Exception.");
  }
  for (auto &[file_sptr, hnd_ptr] : _handle_multimap) {
    hnd_ptr->_mgr_ptr = nullptr;
    hnd_ptr->_write_flag = false;
  }
  _handle_multimap.clear();
  for (Ghost &ghost : _ghost_file_list) {
    ghost._file_sptr->close();
    ::unlink(ghost._path.c_str());
  }
  _ghost_file_list.clear();
  _hashed_file_map.clear();
  if (::rmdir(_ghost_dir_path.c_str()) != 0) {
    KIV_LOG_ERR("BlobFileMgrImpl::dtor(): Cannot remove the ghost folder \"%1%\" (errno %2%).",
                _ghost_dir_path.c_str(), errno);
  }
}

std::string BlobFileMgrImpl::file_name_for_key(const HashKey &key) { return key._string_val + ".blob"; }

std::string BlobFileMgrImpl::relative_path_for_key(const HashKey &key) {
  std::string path;
  for (int level = 0; level < FOLDER_DEPTH; ++level) {
    path += key._string_val.substr(static_cast<std::size_t>(level * FOLDER_NAME_LEN), FOLDER_NAME_LEN);
    path += "/";
  }
  return path;
}

std::string BlobFileMgrImpl::folder_for_key(const HashKey &key) const {
  std::string path = _blob_dir_ref.to_utf8_path() + "/" + relative_path_for_key(key);
  path.pop_back();
  return path;
}

std::string BlobFileMgrImpl::path_for_key(const HashKey &key) const {
  return _blob_dir_ref.to_utf8_path() + "/" + relative_path_for_key(key) + file_name_for_key(key);
}

bool BlobFileMgrImpl::check_blob_existance(const std::uint8_t hash_ptr[HASH_BYTE_COUNT]) const {
  return File::exist(path_for_key(HashKey(hash_ptr)).c_str(), File::ExistTypeFlag_FILE);
}

int BlobFileMgrImpl::make_folders_for_key(const HashKey &key) const {
  std::string path = _blob_dir_ref.to_utf8_path();
  for (int level = 0; level < FOLDER_DEPTH; ++level) {
    path += "/" + key._string_val.substr(static_cast<std::size_t>(level * FOLDER_NAME_LEN), FOLDER_NAME_LEN);
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
      KIV_LOG_ERR("BlobFileMgrImpl::commit_creation_with_check(): Cannot create folder \"%1%\" (errno %2%).",
                  path.c_str(), errno);
      return Err_INTERNAL;
    }
  }
  return Err_OK;
}

int BlobFileMgrImpl::move_no_replace(const std::string &src, const std::string &dst) {
  if (::renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) == 0) {
    return Err_OK;
  }
  if (errno == EEXIST) {
    return Err_BLOB_ALREADY_EXISTS;
  }
  if (errno != EXDEV) {
    KIV_LOG_ERR("BlobFileMgrImpl::commit_creation_with_check(): Cannot move \"%1%\" to \"%2%\" (errno %3%).",
                src.c_str(), dst.c_str(), errno);
    return Err_INTERNAL;
  }
  // Another file system: a copy beside the destination, then the same
  // no-replace rename on that file system.
  const std::string part = dst + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(++ghost_counter);
  if (const int err = kiv::sys::detail::copy_file_over(src.c_str(), part.c_str()); err != 0) {
    KIV_LOG_ERR("BlobFileMgrImpl::commit_creation_with_check(): Cannot copy \"%1%\" to \"%2%\" (errno %3%).",
                src.c_str(), part.c_str(), err);
    return Err_INTERNAL;
  }
  if (::renameat2(AT_FDCWD, part.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) != 0) {
    const int err = errno;
    ::unlink(part.c_str());
    if (err == EEXIST) {
      return Err_BLOB_ALREADY_EXISTS;
    }
    KIV_LOG_ERR("BlobFileMgrImpl::commit_creation_with_check(): Cannot move \"%1%\" to \"%2%\" (errno %3%).",
                part.c_str(), dst.c_str(), err);
    return Err_INTERNAL;
  }
  ::unlink(src.c_str());
  return Err_OK;
}

BlobFileMgrImpl::FileSPtr BlobFileMgrImpl::find_file_for_handle(const BlobFileHnd &hnd) const {
  for (const auto &[file_sptr, hnd_ptr] : _handle_multimap) {
    if (hnd_ptr == &hnd) {
      return file_sptr;
    }
  }
  return FileSPtr();
}

BlobFileMgrImpl::HashedFileMap::iterator BlobFileMgrImpl::find_hash_for_file(const FileSPtr &file_sptr) {
  for (auto it = _hashed_file_map.begin(); it != _hashed_file_map.end(); ++it) {
    if (it->second.get() == file_sptr.get()) {
      return it;
    }
  }
  return _hashed_file_map.end();
}

BlobFileMgrImpl::GhostFileList::iterator BlobFileMgrImpl::find_ghost(const FileSPtr &file_sptr) {
  for (auto it = _ghost_file_list.begin(); it != _ghost_file_list.end(); ++it) {
    if (it->_file_sptr.get() == file_sptr.get()) {
      return it;
    }
  }
  return _ghost_file_list.end();
}

void BlobFileMgrImpl::erase_handle(const BlobFileHnd &hnd) {
  for (auto it = _handle_multimap.begin(); it != _handle_multimap.end(); ++it) {
    if (it->second == &hnd) {
      _handle_multimap.erase(it);
      return;
    }
  }
}

int BlobFileMgrImpl::open(BlobFileHnd &hnd, const std::uint8_t hash_ptr[HASH_BYTE_COUNT]) {
  kiv::sys::CritSec guard(_mutex);
  if (hnd._mgr_ptr != nullptr) {
    KIV_LOG_ERR("BlobFileMgrImpl::open(): The handle is already open.");
    return Err_INTERNAL;
  }
  const HashKey key(hash_ptr);
  FileSPtr file_sptr;
  if (const auto it = _hashed_file_map.find(key); it != _hashed_file_map.end()) {
    file_sptr = it->second;
  } else {
    file_sptr = FileSPtr(new File);
    if (const int ret = file_sptr->open(path_for_key(key).c_str(), File::Flags_READ); ret != 0) {
      file_sptr->close();
      return ret;
    }
    _hashed_file_map.emplace(key, file_sptr);
  }
  _handle_multimap.emplace(file_sptr, &hnd);
  hnd._mgr_ptr = this;
  hnd._write_flag = false;
  return Err_OK;
}

int BlobFileMgrImpl::create(BlobFileHnd &hnd) {
  kiv::sys::CritSec guard(_mutex);
  if (hnd._mgr_ptr != nullptr) {
    KIV_LOG_ERR("BlobFileMgrImpl::create(): The handle is already open.");
    return Err_INTERNAL;
  }
  kiv::txt::out::Print name;
  name.print("blob-ghost-%1m17rw0+x%").arg(static_cast<unsigned long long>(++ghost_counter));
  const std::string path = _ghost_dir_path + kiv::sys::FilesystemSpec::use_instance().get_default_dir_delimiter() +
                           static_cast<const std::string &>(name);
  // A new file, never one that was there, never through a link.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    KIV_LOG_ERR("BlobFileMgrImpl::create(): Cannot create \"%1%\" (errno %2%).", path.c_str(), errno);
    return kiv::sys::Err_CANNOT_OPEN_FILE;
  }
  ::close(fd);
  FileSPtr file_sptr(new File);
  if (const int ret = file_sptr->open(path.c_str(), File::Flags_READ | File::Flags_WRITE); ret != 0) {
    ::unlink(path.c_str());
    return ret;
  }
  _ghost_file_list.push_back(Ghost{file_sptr, path});
  _handle_multimap.emplace(file_sptr, &hnd);
  hnd._mgr_ptr = this;
  hnd._write_flag = true;
  return Err_OK;
}

int BlobFileMgrImpl::commit_creation_with_check(BlobFileHnd &hnd, const std::uint8_t hash_ptr[HASH_BYTE_COUNT]) {
  kiv::sys::CritSec guard(_mutex);
  const FileSPtr file_sptr = find_file_for_handle(hnd);
  if (file_sptr.get() == nullptr) {
    return Err_HANDLE_IS_NOT_OPEN;
  }
  const auto ghost_it = find_ghost(file_sptr);
  if (ghost_it == _ghost_file_list.end()) {
    return Err_HANDLE_IS_NOT_GHOST;
  }
  if (const int ret = check_file_hash(*file_sptr, hash_ptr); ret != 0) {
    return ret;
  }
  if (check_blob_existance(hash_ptr)) {
    return Err_BLOB_ALREADY_EXISTS;
  }
  const HashKey key(hash_ptr);
  if (const int ret = make_folders_for_key(key); ret != 0) {
    return ret;
  }
  const std::string dst = path_for_key(key);
  if (const int ret = move_no_replace(ghost_it->_path, dst); ret != 0) {
    return ret;
  }
  _ghost_file_list.erase(ghost_it);
  file_sptr->close();
  if (file_sptr->open(dst.c_str(), File::Flags_READ) != 0) {
    file_sptr->close();
    for (auto it = _handle_multimap.begin(); it != _handle_multimap.end();) {
      if (it->first.get() == file_sptr.get()) {
        it->second->_mgr_ptr = nullptr;
        it->second->_write_flag = false;
        it = _handle_multimap.erase(it);
      } else {
        ++it;
      }
    }
    return Err_INTERNAL;
  }
  _hashed_file_map.emplace(key, file_sptr);
  hnd._write_flag = false;
  return Err_OK;
}

int BlobFileMgrImpl::dispose(BlobFileHnd &hnd) {
  kiv::sys::CritSec guard(_mutex);
  const FileSPtr file_sptr = find_file_for_handle(hnd);
  if (file_sptr.get() == nullptr) {
    return Err_HANDLE_IS_NOT_OPEN;
  }
  const auto ghost_it = find_ghost(file_sptr);
  if (ghost_it == _ghost_file_list.end()) {
    return Err_HANDLE_IS_NOT_GHOST;
  }
  const std::string path = ghost_it->_path;
  _ghost_file_list.erase(ghost_it);
  erase_handle(hnd);
  hnd._mgr_ptr = nullptr;
  hnd._write_flag = false;
  file_sptr->close();
  if (::unlink(path.c_str()) != 0) {
    KIV_LOG_ERR("BlobFileMgrImpl::dispose(): Cannot delete \"%1%\" (errno %2%).", path.c_str(), errno);
  }
  return Err_OK;
}

int BlobFileMgrImpl::close(BlobFileHnd &hnd) {
  kiv::sys::CritSec guard(_mutex);
  const FileSPtr file_sptr = find_file_for_handle(hnd);
  if (file_sptr.get() == nullptr) {
    return Err_HANDLE_IS_NOT_OPEN;
  }
  const auto hash_it = find_hash_for_file(file_sptr);
  if (hash_it == _hashed_file_map.end()) {
    return Err_HANDLE_IS_NOT_HASHED;
  }
  if (_handle_multimap.count(file_sptr) == 1) {
    _hashed_file_map.erase(hash_it);
    file_sptr->close();
  }
  erase_handle(hnd);
  hnd._mgr_ptr = nullptr;
  hnd._write_flag = false;
  return Err_OK;
}

bool BlobFileMgrImpl::can_be_read(const BlobFileHnd &hnd) {
  kiv::sys::CritSec guard(_mutex);
  const FileSPtr file_sptr = find_file_for_handle(hnd);
  return file_sptr.get() != nullptr && (file_sptr->get_flags() & File::Flags_READ) != 0;
}

bool BlobFileMgrImpl::can_be_written(const BlobFileHnd &hnd) {
  kiv::sys::CritSec guard(_mutex);
  const FileSPtr file_sptr = find_file_for_handle(hnd);
  return file_sptr.get() != nullptr && (file_sptr->get_flags() & File::Flags_WRITE) != 0;
}

std::int64_t BlobFileMgrImpl::get_length(const BlobFileHnd &hnd) {
  kiv::sys::CritSec guard(_mutex);
  const FileSPtr file_sptr = find_file_for_handle(hnd);
  std::int64_t len = -1;
  if (file_sptr.get() == nullptr || file_sptr->get_length(len) != 0) {
    return -1;
  }
  return len;
}

int BlobFileMgrImpl::set_length(BlobFileHnd &hnd, std::int64_t len) {
  kiv::sys::CritSec guard(_mutex);
  const FileSPtr file_sptr = find_file_for_handle(hnd);
  if (file_sptr.get() == nullptr) {
    return Err_HANDLE_IS_NOT_OPEN;
  }
  return file_sptr->set_length(len);
}

int BlobFileMgrImpl::read_block(BlobFileHnd &hnd, void *buf_ptr, std::int64_t pos, std::int32_t len) {
  kiv::sys::CritSec guard(_mutex);
  const FileSPtr file_sptr = find_file_for_handle(hnd);
  if (file_sptr.get() == nullptr) {
    return Err_HANDLE_IS_NOT_OPEN;
  }
  if (len < 0 || pos < 0) {
    return kiv::sys::Err_CANNOT_READ_FILE;
  }
  if (const int ret = file_sptr->seek(pos); ret != 0) {
    return ret;
  }
  return file_sptr->read(static_cast<std::uint8_t *>(buf_ptr), len);
}

int BlobFileMgrImpl::write_block(BlobFileHnd &hnd, const void *data_ptr, std::int64_t pos, std::int32_t len) {
  kiv::sys::CritSec guard(_mutex);
  const FileSPtr file_sptr = find_file_for_handle(hnd);
  if (file_sptr.get() == nullptr) {
    return Err_HANDLE_IS_NOT_OPEN;
  }
  if (len < 0 || pos < 0) {
    return kiv::sys::Err_CANNOT_WRITE_FILE;
  }
  if (const int ret = file_sptr->seek(pos); ret != 0) {
    return ret;
  }
  return file_sptr->write(static_cast<const std::uint8_t *>(data_ptr), len);
}

int BlobFileMgrImpl::compute_hash(BlobFileHnd &hnd, std::uint8_t hash_ptr[HASH_BYTE_COUNT]) {
  kiv::sys::CritSec guard(_mutex);
  const FileSPtr file_sptr = find_file_for_handle(hnd);
  if (file_sptr.get() == nullptr) {
    return Err_HANDLE_IS_NOT_OPEN;
  }
  return compute_file_hash(*file_sptr, hash_ptr);
}

int BlobFileMgrImpl::check_hash(BlobFileHnd &hnd, const std::uint8_t hash_ptr[HASH_BYTE_COUNT]) {
  kiv::sys::CritSec guard(_mutex);
  const FileSPtr file_sptr = find_file_for_handle(hnd);
  if (file_sptr.get() == nullptr) {
    return Err_HANDLE_IS_NOT_OPEN;
  }
  return check_file_hash(*file_sptr, hash_ptr);
}

int BlobFileMgrImpl::compute_file_hash(File &file, std::uint8_t hash_ptr[HASH_BYTE_COUNT]) {
  if (!file.is_open()) {
    return Err_INTERNAL;
  }
  std::int64_t len = 0;
  if (const int ret = file.get_length(len); ret != 0) {
    return ret;
  }
  std::vector<std::uint8_t> buf(HASH_CHUNK_SIZE);
  kiv::math::Tiger tiger;
  for (std::int64_t pos = 0; pos < len;) {
    const long chunk = static_cast<long>(std::min<std::int64_t>(HASH_CHUNK_SIZE, len - pos));
    if (const int ret = file.seek(pos); ret != 0) {
      return ret;
    }
    if (const int ret = file.read(buf.data(), chunk); ret != 0) {
      return ret;
    }
    tiger.process_block(buf.data(), chunk);
    pos += chunk;
  }
  tiger.get_hash(hash_ptr);
  return Err_OK;
}

int BlobFileMgrImpl::check_file_hash(File &file, const std::uint8_t hash_ptr[HASH_BYTE_COUNT]) {
  std::uint8_t actual[HASH_BYTE_COUNT];
  if (const int ret = compute_file_hash(file, actual); ret != 0) {
    return ret;
  }
  return std::memcmp(actual, hash_ptr, HASH_BYTE_COUNT) == 0 ? Err_OK : Err_HASH_CHECK_FAILED;
}

} // namespace kiv::tessor::blac
