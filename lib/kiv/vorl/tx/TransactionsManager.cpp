#include "kiv/vorl/tx/TransactionsManager.h"

#include "kiv/odbg/Log.h"
#include "kiv/vorl/tx/MachineCode.h"
#include "kiv/vorl/tx/VirtualMachine.h"

#include <memory>
#include <optional>
#include <vector>

namespace kiv::vorl {

namespace {

using Executed = TransactionsManager::TransactionBundle::Executed;

constexpr int Level_TRACE = kiv::odbg::Debugger::Level_INFO;

} // namespace

TransactionsManager::TransactionBundle::TransactionBundle(const TxDesc &tx_desc, const DataMaster &tx_data,
                                                          Executed executed)
    : _tx_desc(tx_desc), _tx_data(tx_data), _executed_flag(executed == Executed::yes) {}

void TransactionsManager::TransactionBundle::compile() {
  if (_machine_code_sptr.get() != nullptr) {
    return;
  }
  // The code points into _tx_data, whose bytes live as long as any copy of
  // the bundle does.
  _machine_code_sptr = kiv::mem::SharedPtr<MachineCode>(new MachineCode(_tx_data.data(), _tx_data.size()));
  _machine_code_sptr->set_mode_no_fault();
  _machine_code_sptr->compile();
}

TransactionsManager::TransactionsManager(DocumentBase &document, VirtualMachine &virtual_machine, int user_id,
                                         int thread_id)
    : _document(document), _virtual_machine(virtual_machine), _user_id(user_id), _thread_id(thread_id) {}

TransactionsManager::TransactionList::iterator TransactionsManager::find(std::int64_t tx_id) {
  auto it = _transaction_list.begin();
  while (it != _transaction_list.end() && it->_tx_desc.get_tx_id() != tx_id) {
    ++it;
  }
  return it;
}

int TransactionsManager::execute(TransactionBundle &bundle, std::int64_t direction_tx_id) {
  bundle.compile();
  _virtual_machine.set_mode_direction(direction_tx_id);
  return _virtual_machine.execute(*bundle._machine_code_sptr);
}

void TransactionsManager::rollback() {
  _virtual_machine.set_mode_no_fault();
  for (auto it = _transaction_list.rbegin(); it != _transaction_list.rend(); ++it) {
    if (it->_executed_flag) {
      execute(*it, -it->_tx_desc.get_tx_id());
    }
  }
  _state = State_ROLLBACKED;
}

void TransactionsManager::reexecute() {
  _virtual_machine.set_mode_safe();
  for (TransactionBundle &bundle : _transaction_list) {
    bundle._executed_flag = execute(bundle, bundle._tx_desc.get_tx_id()) == 0;
  }
  _state = State_HEAD;
}

void TransactionsManager::push(const TxDesc &tx_desc, const DataMaster &tx_data) {
  _transaction_list.emplace_back(tx_desc, tx_data, Executed::yes);
}

void TransactionsManager::push_session(TxDesc &tx_desc, const DataMaster &tx_data) {
  tx_desc.promote_public();
  _transaction_list.emplace_back(tx_desc, tx_data, Executed::yes);
}

void TransactionsManager::push_execute_local(const TxDesc &tx_desc, const DataMaster &tx_data) {
  TransactionBundle bundle(tx_desc, tx_data, Executed::no);
  bundle.compile();
  {
    VirtualMachine::Run run(_virtual_machine);
    _virtual_machine.set_mode_safe();
    bundle._executed_flag = execute(bundle, tx_desc.get_tx_id()) == 0;
  }
  _transaction_list.push_back(bundle);
}

void TransactionsManager::replace_execute_local(const TxDesc &tx_desc, const DataMaster &tx_data) {
  const std::int64_t tx_id = tx_desc.get_tx_id();
  VirtualMachine::Run run(_virtual_machine);
  rollback();
  auto pos = find(tx_id);
  if (!tx_data.empty()) {
    auto added = _transaction_list.emplace(pos, tx_desc, tx_data, Executed::no);
    added->compile();
  }
  while (pos != _transaction_list.end()) {
    if (pos->_tx_desc.get_tx_id() == tx_id) {
      pos = _transaction_list.erase(pos);
    } else {
      ++pos;
    }
  }
  reexecute();
}

DataMaster TransactionsManager::concat(TxDesc &tx_desc) {
  tx_desc.promote_public();
  const std::int64_t tx_id = tx_desc.get_tx_id();
  DataMaster result;
  auto first = find(tx_id);
  if (first == _transaction_list.end()) {
    result.lock();
    return result;
  }

  // Pieces separated by an applied transaction of someone else must be
  // rolled back first: the merged transaction takes the first piece's place.
  bool other_applied_flag = false;
  bool interleaved_flag = false;
  for (auto it = first; it != _transaction_list.end(); ++it) {
    if (!it->_executed_flag) {
      continue;
    }
    if (it->_tx_desc.get_tx_id() != tx_id) {
      other_applied_flag = true;
    } else if (other_applied_flag) {
      interleaved_flag = true;
      break;
    }
  }
  std::optional<VirtualMachine::Run> run;
  if (interleaved_flag) {
    run.emplace(_virtual_machine);
    rollback();
  }

  auto data_aptr = std::make_unique<DataMaster::Bytes>();
  auto merged = _transaction_list.emplace(first, tx_desc, DataMaster(), Executed::yes);
  for (auto it = first; it != _transaction_list.end();) {
    if (it->_tx_desc.get_tx_id() != tx_id) {
      ++it;
      continue;
    }
    if (it->_executed_flag && !it->_tx_data.empty()) {
      data_aptr->insert(data_aptr->end(), it->_tx_data.data(), it->_tx_data.data() + it->_tx_data.size());
    }
    it = _transaction_list.erase(it);
  }

  if (data_aptr->empty()) {
    _transaction_list.erase(merged);
  } else {
    result.assign(data_aptr);
    result.lock();
    merged->_tx_data = result;
    merged->compile();
  }

  if (interleaved_flag) {
    reexecute();
    run.reset();
  }
  result.lock();
  return result;
}

void TransactionsManager::revert(TxDesc &tx_desc) {
  const std::int64_t tx_id = tx_desc.get_tx_id();
  tx_desc.promote_public();
  VirtualMachine::Run run(_virtual_machine);
  rollback();
  _transaction_list.remove_if([tx_id](const TransactionBundle &b) { return b._tx_desc.get_tx_id() == tx_id; });
  reexecute();
}

void TransactionsManager::execute_external(std::int64_t tx_id, const DataMaster &tx_data, std::int64_t rev_id) {
  _rev_id = rev_id;
  TransactionBundle incoming(TxDesc(), tx_data, Executed::no);
  incoming.compile();
  VirtualMachine::Run run(_virtual_machine);
  rollback();
  // A transaction that fails leaves the replica as it was and is dropped.
  _virtual_machine.set_mode_no_fault();
  execute(incoming, tx_id);
  reexecute();
}

void TransactionsManager::acknowledge(std::int64_t tx_id, std::int64_t rev_id) {
  _rev_id = rev_id;
  if (_transaction_list.empty()) {
    return;
  }
  if (_transaction_list.front()._tx_desc.get_tx_id() == tx_id) {
    // The server answers in order: the replica already holds the effect.
    _transaction_list.pop_front();
    return;
  }
  // Out of order: the accepted transaction goes before the older latent ones,
  // as on the server.
  VirtualMachine::Run run(_virtual_machine);
  rollback();
  _virtual_machine.set_mode_no_fault();
  auto it = find(tx_id);
  if (it != _transaction_list.end()) {
    execute(*it, tx_id);
    _transaction_list.erase(it);
  }
  reexecute();
}

void TransactionsManager::deny(std::int64_t tx_id) {
  if (_transaction_list.empty()) {
    return;
  }
  VirtualMachine::Run run(_virtual_machine);
  rollback();
  auto it = find(tx_id);
  if (it != _transaction_list.end()) {
    // Changes nothing: only marks what the refused transaction touched.
    _virtual_machine.set_mode_conflict_marking();
    execute(*it, tx_id);
    _virtual_machine.set_mode_no_fault();
    _transaction_list.erase(it);
  }
  reexecute();
}

void TransactionsManager::clear() { _transaction_list.clear(); }

void TransactionsManager::trace() {
  KIV_LOG(Level_TRACE, "*** TransactionsManager : Stack ***");
  for (const TransactionBundle &bundle : _transaction_list) {
    const char *applied = bundle._executed_flag ? "X" : " ";
    if (bundle._tx_desc.is_public()) {
      KIV_LOG(Level_TRACE, "%1m16rw0X%:  PUBLIC %2%", bundle._tx_desc.get_tx_id(), applied);
    } else {
      KIV_LOG(Level_TRACE, "%1m16rw0X%:%2m8rw0X% %3%", bundle._tx_desc.get_tx_id(),
              static_cast<unsigned>(bundle._tx_desc.get_sub_id()), applied);
    }
  }
  KIV_LOG(Level_TRACE, "*** TransactionsManager : Transactions ***");
  for (TransactionBundle &bundle : _transaction_list) {
    KIV_LOG(Level_TRACE, "*** %1m16rw0X%", bundle._tx_desc.get_tx_id());
    if (bundle._machine_code_sptr.get() == nullptr) {
      KIV_LOG(Level_TRACE, "  compiling...");
      bundle.compile();
      KIV_LOG(Level_TRACE, "  compiled");
    }
    bundle._machine_code_sptr->trace_hex_ascii();
    bundle._machine_code_sptr->trace_opcodes();
  }
}

} // namespace kiv::vorl
