#pragma once

// A double-buffered object for one writer thread and any number of readers.
//
// Readers take the published object (use_safe). The writer edits a working
// copy (use_for_mod) and publishes it with one pointer store (commit_fast);
// the object it replaced is kept as trash until clean, because a reader may
// still be inside it: clean only once no reader can hold the old pointer (the
// group commit's caller knows when). Only the publishing store is atomic.

#include "kiv/conc/AtomicPtr.h"
#include "kiv/mem/TransactionInterface.h"

#include <memory>

namespace kiv::conc {

template <class T>
class BufferizedObj : public kiv::mem::TransactionInterface {
public:
  BufferizedObj() : _current_ptr(new T()) {}
  // obj_ptr (not null) is the first published object.
  explicit BufferizedObj(std::unique_ptr<T> obj_ptr) : _current_ptr(obj_ptr.release()) {}
  ~BufferizedObj() override {
    delete _current_ptr.read_ptr();
    delete _modified_ptr;
    delete _trash_ptr;
  }
  BufferizedObj(const BufferizedObj &) = delete;
  BufferizedObj &operator=(const BufferizedObj &) = delete;

  // Any thread: the published object.
  const T &use_safe() const { return *_current_ptr.read_ptr(); }
  // The writer: its working copy when there is one, else the published object.
  const T &use_latest() const { return _modified_ptr != nullptr ? *_modified_ptr : use_safe(); }
  T &use_latest_rw() { return _modified_ptr != nullptr ? *_modified_ptr : *_current_ptr.read_ptr(); }

  // Without a working copy: drops the trash, then copies the published object.
  void start_transaction() {
    if (_modified_ptr == nullptr) {
      drop(_trash_ptr);
      _modified_ptr = new T(use_safe());
    }
  }
  // Like start_transaction, with obj_ptr (owned from now on) as the working
  // copy; a working copy already there is replaced.
  void start_transaction_with_new_object(std::unique_ptr<T> obj_ptr) {
    drop(_trash_ptr);
    drop(_modified_ptr);
    _modified_ptr = obj_ptr.release();
  }
  T &use_for_mod() {
    start_transaction();
    return *_modified_ptr;
  }

protected:
  bool do_has_transaction_started() const override { return _modified_ptr != nullptr; }
  void do_commit_fast() override {
    if (_modified_ptr != nullptr) {
      drop(_trash_ptr);
      _trash_ptr = _current_ptr.swap(_modified_ptr);
      _modified_ptr = nullptr;
    }
  }
  bool do_has_been_committed() const override { return _trash_ptr != nullptr; }
  void do_rollback() override { drop(_modified_ptr); }
  void do_clean() override { drop(_trash_ptr); }

private:
  static void drop(T *&obj_ptr) {
    delete obj_ptr;
    obj_ptr = nullptr;
  }

  AtomicPtr<T> _current_ptr;
  T *_modified_ptr = nullptr;
  T *_trash_ptr = nullptr;
};

} // namespace kiv::conc
