#include "kiv/mem/trans/TransactionMultiple.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/Mutex.h"

#include <algorithm>

namespace kiv::mem {

TransactionMultiple::TransactionMultiple(const kiv::sys::Mutex &main_mutex) : _main_mutex(main_mutex) {}

void TransactionMultiple::add(TransactionInterface &transaction) {
  const auto it = std::find(_trans_list.begin(), _trans_list.end(), &transaction);
  if (it != _trans_list.end()) {
    _trans_list.erase(it);
    _nbr_commits = std::max(_nbr_commits - 1, std::int32_t(0));
  }
  _trans_list.push_back(&transaction);
}

void TransactionMultiple::add_no_check(TransactionInterface &transaction) { _trans_list.push_back(&transaction); }

void TransactionMultiple::add_mutex(const kiv::sys::Mutex &mutex) { _mutex_list.push_back(&mutex); }

bool TransactionMultiple::has(const TransactionInterface &transaction) const {
  return std::find(_trans_list.begin(), _trans_list.end(), &transaction) != _trans_list.end();
}

bool TransactionMultiple::has(const kiv::sys::Mutex &mutex) const {
  return std::find(_mutex_list.begin(), _mutex_list.end(), &mutex) != _mutex_list.end();
}

std::int32_t TransactionMultiple::get_nbr_trans() const { return std::int32_t(_trans_list.size()); }

std::int32_t TransactionMultiple::get_nbr_commits() const { return _nbr_commits; }

void TransactionMultiple::commit_fast_now() {
  try {
    lock_all();
  } catch (...) {
    // A mutex listed twice, or the caller already holding one: nothing can be published.
    rollback_from(0);
    _nbr_commits = 0;
    throw;
  }
  std::size_t pos = 0;
  try {
    for (; pos < _trans_list.size(); ++pos) {
      TransactionInterface &transaction = *_trans_list[pos];
      if (!transaction.has_been_committed()) {
        transaction.commit_fast();
      }
    }
  } catch (...) {
    rollback_from(pos);
    _nbr_commits = get_nbr_trans();
    unlock_all();
    throw;
  }
  _nbr_commits = get_nbr_trans();
  unlock_all();
}

bool TransactionMultiple::do_has_transaction_started() const {
  return !_trans_list.empty() && _trans_list.front()->has_transaction_started();
}

void TransactionMultiple::do_commit_fast() {
  ++_nbr_commits;
  if (_nbr_commits == get_nbr_trans()) {
    commit_fast_now();
  }
}

bool TransactionMultiple::do_has_been_committed() const { return _nbr_commits >= get_nbr_trans(); }

void TransactionMultiple::do_rollback() {
  for (std::int32_t cnt = 0; cnt <= _nbr_commits && !_trans_list.empty(); ++cnt) {
    TransactionInterface *const transaction_ptr = _trans_list.back();
    _trans_list.pop_back();
    transaction_ptr->rollback();
  }
  _mutex_list.clear();
  _nbr_commits = 0;
}

void TransactionMultiple::do_clean() {
  if (_nbr_commits != get_nbr_trans()) {
    return;
  }
  for (TransactionInterface *transaction_ptr : _trans_list) {
    transaction_ptr->clean();
  }
  _trans_list.clear();
  _nbr_commits = 0;
  _mutex_list.clear();
}

void TransactionMultiple::lock_all() {
  std::size_t nbr_locked = 0;
  try {
    for (; nbr_locked < _mutex_list.size(); ++nbr_locked) {
      _mutex_list[nbr_locked]->lock();
    }
    _main_mutex.lock();
  } catch (...) {
    while (nbr_locked > 0) {
      _mutex_list[--nbr_locked]->unlock();
    }
    throw;
  }
}

void TransactionMultiple::unlock_all() noexcept {
  try {
    _main_mutex.unlock();
    for (std::size_t pos = _mutex_list.size(); pos > 0; --pos) {
      _mutex_list[pos - 1]->unlock();
    }
  } catch (...) {
    // Only a mutex held by another thread refuses; it was logged there.
  }
}

// Members from pos on were not published: undo them, newest first.
void TransactionMultiple::rollback_from(std::size_t pos) noexcept {
  while (_trans_list.size() > pos) {
    TransactionInterface *const transaction_ptr = _trans_list.back();
    _trans_list.pop_back();
    try {
      transaction_ptr->rollback();
    } catch (...) {
      KIV_LOG_ERR("TransactionMultiple::commit_fast_now(): A member failed to roll back.");
    }
  }
}

} // namespace kiv::mem
