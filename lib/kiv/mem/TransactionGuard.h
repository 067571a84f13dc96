#pragma once

namespace kiv::mem {

// Scope guard over one transaction T (commit_fast, rollback, clean): the
// scope either commits it, and the guard cleans it on leaving, or leaves
// without committing (a return, an exception) and the guard rolls it back.
template <class T>
class TransactionGuard {
public:
  // Starts nothing: the transaction starts with its first change.
  explicit TransactionGuard(T &transaction) : _transaction(transaction) {}
  ~TransactionGuard() {
    if (_committed_flag) {
      _transaction.clean();
    } else {
      _transaction.rollback();
    }
  }
  TransactionGuard(const TransactionGuard &) = delete;
  TransactionGuard &operator=(const TransactionGuard &) = delete;

  void commit_fast() {
    _transaction.commit_fast();
    _committed_flag = true;
  }

private:
  T &_transaction;
  bool _committed_flag = false;
};

} // namespace kiv::mem
