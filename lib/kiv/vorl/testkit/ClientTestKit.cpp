#include "ClientTestKit.h"

#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/ObjectManager.h"

#include <memory>

namespace kiv::vorl::test {

RecordingSlot::RecordingSlot() {
  init();
  notify_connected();
}

std::vector<RecordingSlot::Tx> RecordingSlot::network_txs() const {
  std::vector<Tx> txs;
  for (const Tx &tx : _txs) {
    if (tx._routing._network_flag) {
      txs.push_back(tx);
    }
  }
  return txs;
}

bool RecordingSlot::do_send(const DataMaster &data, const TxDesc &desc, const MsgRouting &routing) {
  _txs.push_back(Tx{bytes_of(data), desc, routing});
  return true;
}

bool RecordingSlot::do_send_ctl_msg(std::uint32_t type, const DataMaster &data, const MsgRouting &routing) {
  _ctl_msgs.push_back(CtlMsg{type, bytes_of(data), routing});
  return true;
}

TestClient::TestClient(RecordingSlot &slot, int user_id, int thread_id, const std::string &user_name)
    : DocumentClient(slot, user_name, thread_id) {
  declare_test_schema();
  incoming_ctl_msg(StdCtlMsg_SET_USER_ID, user_id_msg(user_name, static_cast<std::uint32_t>(user_id)));
  incoming_ctl_msg(StdCtlMsg_DOC_OK, DataMaster());
  use_object_manager().create_root(ClassDescription<TestRoot>::use());
  // The root starts synchronized, with no transaction pending.
  get_tx_data_aptr();
  post_document_change_task();
  set_controller(Controller_NONE);
}

TestClient::~TestClient() { restore(); }

TestRoot &TestClient::use_root() { return *dynamic_cast<TestRoot *>(get_root()); }

void TestClient::session(const std::function<void(TestRoot &)> &edit) {
  start_session();
  edit(use_root());
  notify_post_user_inputs_tasks();
  commit_session();
  notify_post_user_inputs_tasks();
}

DataMaster::Bytes bytes_of(const DataMaster &data) {
  return data.empty() ? DataMaster::Bytes() : DataMaster::Bytes(data.data(), data.data() + data.size());
}

DataMaster data_of(const DataMaster::Bytes &bytes) {
  DataMaster data;
  std::unique_ptr<DataMaster::Bytes> bytes_aptr = std::make_unique<DataMaster::Bytes>(bytes);
  data.assign(bytes_aptr);
  return data;
}

DataMaster user_id_msg(const std::string &name, std::uint32_t user_id) {
  DataMaster::Bytes bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  out.write(name);
  out.write(user_id);
  return data_of(bytes);
}

} // namespace kiv::vorl::test
