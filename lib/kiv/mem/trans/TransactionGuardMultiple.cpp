#include "kiv/mem/trans/TransactionGuardMultiple.h"

#include "kiv/mem/trans/TransactionMultiple.h"

namespace kiv::mem {

TransactionGuardMultiple::TransactionGuardMultiple(TransactionMultiple &group)
    : _group(group), _mark(group.get_nbr_trans()) {}

TransactionGuardMultiple::~TransactionGuardMultiple() {
  const std::int32_t nbr_trans = _group.get_nbr_trans();
  if (_committed_flag || (nbr_trans > 0 && _group.has_been_committed())) {
    _group.clean();
    return;
  }
  for (std::int32_t cnt = _mark; cnt < nbr_trans; ++cnt) {
    _group.rollback();
  }
}

void TransactionGuardMultiple::commit_fast() {
  const std::int32_t nbr_calls = _group.get_nbr_trans() - _group.get_nbr_commits() - _mark;
  for (std::int32_t cnt = 0; cnt < nbr_calls; ++cnt) {
    _group.commit_fast();
  }
  _committed_flag = true;
}

} // namespace kiv::mem
