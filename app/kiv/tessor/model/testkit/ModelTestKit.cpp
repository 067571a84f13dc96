#include "ModelTestKit.h"

#include "kiv/tessor/model/Schema.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/ObjectManager.h"
#include "kiv/vorl/tx/TransactionsManager.h"

#include <vector>

namespace kiv::tessor::model::test {

ModelClient::ModelClient(RecordingSlot &slot, Start start, int user_id, int thread_id, const std::string &user_name)
    : DocumentClient(slot, user_name, thread_id) {
  declare();
  incoming_ctl_msg(kiv::vorl::StdCtlMsg_SET_USER_ID,
                   kiv::vorl::test::user_id_msg(user_name, static_cast<std::uint32_t>(user_id)));
  if (start == Start::empty) {
    return;
  }
  incoming_ctl_msg(kiv::vorl::StdCtlMsg_DOC_OK, kiv::vorl::DataMaster());
  use_object_manager().create_root(kiv::vorl::ClassDescription<Root>::use());
  // The root starts synchronized, with no transaction pending.
  get_tx_data_aptr();
  post_document_change_task();
  set_controller(Controller_NONE);
}

ModelClient::~ModelClient() { restore(); }

Root *ModelClient::root() { return dynamic_cast<Root *>(get_root()); }

Root &ModelClient::use_root() { return *root(); }

void ModelClient::session(const std::function<void(Root &)> &edit) {
  start_session();
  edit(use_root());
  notify_post_user_inputs_tasks();
  commit_session();
  notify_post_user_inputs_tasks();
}

void ModelClient::input(const std::function<void(Root &)> &edit) {
  edit(use_root());
  notify_post_user_inputs_tasks();
}

void ModelClient::approve_all(std::int64_t rev_id) {
  std::vector<std::int64_t> tx_ids;
  for (const auto &tx : get_transactions_manager()->get_transaction_list()) {
    tx_ids.push_back(tx.get_tx_desc().get_tx_id());
  }
  std::int64_t rev = rev_id - static_cast<std::int64_t>(tx_ids.size());
  for (const std::int64_t tx_id : tx_ids) {
    transaction_approved(tx_id, ++rev);
  }
}

} // namespace kiv::tessor::model::test
