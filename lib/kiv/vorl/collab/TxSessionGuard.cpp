#include "kiv/vorl/collab/TxSessionGuard.h"

#include "kiv/vorl/collab/DocumentClient.h"

namespace kiv::vorl {

TxSessionGuard::AutoWield::AutoWield(TxSessionGuard &guard) : _guard(guard) { _guard.wield(); }

TxSessionGuard::AutoWield::~AutoWield() { _guard.unwield(); }

TxSessionGuard::TxSessionGuard(DocumentBase &document) : _client_ptr(dynamic_cast<DocumentClient *>(&document)) {}

void TxSessionGuard::prepare_record(Scribe &scribe) {
  if (_client_ptr != nullptr && !_client_ptr->is_in_transaction_session()) {
    _client_ptr->add(scribe);
  }
}

bool TxSessionGuard::can_start() const {
  return _client_ptr != nullptr && !_started_flag && !_client_ptr->is_in_transaction_session();
}

bool TxSessionGuard::start() {
  if (!can_start()) {
    return false;
  }
  if (_client_ptr->start_session() != 0) {
    return false;
  }
  _started_flag = true;
  return true;
}

// A guard whose start failed must not close the session another guard owns.
void TxSessionGuard::commit() {
  if (_client_ptr == nullptr || !_started_flag) {
    return;
  }
  _started_flag = false;
  _client_ptr->commit_session();
}

void TxSessionGuard::revert() {
  if (_client_ptr == nullptr || !_started_flag) {
    return;
  }
  _started_flag = false;
  _client_ptr->revert_session();
}

bool TxSessionGuard::can_join() const { return _client_ptr != nullptr && _client_ptr->is_in_transaction_session(); }

} // namespace kiv::vorl
