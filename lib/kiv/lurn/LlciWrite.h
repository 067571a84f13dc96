#pragma once

// The two ways a client object writes its data object (one writer thread).
//
// Outside patterns (write_outside_pattern): refused while any pattern
// transaction is open; otherwise the handle joins the data core's
// transaction, the write runs on the working version and one counted commit
// publishes everything the write touched, or the guard rolls it all back.
// Inside a pattern (write_in_pattern): refused while another pattern's
// transaction is open; inside this pattern's, the guard acts on a dummy so
// the working versions stay in the data core's transaction until the client
// ends the pattern transaction.
//
// CORE is the data core: is_pat_trans_started(), get_pat_trans().

#include "kiv/lurn/Err.h"
#include "kiv/lurn/ObjectHandle.h"
#include "kiv/lurn/TransactionGuardPat.h"
#include "kiv/mem/TransactionGuard.h"
#include "kiv/mem/trans/TransactionMultiple.h"
#include "kiv/odbg/Log.h"

#include <cstdint>

namespace kiv::lurn {

class LlciWrite {
public:
  // write(I &working_version) → status.
  template <class I, class CORE, class F>
  static int write_outside_pattern(const CORE &data_core, ObjectHandle &hnd, kiv::mem::TransactionMultiple &trans,
                                   F &&write) {
    if (data_core.is_pat_trans_started()) {
      return Err_TRANSACTION_ONGOING;
    }
    trans.add(hnd);
    kiv::mem::TransactionGuard<kiv::mem::TransactionMultiple> guard(trans);
    const int status = write(dynamic_cast<I &>(hnd.use_for_mod()));
    if (status == Err_OK) {
      guard.commit_fast();
    }
    return status;
  }

  // True inside this pattern's transaction; status becomes Err_WRONG_PATTERN
  // when another pattern's is open.
  template <class CORE>
  static bool check_transaction(const CORE &data_core, std::int32_t pat_id, int &status) {
    if (!data_core.is_pat_trans_started()) {
      return false;
    }
    if (data_core.get_pat_trans() == pat_id) {
      return true;
    }
    KIV_LOG_ERR("check_transaction(): Transaction started on another pattern.");
    status = Err_WRONG_PATTERN;
    return false;
  }

  // write(I &working_version) → status. After a successful write,
  // child_change(trans) registers and edits the client child list (a write
  // that adds or removes no child passes no_child_change).
  template <class I, class CORE, class F, class C>
  static int write_in_pattern(const CORE &data_core, std::int32_t pat_id, ObjectHandle &hnd,
                              kiv::mem::TransactionMultiple &trans, F &&write, C &&child_change) {
    int status = Err_OK;
    const bool pat_flag = check_transaction(data_core, pat_id, status);
    if (status != Err_OK) {
      return status;
    }
    trans.add(hnd);
    TransactionGuardPat guard(trans, pat_flag);
    status = write(dynamic_cast<I &>(hnd.use_for_mod()));
    if (status == Err_OK) {
      if (child_change(trans)) {
        trans.commit_fast();
      }
      guard.commit_fast();
    }
    return status;
  }

  template <class I, class CORE, class F>
  static int write_in_pattern(const CORE &data_core, std::int32_t pat_id, ObjectHandle &hnd,
                              kiv::mem::TransactionMultiple &trans, F &&write) {
    return write_in_pattern<I>(data_core, pat_id, hnd, trans, write, no_child_change);
  }

  // Child-list step that changes nothing (returns false: no commit to count).
  static bool no_child_change(kiv::mem::TransactionMultiple &) { return false; }
};

} // namespace kiv::lurn
