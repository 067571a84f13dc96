#include "kiv/tessor/blac/BlobFileHnd.h"

#include "kiv/odbg/Log.h"
#include "kiv/tessor/blac/BlobFileMgr.h"
#include "kiv/tessor/blac/BlobFileMgrImpl.h"
#include "kiv/tessor/blac/Err.h"

namespace kiv::tessor::blac {

BlobFileHnd::~BlobFileHnd() {
  if (_mgr_ptr == nullptr) {
    return;
  }
  KIV_LOG_ERR("BlobFileHnd not closed");
  try {
    if (_write_flag) {
      _mgr_ptr->dispose(*this);
    } else {
      _mgr_ptr->close(*this);
    }
  } catch (...) {
    KIV_LOG_ERR("BlobFileHnd::dtor(): Exception.");
  }
}

int BlobFileHnd::open(BlobFileMgr &mgr, const std::uint8_t hash_ptr[HASH_BYTE_COUNT]) {
  return mgr.use_impl().open(*this, hash_ptr);
}

int BlobFileHnd::create(BlobFileMgr &mgr) { return mgr.use_impl().create(*this); }

int BlobFileHnd::commit_creation_with_check(const std::uint8_t hash_ptr[HASH_BYTE_COUNT]) {
  return _mgr_ptr == nullptr ? Err_HANDLE_IS_NOT_OPEN : _mgr_ptr->commit_creation_with_check(*this, hash_ptr);
}

int BlobFileHnd::dispose() { return _mgr_ptr == nullptr ? Err_HANDLE_IS_NOT_OPEN : _mgr_ptr->dispose(*this); }

int BlobFileHnd::close() { return _mgr_ptr == nullptr ? Err_HANDLE_IS_NOT_OPEN : _mgr_ptr->close(*this); }

bool BlobFileHnd::can_be_read() const { return _mgr_ptr != nullptr && _mgr_ptr->can_be_read(*this); }

bool BlobFileHnd::can_be_written() const { return _mgr_ptr != nullptr && _mgr_ptr->can_be_written(*this); }

std::int64_t BlobFileHnd::get_length() const { return _mgr_ptr == nullptr ? -1 : _mgr_ptr->get_length(*this); }

int BlobFileHnd::set_length(std::int64_t len) {
  return _mgr_ptr == nullptr ? Err_HANDLE_IS_NOT_OPEN : _mgr_ptr->set_length(*this, len);
}

int BlobFileHnd::read_block(void *buf_ptr, std::int64_t pos, std::int32_t len) {
  return _mgr_ptr == nullptr ? Err_HANDLE_IS_NOT_OPEN : _mgr_ptr->read_block(*this, buf_ptr, pos, len);
}

int BlobFileHnd::write_block(const void *data_ptr, std::int64_t pos, std::int32_t len) {
  return _mgr_ptr == nullptr ? Err_HANDLE_IS_NOT_OPEN : _mgr_ptr->write_block(*this, data_ptr, pos, len);
}

int BlobFileHnd::compute_hash(std::uint8_t hash_ptr[HASH_BYTE_COUNT]) {
  return _mgr_ptr == nullptr ? Err_HANDLE_IS_NOT_OPEN : _mgr_ptr->compute_hash(*this, hash_ptr);
}

int BlobFileHnd::check_hash(const std::uint8_t hash_ptr[HASH_BYTE_COUNT]) {
  return _mgr_ptr == nullptr ? Err_HANDLE_IS_NOT_OPEN : _mgr_ptr->check_hash(*this, hash_ptr);
}

} // namespace kiv::tessor::blac
