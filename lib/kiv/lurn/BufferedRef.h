#pragma once

#include "kiv/mem/TransactionInterface.h"

namespace kiv::lurn {

// A pointer that takes part in the engine's transactions: set changes the
// latest target only; the commit publishes it to use_safe, a rollback takes
// it back. Written by the transaction's writer and published under the
// real-time lock; readers (plug-in callbacks, any thread) call use_safe only.
template <class T>
class BufferedRef : public kiv::mem::TransactionInterface {
public:
  void set(T *ptr) {
    _mod_ptr = ptr;
    ++_nbr_mod;
  }
  T *use_safe() const { return _cur_ptr; }
  int get_nbr_mod() const { return _nbr_mod; }

protected:
  bool do_has_transaction_started() const override { return _mod_ptr != _cur_ptr; }
  void do_commit_fast() override {
    _cur_ptr = _mod_ptr;
    _nbr_mod = 0;
  }
  // Never counted as committed, so a counted commit always publishes it.
  bool do_has_been_committed() const override { return false; }
  void do_rollback() override {
    _mod_ptr = _cur_ptr;
    _nbr_mod = 0;
  }
  void do_clean() override {}

private:
  T *_cur_ptr = nullptr; // the published target
  T *_mod_ptr = nullptr; // the latest target
  int _nbr_mod = 0;      // set calls since the last commit or rollback
};

} // namespace kiv::lurn
