#pragma once

namespace kiv::mem {

// One object's transaction: a working version that is published by a fast
// commit or thrown away by a rollback; clean frees what the commit replaced.
// Implementations (copy-on-write holders, groups of them) take no lock of
// their own: the group that publishes them holds the locks.
class TransactionInterface {
public:
  virtual ~TransactionInterface() = default;

  bool has_transaction_started() const { return do_has_transaction_started(); }
  void commit_fast() { do_commit_fast(); }
  bool has_been_committed() const { return do_has_been_committed(); }
  void rollback() { do_rollback(); }
  void clean() { do_clean(); }

protected:
  virtual bool do_has_transaction_started() const = 0;
  virtual void do_commit_fast() = 0;
  virtual bool do_has_been_committed() const = 0;
  virtual void do_rollback() = 0;
  virtual void do_clean() = 0;
};

} // namespace kiv::mem
