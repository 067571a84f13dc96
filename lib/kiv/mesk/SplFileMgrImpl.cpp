#include "kiv/mesk/SplFileMgrImpl.h"

#include "kiv/mesk/Err.h"
#include "kiv/mesk/SplFileExtData.h"
#include "kiv/mesk/SplFileFmtDesc.h"
#include "kiv/odbg/Log.h"
#include "kiv/sys/FilesystemSpec.h"
#include "kiv/sys/Mutex.h"
#include "kiv/sys/UtcTime.h"

#include <exception>
#include <stdexcept>

namespace kiv::mesk {

namespace {

using kiv::odbg::Debugger;

} // namespace

SplFileMgrImpl::Lock::Lock(const kiv::sys::Mutex &mutex) : _mutex(mutex) {
  try {
    _mutex.lock();
    _locked_flag = true;
  } catch (const std::runtime_error &) {
    // Only the holder is refused: this thread already has the lock.
  }
}

SplFileMgrImpl::Lock::~Lock() {
  if (_locked_flag) {
    _mutex.unlock();
  }
}

SplFileMgrImpl::SplFileMgrImpl(kiv::sys::Mutex &mutex) : _mutex(mutex) {
  _fmt_mgr.register_format_factory(SplFileFmt_WAV, _fmt_fact_wav);
}

SplFileMgrImpl::~SplFileMgrImpl() {
  if (!_file_map.empty() || !_handle_map.empty()) {
    KIV_LOG(Debugger::Level_WARNING, "dtor(): Warning, remaining open resources: %1% files, %2% handles.",
            static_cast<long>(_file_map.size()), static_cast<long>(_handle_map.size()));
    try {
      for (const auto &[key, info_sptr] : _file_map) {
        KIV_LOG(Debugger::Level_INFO, "dtor(): File \"%1%\", %2% handles", key.c_str(),
                count_file_uses(*info_sptr));
      }
    } catch (const std::exception &) {
      KIV_LOG_ERR("dtor(): Exception.");
    }
  }
}

int SplFileMgrImpl::register_format_factory(int fmt_id, SplFileFmtFactoryInterface &factory) {
  return _fmt_mgr.register_format_factory(fmt_id, factory);
}

int SplFileMgrImpl::unregister_format_factory(int fmt_id) { return _fmt_mgr.unregister_format_factory(fmt_id); }

int SplFileMgrImpl::open(SplFileHnd &hnd, const char *path_0, bool write_flag) {
  const Lock lock(_mutex);
  const char *const path_txt_0 = (path_0 != nullptr) ? path_0 : "";
  bool inserted_flag = false;
  FileMap::iterator file_it;
  try {
    if (!check_handle_free(hnd, "open")) {
      return Err_FILE_ALREADY_OPENED;
    }
    const std::string key = make_key(path_txt_0);
    file_it = _file_map.find(key);
    if (file_it == _file_map.end()) {
      FileInfoSPtr info_sptr(new FileInfo);
      const int ret = info_sptr->_file.open(path_txt_0, _fmt_mgr, !write_flag);
      if (ret != 0) {
        return ret;
      }
      file_it = _file_map.emplace(key, info_sptr).first;
      inserted_flag = true;
    } else if (file_it->second->_exclusive_flag) {
      KIV_LOG_ERR("open(): file \"%1%\" is already exclusively opened (currently in creation).", path_txt_0);
      return Err_FILE_EXCLUSIVELY_OWNED;
    } else if (write_flag && !file_it->second->_file.can_write()) {
      KIV_LOG_ERR("open(): file \"%1%\" cannot be opened in write mode.", path_txt_0);
      return Err_FILE_ACCESS_DENIED;
    }
    _handle_map.emplace(&hnd, file_it->second.get());
  } catch (const std::exception &) {
    KIV_LOG_ERR("open(): Exception.");
    if (inserted_flag) {
      _file_map.erase(file_it);
    }
    return Err_EXCEPTION;
  }
  return 0;
}

int SplFileMgrImpl::create_copy(SplFileHnd &hnd, const char *path_0, const SplFileExtData &ext_data) {
  return create(CreateKind::COPY, hnd, path_0, &ext_data, nullptr, 0);
}

int SplFileMgrImpl::create_new(SplFileHnd &hnd, const char *path_0, const SplFileFmtDesc &fmt_desc,
                               std::int64_t len) {
  return create(CreateKind::NEW, hnd, path_0, nullptr, &fmt_desc, len);
}

int SplFileMgrImpl::create(CreateKind kind, SplFileHnd &hnd, const char *path_0, const SplFileExtData *ext_data_ptr,
                           const SplFileFmtDesc *fmt_desc_ptr, std::int64_t len) {
  const Lock lock(_mutex);
  const char *const op_name_0 = (kind == CreateKind::NEW) ? "create_new" : "create_copy";
  const char *const path_txt_0 = (path_0 != nullptr) ? path_0 : "";
  bool inserted_flag = false;
  FileMap::iterator file_it;
  try {
    if (!check_handle_free(hnd, op_name_0)) {
      return Err_FILE_ALREADY_OPENED;
    }
    const std::string key = make_key(path_txt_0);
    if (_file_map.find(key) != _file_map.end()) {
      KIV_LOG_ERR("%1%(): file \"%2%\" is already opened.", op_name_0, path_txt_0);
      return Err_FILE_ALREADY_OPENED;
    }
    FileInfoSPtr info_sptr(new FileInfo);
    int ret = 0;
    if (kind == CreateKind::NEW) {
      info_sptr->_exclusive_flag = true;
      ret = info_sptr->_file.create_new(path_txt_0, _fmt_mgr, *fmt_desc_ptr, len);
    } else {
      ret = info_sptr->_file.create_copy(path_txt_0, _fmt_mgr, *ext_data_ptr);
    }
    if (ret != 0) {
      return ret;
    }
    file_it = _file_map.emplace(key, info_sptr).first;
    inserted_flag = true;
    _handle_map.emplace(&hnd, info_sptr.get());
  } catch (const std::exception &) {
    KIV_LOG_ERR("%1%(): Exception.", op_name_0);
    if (inserted_flag) {
      _file_map.erase(file_it);
    }
    return Err_EXCEPTION;
  }
  return 0;
}

int SplFileMgrImpl::validate_new_data(SplFileHnd &hnd) {
  const Lock lock(_mutex);
  return find_file_for_handle(hnd, "validate_new_data")._file.validate_new_data();
}

int SplFileMgrImpl::close(SplFileHnd &hnd) {
  const Lock lock(_mutex);
  const auto hnd_it = _handle_map.find(&hnd);
  if (hnd_it == _handle_map.end()) {
    KIV_LOG_ERR("close(): Unknown file handle (0x%1X%)", static_cast<const void *>(&hnd));
    return Err_UNKNOWN_FILE_HANDLE;
  }
  FileInfo &info = *hnd_it->second;
  if (count_file_uses(info) > 1) {
    _handle_map.erase(hnd_it);
    return 0;
  }
  const int ret = info._file.close();
  const auto file_it = find_file_for_info(info);
  _handle_map.erase(hnd_it);
  if (file_it != _file_map.end()) {
    _file_map.erase(file_it);
  }
  return ret;
}

std::int64_t SplFileMgrImpl::get_length(const SplFileHnd &hnd) const {
  const Lock lock(_mutex);
  return find_file_for_handle(hnd, "get_length")._file.get_length();
}

int SplFileMgrImpl::get_nbr_chn(const SplFileHnd &hnd) const {
  const Lock lock(_mutex);
  return find_file_for_handle(hnd, "get_nbr_chn")._file.get_nbr_chn();
}

double SplFileMgrImpl::get_sample_freq(const SplFileHnd &hnd) const {
  const Lock lock(_mutex);
  return find_file_for_handle(hnd, "get_sample_freq")._file.get_sample_freq();
}

SplFileBitFmt SplFileMgrImpl::get_sample_format(const SplFileHnd &hnd) const {
  const Lock lock(_mutex);
  return find_file_for_handle(hnd, "get_sample_format")._file.get_sample_format();
}

SplFileFmt SplFileMgrImpl::get_file_format(const SplFileHnd &hnd) const {
  const Lock lock(_mutex);
  return find_file_for_handle(hnd, "get_file_format")._file.get_file_format();
}

SplFileFmtCustomInterface *SplFileMgrImpl::get_data_provider(const SplFileHnd &hnd) const {
  const Lock lock(_mutex);
  return find_file_for_handle(hnd, "get_data_provider")._file.get_data_provider();
}

bool SplFileMgrImpl::can_be_read(const SplFileHnd &hnd) const {
  const Lock lock(_mutex);
  return find_file_for_handle(hnd, "can_be_read")._file.can_read();
}

bool SplFileMgrImpl::can_be_written(const SplFileHnd &hnd) const {
  const Lock lock(_mutex);
  return find_file_for_handle(hnd, "can_be_written")._file.can_write();
}

bool SplFileMgrImpl::is_len_fixed(const SplFileHnd &hnd) const {
  const Lock lock(_mutex);
  return find_file_for_handle(hnd, "is_len_fixed")._file.is_len_fixed();
}

int SplFileMgrImpl::read_block(SplFileHnd &hnd, DataType *dst_ptr, std::int64_t pos, long len) {
  const Lock lock(_mutex);
  return find_file_for_handle(hnd, "read_block")._file.read_block(dst_ptr, pos, len);
}

int SplFileMgrImpl::write_block(SplFileHnd &hnd, const DataType *src_ptr, std::int64_t pos, long len) {
  const Lock lock(_mutex);
  return find_file_for_handle(hnd, "write_block")._file.write_block(src_ptr, pos, len);
}

int SplFileMgrImpl::read_ext_data(SplFileHnd &hnd, SplFileExtData &ext_data) {
  const Lock lock(_mutex);
  return find_file_for_handle(hnd, "read_ext_data")._file.read_ext_data(ext_data);
}

int SplFileMgrImpl::get_dates(SplFileHnd &hnd, kiv::sys::UtcTime &creation, kiv::sys::UtcTime &modification) {
  const Lock lock(_mutex);
  return find_file_for_handle(hnd, "get_dates")._file.get_dates(creation, modification);
}

int SplFileMgrImpl::set_dates(SplFileHnd &hnd, const kiv::sys::UtcTime &creation,
                              const kiv::sys::UtcTime &modification) {
  const Lock lock(_mutex);
  return find_file_for_handle(hnd, "set_dates")._file.set_dates(creation, modification);
}

SplFileMgrImpl::FileInfo &SplFileMgrImpl::find_file_for_handle(const SplFileHnd &hnd, const char *op_name_0) const {
  const auto it = _handle_map.find(&hnd);
  if (it == _handle_map.end()) {
    KIV_LOG_ERR("%1%(): Unknown file handle (0x%2X%)", op_name_0, static_cast<const void *>(&hnd));
    throw std::runtime_error("find_file_for_handle(): unknown file handle.");
  }
  return *it->second;
}

SplFileMgrImpl::FileMap::iterator SplFileMgrImpl::find_file_for_info(const FileInfo &info) {
  for (auto it = _file_map.begin(); it != _file_map.end(); ++it) {
    if (it->second.get() == &info) {
      return it;
    }
  }
  return _file_map.end();
}

int SplFileMgrImpl::count_file_uses(const FileInfo &info) const {
  int nbr_uses = 0;
  for (const auto &[hnd_ptr, info_ptr] : _handle_map) {
    (void)hnd_ptr;
    if (info_ptr == &info) {
      ++nbr_uses;
    }
  }
  return nbr_uses;
}

std::string SplFileMgrImpl::make_key(const char *path_0) {
  std::string key(path_0);
  kiv::sys::FilesystemSpec::use_instance().simplify_path(key);
  return key;
}

bool SplFileMgrImpl::check_handle_free(const SplFileHnd &hnd, const char *op_name_0) const {
  if (_handle_map.find(&hnd) != _handle_map.end()) {
    KIV_LOG_ERR("SplFileMgrImpl::%1%(): The handle is already open.", op_name_0);
    return false;
  }
  return true;
}

} // namespace kiv::mesk
