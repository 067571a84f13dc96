#include "kiv/mesk/SplFileMgr.h"

#include "kiv/mesk/SplFileMgrImpl.h"

namespace kiv::mesk {

SplFileMgr::SplFileMgr(kiv::sys::Mutex &mutex) : _impl_ptr(new SplFileMgrImpl(mutex)) {}

SplFileMgr::~SplFileMgr() { delete _impl_ptr; }

kiv::sys::Mutex &SplFileMgr::use_mutex() const { return _impl_ptr->use_mutex(); }

int SplFileMgr::register_format_factory(int fmt_id, SplFileFmtFactoryInterface &factory) {
  return _impl_ptr->register_format_factory(fmt_id, factory);
}

int SplFileMgr::unregister_format_factory(int fmt_id) { return _impl_ptr->unregister_format_factory(fmt_id); }

int SplFileMgr::open(SplFileHnd &hnd, const char *path_0, bool write_flag) {
  return _impl_ptr->open(hnd, path_0, write_flag);
}

int SplFileMgr::create_copy(SplFileHnd &hnd, const char *path_0, const SplFileExtData &ext_data) {
  return _impl_ptr->create_copy(hnd, path_0, ext_data);
}

int SplFileMgr::create_new(SplFileHnd &hnd, const char *path_0, const SplFileFmtDesc &fmt_desc, std::int64_t len) {
  return _impl_ptr->create_new(hnd, path_0, fmt_desc, len);
}

int SplFileMgr::validate_new_data(SplFileHnd &hnd) { return _impl_ptr->validate_new_data(hnd); }

int SplFileMgr::close(SplFileHnd &hnd) { return _impl_ptr->close(hnd); }

std::int64_t SplFileMgr::get_length(const SplFileHnd &hnd) const { return _impl_ptr->get_length(hnd); }

int SplFileMgr::get_nbr_chn(const SplFileHnd &hnd) const { return _impl_ptr->get_nbr_chn(hnd); }

double SplFileMgr::get_sample_freq(const SplFileHnd &hnd) const { return _impl_ptr->get_sample_freq(hnd); }

SplFileBitFmt SplFileMgr::get_sample_format(const SplFileHnd &hnd) const {
  return _impl_ptr->get_sample_format(hnd);
}

SplFileFmt SplFileMgr::get_file_format(const SplFileHnd &hnd) const { return _impl_ptr->get_file_format(hnd); }

SplFileFmtCustomInterface *SplFileMgr::get_data_provider(const SplFileHnd &hnd) const {
  return _impl_ptr->get_data_provider(hnd);
}

bool SplFileMgr::can_be_read(const SplFileHnd &hnd) const { return _impl_ptr->can_be_read(hnd); }

bool SplFileMgr::can_be_written(const SplFileHnd &hnd) const { return _impl_ptr->can_be_written(hnd); }

bool SplFileMgr::is_len_fixed(const SplFileHnd &hnd) const { return _impl_ptr->is_len_fixed(hnd); }

int SplFileMgr::read_block(SplFileHnd &hnd, DataType *dst_ptr, std::int64_t pos, long len) {
  return _impl_ptr->read_block(hnd, dst_ptr, pos, len);
}

int SplFileMgr::write_block(SplFileHnd &hnd, const DataType *src_ptr, std::int64_t pos, long len) {
  return _impl_ptr->write_block(hnd, src_ptr, pos, len);
}

int SplFileMgr::read_ext_data(SplFileHnd &hnd, SplFileExtData &ext_data) {
  return _impl_ptr->read_ext_data(hnd, ext_data);
}

int SplFileMgr::get_dates(SplFileHnd &hnd, kiv::sys::UtcTime &creation, kiv::sys::UtcTime &modification) {
  return _impl_ptr->get_dates(hnd, creation, modification);
}

int SplFileMgr::set_dates(SplFileHnd &hnd, const kiv::sys::UtcTime &creation, const kiv::sys::UtcTime &modification) {
  return _impl_ptr->set_dates(hnd, creation, modification);
}

} // namespace kiv::mesk
