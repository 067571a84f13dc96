#include "ModelTestKit.h"

#include "kiv/tessor/model/Schema.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/vorl/object/Args.h"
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

Sample &ModelClient::add_sample(const kiv::sys::Guid &guid, std::int64_t nbr_chn, std::int64_t nbr_sample,
                               double sample_freq, const std::string &name) {
  Sample *sample_ptr = nullptr;
  session([&](Root &root) {
    const kiv::sys::Guid::GuidArray &bytes = guid.use_bytes();
    kiv::vorl::Args args;
    args.push(std::vector<std::uint8_t>(bytes.begin(), bytes.end()))
        .push(std::vector<std::uint8_t>(name.begin(), name.end()))
        .push(nbr_sample)
        .push(nbr_chn)
        .push(static_cast<std::int64_t>(Sample::Format_S16))
        .push(sample_freq)
        .push(0.0);
    sample_ptr = &*root._sample_coll.insert(args);
  });
  return *sample_ptr;
}

std::vector<SentSignal> take_signals(RecordingSlot &slot) {
  // Control message 5: reference, number, payload size, payload.
  constexpr std::uint32_t SIGNAL_MSG = 5;
  constexpr std::size_t HEADER_LEN = 16;
  std::vector<SentSignal> signals;
  for (const RecordingSlot::CtlMsg &msg : slot._ctl_msgs) {
    if (msg._type != SIGNAL_MSG || msg._bytes.size() < HEADER_LEN) {
      continue;
    }
    SentSignal sent;
    kiv::util::BinaryStreamInput in(msg._bytes.data(), static_cast<std::uint32_t>(msg._bytes.size()));
    std::uint32_t size = 0;
    in.read(sent._ref);
    in.read(sent._type);
    in.read(size);
    sent._payload.assign(msg._bytes.begin() + HEADER_LEN, msg._bytes.end());
    sent._local_flag = msg._routing._self_slot_flag && msg._routing._other_slots_flag;
    sent._network_flag = msg._routing._network_flag;
    signals.push_back(std::move(sent));
  }
  slot.clear();
  return signals;
}

} // namespace kiv::tessor::model::test
