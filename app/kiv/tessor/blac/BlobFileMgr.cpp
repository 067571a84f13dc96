#include "kiv/tessor/blac/BlobFileMgr.h"

#include "kiv/tessor/blac/BlobFileMgrImpl.h"

namespace kiv::tessor::blac {

BlobFileMgr::BlobFileMgr(const kiv::sys::FileRef &blob_dir, const kiv::sys::FileRef &temp_dir,
                         kiv::sys::Mutex &mutex)
    : _impl_ptr(new BlobFileMgrImpl(blob_dir, temp_dir, mutex)) {}

BlobFileMgr::~BlobFileMgr() { delete _impl_ptr; }

kiv::sys::Mutex &BlobFileMgr::use_mutex() { return _impl_ptr->use_mutex(); }

} // namespace kiv::tessor::blac
