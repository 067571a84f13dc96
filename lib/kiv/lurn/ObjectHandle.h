#pragma once

// The stable handle of a versioned engine object.
//
// The published version is what the audio side reads; the writer works on a
// clone (the latest version) and publishes it with a pointer swap inside the
// group commit, which holds the real-time lock. The replaced version waits in
// the trash until clean, called once no audio block can still read it. One
// writer thread; nothing here locks.

#include "kiv/lurn/HandleAttachableInterface.h"
#include "kiv/mem/TransactionInterface.h"

namespace kiv::lurn {

class ObjectHandle : public kiv::mem::TransactionInterface {
public:
  ObjectHandle() = default;
  ~ObjectHandle() override;
  ObjectHandle(const ObjectHandle &) = delete;
  ObjectHandle &operator=(const ObjectHandle &) = delete;

  // Once, with the first version (owned from now on), published at once.
  void attach(HandleAttachableInterface &obj);

  const HandleAttachableInterface &use_safe() const { return *_cur_obj_ptr; }
  HandleAttachableInterface &use_safe_rw() { return *_cur_obj_ptr; }
  const HandleAttachableInterface &use_latest() const { return *_new_obj_ptr; }
  HandleAttachableInterface &use_latest_rw() { return *_new_obj_ptr; }
  const HandleAttachableInterface &use_ro(bool latest_flag) const {
    return latest_flag ? use_latest() : use_safe();
  }

  // Clones the published version unless a working version exists.
  void start_transaction();
  HandleAttachableInterface &use_for_mod();
  // Publishes and frees the replaced version at once: only where no reader runs.
  void commit();

protected:
  bool do_has_transaction_started() const override;
  void do_commit_fast() override;
  bool do_has_been_committed() const override;
  void do_rollback() override;
  void do_clean() override;

private:
  HandleAttachableInterface *_cur_obj_ptr = nullptr;
  HandleAttachableInterface *_new_obj_ptr = nullptr;
  HandleAttachableInterface *_trash_ptr = nullptr;
};

} // namespace kiv::lurn
