#pragma once

// The transactions of one editing step, published together.
//
// Members are added as the step clones objects; each member's commit_fast
// only counts. When the count reaches the number of members, the group locks
// its extra mutexes in list order, then the main mutex, publishes every member
// not yet committed, and unlocks in reverse order: a reader holding the main
// mutex sees all of a step's versions or none. Adding and counting take no
// lock: one editing step runs at a time. Members and mutexes are not owned.

#include "kiv/mem/TransactionInterface.h"

#include <cstdint>
#include <vector>

namespace kiv::sys {
class Mutex;
}

namespace kiv::mem {

class TransactionMultiple : public TransactionInterface {
public:
  explicit TransactionMultiple(const kiv::sys::Mutex &main_mutex);
  TransactionMultiple(const TransactionMultiple &) = delete;
  TransactionMultiple &operator=(const TransactionMultiple &) = delete;

  // A member already in the group moves to the end and its counted commit
  // is taken back (the count never goes below 0).
  void add(TransactionInterface &transaction);
  // The caller knows the member is not in the group yet.
  void add_no_check(TransactionInterface &transaction);
  // Held around the publishing, after the mutexes added before it.
  void add_mutex(const kiv::sys::Mutex &mutex);

  bool has(const TransactionInterface &transaction) const;
  bool has(const kiv::sys::Mutex &mutex) const;
  std::int32_t get_nbr_trans() const;
  std::int32_t get_nbr_commits() const;

  // Publishes the members not yet committed, under the locks. A member that
  // throws is rolled back with every member after it, newest first; they
  // leave the group, the count becomes the number published, the locks are
  // released and the exception goes on to the caller. When a mutex cannot be
  // taken (one listed twice), every member is rolled back that way.
  void commit_fast_now();

protected:
  bool do_has_transaction_started() const override;
  void do_commit_fast() override;
  bool do_has_been_committed() const override;
  // Undoes the (count + 1) newest members, newest first, or all when fewer.
  void do_rollback() override;
  // Only once every member is counted: cleans them in order and empties the group.
  void do_clean() override;

private:
  void lock_all();
  void unlock_all() noexcept;
  void rollback_from(std::size_t pos) noexcept;

  const kiv::sys::Mutex &_main_mutex;
  std::vector<TransactionInterface *> _trans_list;
  std::vector<const kiv::sys::Mutex *> _mutex_list;
  std::int32_t _nbr_commits = 0;
};

} // namespace kiv::mem
