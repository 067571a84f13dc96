#pragma once

#include <cstdint>

namespace kiv::mem {

class TransactionMultiple;

// Scope guard of one editing operation over a group: commit_fast counts one
// commit for each member added since the guard was made; a guard left without
// commit (a return, an exception) rolls those members back, newest first.
// Guards nest: an outer guard that fails undoes what inner guards counted.
class TransactionGuardMultiple {
public:
  explicit TransactionGuardMultiple(TransactionMultiple &group);
  // Cleans the group when it was committed or already published (a commit
  // that failed part-way publishes what it reached), else rolls back.
  ~TransactionGuardMultiple();
  TransactionGuardMultiple(const TransactionGuardMultiple &) = delete;
  TransactionGuardMultiple &operator=(const TransactionGuardMultiple &) = delete;

  // May publish the whole group, and pass on a member's exception.
  void commit_fast();

private:
  TransactionMultiple &_group;
  std::int32_t _mark = 0; // members in the group when the guard was made
  bool _committed_flag = false;
};

} // namespace kiv::mem
