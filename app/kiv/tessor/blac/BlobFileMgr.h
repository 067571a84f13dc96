#pragma once

#include "kiv/sys/FileRef.h"
#include "kiv/sys/Mutex.h"

namespace kiv::tessor::blac {

class BlobFileMgrImpl;

// Keeps content-named blobs below a folder: a blob's file is named by the 48
// lowercase hexadecimal digits of its Tiger digest, three folders deep
// (<blob dir>/0a/1b/2c/0a1b2c….blob). Blobs are written as ghosts in a
// private folder made inside the temporary folder, then committed under
// their checked digest; committed blobs are read-only and shared by all
// handles that read them. The mutex serialises every operation.
class BlobFileMgr {
public:
  // Throws a run-time error when the private ghost folder cannot be made.
  BlobFileMgr(const kiv::sys::FileRef &blob_dir, const kiv::sys::FileRef &temp_dir, kiv::sys::Mutex &mutex);
  BlobFileMgr(const BlobFileMgr &) = delete;
  BlobFileMgr &operator=(const BlobFileMgr &) = delete;
  // Ghosts still there are deleted; handles still bound are unbound.
  virtual ~BlobFileMgr();

  kiv::sys::Mutex &use_mutex();
  BlobFileMgrImpl &use_impl() { return *_impl_ptr; }

private:
  BlobFileMgrImpl *_impl_ptr = nullptr;
};

} // namespace kiv::tessor::blac
