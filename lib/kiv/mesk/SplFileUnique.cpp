#include "kiv/mesk/SplFileUnique.h"

#include "kiv/mesk/Err.h"
#include "kiv/mesk/SplFileExtData.h"
#include "kiv/mesk/SplFileFmtDesc.h"
#include "kiv/mesk/SplFileFmtMgr.h"
#include "kiv/mesk/SplFileFmtTools.h"
#include "kiv/odbg/Log.h"

#include <exception>

namespace kiv::mesk {

namespace {

using kiv::odbg::Debugger;
using kiv::sys::File;

} // namespace

SplFileUnique::~SplFileUnique() {
  if (_file.is_open()) {
    KIV_LOG(Debugger::Level_WARNING, "dtor(): File is still open.");
    try {
      close();
    } catch (const std::exception &) {
      KIV_LOG_ERR("dtor(): Exception.");
    }
  }
}

int SplFileUnique::open(const char *path_0, SplFileFmtMgr &fmt_mgr, bool read_only_allowed) {
  int ret = _file.open(path_0, File::make_flags(true, true, false, false));
  if (ret != 0 && read_only_allowed) {
    ret = _file.open(path_0, File::make_flags(true, false, false, false));
  }
  if (ret == 0) {
    ret = SplFileFmtTools::detect_format(_file, _fmt_sptr, fmt_mgr);
  }
  if (ret == 0) {
    ret = _fmt_sptr->read_format_info(_file);
  }
  if (ret != 0) {
    clear();
  }
  return ret;
}

int SplFileUnique::create_copy(const char *path_0, SplFileFmtMgr &fmt_mgr, const SplFileExtData &ext_data) {
  int ret = _file.open(path_0, File::make_flags(true, true, true, true));
  if (ret == 0) {
    ret = SplFileFmtTools::write_parts(_file, ext_data);
  }
  if (ret == 0) {
    ret = SplFileFmtTools::detect_format(_file, _fmt_sptr, fmt_mgr);
  }
  if (ret == 0) {
    ret = _fmt_sptr->read_format_info(_file);
  }
  if (ret != 0) {
    clear();
  }
  return ret;
}

int SplFileUnique::create_new(const char *path_0, SplFileFmtMgr &fmt_mgr, const SplFileFmtDesc &fmt_desc,
                              std::int64_t len) {
  // Refused before the file is touched: creation would empty an existing one.
  if (!fmt_desc.is_valid() || fmt_desc.get_nbr_chn() < 1) {
    KIV_LOG_ERR("SplFileUnique::create_new(): Invalid format description (bit format = %1%, channels = %2%).",
                int(fmt_desc.get_bit_fmt()), fmt_desc.get_nbr_chn());
    return Err_VALUE_OUT_OF_RANGE;
  }
  if (len < 0) {
    KIV_LOG_ERR("SplFileUnique::create_new(): Negative length (%1%).", len);
    return Err_OUT_OF_FILE;
  }
  int ret = _file.open(path_0, File::make_flags(true, true, true, true));
  if (ret == 0) {
    ret = fmt_mgr.create_format(_fmt_sptr, fmt_desc.get_file_fmt());
  }
  if (ret == 0) {
    ret = _fmt_sptr->create_from_scratch(_file, fmt_desc.get_nbr_chn(), fmt_desc.get_bit_fmt(),
                                         fmt_desc.get_sample_freq(), len);
  }
  if (ret != 0) {
    clear();
  }
  return ret;
}

int SplFileUnique::validate_new_data() {
  if (_fmt_sptr.get() == nullptr) {
    return Err_UNKNOWN_FILE_HANDLE;
  }
  return _fmt_sptr->validate_new_data(_file);
}

int SplFileUnique::close() {
  int ret = 0;
  if (_file.is_open() && _fmt_sptr.get() != nullptr && _fmt_sptr->is_file_being_created()) {
    ret = _fmt_sptr->validate_new_data(_file);
  }
  if (_file.is_open()) {
    if (_fmt_sptr.get() != nullptr && _fmt_sptr->is_file_valid()) {
      _fmt_sptr->close();
    }
    _fmt_sptr.destroy();
    const int close_ret = _file.close();
    if (ret == 0) {
      ret = close_ret;
    }
  }
  _fmt_sptr.destroy();
  return ret;
}

void SplFileUnique::clear() {
  if (_fmt_sptr.get() != nullptr && _fmt_sptr->is_file_valid()) {
    _fmt_sptr->close();
  }
  _fmt_sptr.destroy();
  if (_file.is_open()) {
    _file.close();
  }
}

std::int64_t SplFileUnique::get_length() const {
  return (_fmt_sptr.get() != nullptr) ? _fmt_sptr->get_length() : -1;
}

int SplFileUnique::get_nbr_chn() const { return (_fmt_sptr.get() != nullptr) ? _fmt_sptr->get_nbr_chn() : -1; }

double SplFileUnique::get_sample_freq() const {
  return (_fmt_sptr.get() != nullptr) ? _fmt_sptr->get_sample_freq() : -1.0;
}

SplFileBitFmt SplFileUnique::get_sample_format() const {
  return (_fmt_sptr.get() != nullptr) ? _fmt_sptr->get_sample_format() : SplFileBitFmt_INVALID;
}

SplFileFmt SplFileUnique::get_file_format() const {
  return (_fmt_sptr.get() != nullptr) ? _fmt_sptr->get_file_format() : SplFileFmt_INVALID;
}

SplFileFmtCustomInterface *SplFileUnique::get_data_provider() const { return _fmt_sptr.get(); }

bool SplFileUnique::can_read() const { return _file.is_open() && (_file.get_flags() & File::Flags_READ) != 0; }

bool SplFileUnique::can_write() const { return _file.is_open() && (_file.get_flags() & File::Flags_WRITE) != 0; }

bool SplFileUnique::is_len_fixed() const {
  return _fmt_sptr.get() == nullptr || !_fmt_sptr->is_file_being_created();
}

int SplFileUnique::read_block(DataType *dst_ptr, std::int64_t pos, long len) {
  const std::int64_t file_len = get_length();
  if (pos < 0 || len < 0 || pos > file_len - len) {
    KIV_LOG_ERR("read_block(): trying to read data past the end of file (pos = %1%, size = %2%, file len = %3%)", pos,
                len, file_len);
    return Err_OUT_OF_FILE;
  }
  return _fmt_sptr->read_data(_file, dst_ptr, pos, len);
}

int SplFileUnique::write_block(const DataType *src_ptr, std::int64_t pos, long len) {
  const std::int64_t file_len = get_length();
  // The end is compared only for a count that cannot overflow it.
  if (pos < 0 || len < 0 || (pos > file_len - len && is_len_fixed())) {
    KIV_LOG_ERR("write_block(): trying to write data past the end of file (pos = %1%, size = %2%, file len = %3%)",
                pos, len, file_len);
    return Err_OUT_OF_FILE;
  }
  return _fmt_sptr->write_data(_file, src_ptr, pos, len);
}

int SplFileUnique::read_ext_data(SplFileExtData &ext_data) {
  if (_fmt_sptr.get() == nullptr) {
    return Err_UNKNOWN_FILE_HANDLE;
  }
  return _fmt_sptr->read_extra_data(_file, ext_data);
}

int SplFileUnique::get_dates(kiv::sys::UtcTime &creation, kiv::sys::UtcTime &modification) const {
  int ret = _file.get_creation_date(creation);
  if (ret == 0) {
    ret = _file.get_modification_date(modification);
  }
  return ret;
}

int SplFileUnique::set_dates(const kiv::sys::UtcTime &creation, const kiv::sys::UtcTime &modification) {
  int ret = _file.set_creation_date(creation);
  if (ret == 0) {
    ret = _file.set_modification_date(modification);
  }
  return ret;
}

} // namespace kiv::mesk
