#include "kiv/mesk/SplFileHnd.h"

#include "kiv/mesk/Err.h"
#include "kiv/mesk/SplFileMgr.h"
#include "kiv/odbg/Log.h"

#include <exception>

namespace kiv::mesk {

SplFileHnd::~SplFileHnd() {
  if (is_open()) {
    KIV_LOG_ERR("dtor(): file is still open. Auto-closing.\n");
    try {
      close();
    } catch (const std::exception &) {
      KIV_LOG_ERR("dtor(): Exception.");
    }
  }
}

int SplFileHnd::open(SplFileMgr &mgr, const char *path_0, bool write_flag) {
  int ret = check_closed("open");
  if (ret == 0) {
    ret = mgr.open(*this, path_0, write_flag);
  }
  if (ret == 0) {
    _mgr_ptr = &mgr;
    _write_flag = write_flag;
    _creation_flag = false;
  }
  return ret;
}

int SplFileHnd::create_copy(SplFileMgr &mgr, const char *path_0, const SplFileExtData &ext_data) {
  int ret = check_closed("create_copy");
  if (ret == 0) {
    ret = mgr.create_copy(*this, path_0, ext_data);
  }
  if (ret == 0) {
    _mgr_ptr = &mgr;
    _write_flag = true;
    _creation_flag = false;
  }
  return ret;
}

int SplFileHnd::create_new(SplFileMgr &mgr, const char *path_0, const SplFileFmtDesc &fmt_desc, std::int64_t len) {
  int ret = check_closed("create_new");
  if (ret == 0) {
    ret = mgr.create_new(*this, path_0, fmt_desc, len);
  }
  if (ret == 0) {
    _mgr_ptr = &mgr;
    _write_flag = true;
    _creation_flag = true;
  }
  return ret;
}

int SplFileHnd::validate_new_data() {
  const int ret = check_open("validate_new_data");
  return (ret != 0) ? ret : _mgr_ptr->validate_new_data(*this);
}

int SplFileHnd::close() {
  int ret = check_open("close");
  if (ret == 0) {
    SplFileMgr *const mgr_ptr = _mgr_ptr;
    _mgr_ptr = nullptr;
    _write_flag = false;
    _creation_flag = false;
    ret = mgr_ptr->close(*this);
  }
  return ret;
}

std::int64_t SplFileHnd::get_length() const {
  return (check_open("get_length") != 0) ? -1 : _mgr_ptr->get_length(*this);
}

int SplFileHnd::get_nbr_chn() const { return (check_open("get_nbr_chn") != 0) ? -1 : _mgr_ptr->get_nbr_chn(*this); }

double SplFileHnd::get_sample_freq() const {
  return (check_open("get_sample_freq") != 0) ? -1.0 : _mgr_ptr->get_sample_freq(*this);
}

SplFileBitFmt SplFileHnd::get_sample_format() const {
  return (check_open("get_sample_format") != 0) ? SplFileBitFmt_INVALID : _mgr_ptr->get_sample_format(*this);
}

SplFileFmt SplFileHnd::get_file_format() const {
  return (check_open("get_file_format") != 0) ? SplFileFmt_INVALID : _mgr_ptr->get_file_format(*this);
}

SplFileFmtCustomInterface *SplFileHnd::get_data_provider() const {
  return (check_open("get_data_provider") != 0) ? nullptr : _mgr_ptr->get_data_provider(*this);
}

bool SplFileHnd::can_be_read() const { return is_open() && _mgr_ptr->can_be_read(*this); }

int SplFileHnd::read_block(DataType *dst_ptr, std::int64_t pos, long len) {
  const int ret = check_open("read_block");
  return (ret != 0) ? ret : _mgr_ptr->read_block(*this, dst_ptr, pos, len);
}

int SplFileHnd::write_block(const DataType *src_ptr, std::int64_t pos, long len) {
  const int ret = check_open("write_block");
  return (ret != 0) ? ret : _mgr_ptr->write_block(*this, src_ptr, pos, len);
}

int SplFileHnd::read_ext_data(SplFileExtData &ext_data) {
  const int ret = check_open("read_ext_data");
  return (ret != 0) ? ret : _mgr_ptr->read_ext_data(*this, ext_data);
}

int SplFileHnd::get_dates(kiv::sys::UtcTime &creation, kiv::sys::UtcTime &modification) {
  const int ret = check_open("get_dates");
  return (ret != 0) ? ret : _mgr_ptr->get_dates(*this, creation, modification);
}

int SplFileHnd::set_dates(const kiv::sys::UtcTime &creation, const kiv::sys::UtcTime &modification) {
  const int ret = check_open("set_dates");
  return (ret != 0) ? ret : _mgr_ptr->set_dates(*this, creation, modification);
}

int SplFileHnd::check_open(const char *op_name_0) const {
  if (_mgr_ptr == nullptr) {
    KIV_LOG_ERR("SplFileHnd::%1%(): The handle is not open.", op_name_0);
    return Err_UNKNOWN_FILE_HANDLE;
  }
  return 0;
}

int SplFileHnd::check_closed(const char *op_name_0) const {
  if (_mgr_ptr != nullptr) {
    KIV_LOG_ERR("SplFileHnd::%1%(): The handle is already open.", op_name_0);
    return Err_FILE_ALREADY_OPENED;
  }
  return 0;
}

} // namespace kiv::mesk
