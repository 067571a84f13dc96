#pragma once

// The guard of a write inside a pattern. Outside a pattern transaction it
// acts on the data core's transaction; inside one, on a dummy, so the
// working versions stay open in that transaction until the client ends it.

#include "kiv/mem/TransactionGuard.h"
#include "kiv/mem/TransactionInterface.h"

namespace kiv::lurn {

class TransactionGuardPat {
public:
  TransactionGuardPat(kiv::mem::TransactionInterface &trans, bool pat_flag)
      : _guard(pat_flag ? static_cast<kiv::mem::TransactionInterface &>(_dummy_transaction) : trans) {}
  TransactionGuardPat(const TransactionGuardPat &) = delete;
  TransactionGuardPat &operator=(const TransactionGuardPat &) = delete;

  void commit_fast() { _guard.commit_fast(); }

  class TransDummy : public kiv::mem::TransactionInterface {
  protected:
    bool do_has_transaction_started() const override { return _commit_flag; }
    void do_commit_fast() override { _commit_flag = true; }
    bool do_has_been_committed() const override { return _commit_flag; }
    void do_rollback() override {}
    void do_clean() override { _commit_flag = false; }

  private:
    bool _commit_flag = false;
  };

private:
  // Declared first: built before the guard and destroyed after it.
  TransDummy _dummy_transaction;
  kiv::mem::TransactionGuard<kiv::mem::TransactionInterface> _guard;
};

} // namespace kiv::lurn
