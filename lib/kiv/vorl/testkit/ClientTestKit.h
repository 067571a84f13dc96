#pragma once

// A document client on the test schema and a slot that keeps what the client
// sends, so that a test can carry it to another replica as the server would.

#include "kiv/vorl/object/DataMaster.h"
#include "kiv/vorl/collab/DocumentClient.h"
#include "kiv/vorl/collab/DocumentClientMasterSlot.h"
#include "kiv/vorl/collab/DocumentObserverMaster.h"
#include "kiv/vorl/tx/TxDesc.h"
#include "TestSchema.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kiv::vorl::test {

// A connected slot of no master that keeps what its client sends.
class RecordingSlot : public DocumentClientMasterSlot {
public:
  RecordingSlot();

  struct Tx {
    DataMaster::Bytes _bytes;
    TxDesc _desc;
    MsgRouting _routing;
  };
  struct CtlMsg {
    std::uint32_t _type = 0;
    DataMaster::Bytes _bytes;
    MsgRouting _routing;
  };

  std::vector<Tx> _txs;
  std::vector<CtlMsg> _ctl_msgs;

  // The transactions sent to the server, oldest first.
  std::vector<Tx> network_txs() const;
  void clear() {
    _txs.clear();
    _ctl_msgs.clear();
  }

protected:
  bool do_send(const DataMaster &data, const TxDesc &desc, const MsgRouting &routing) override;
  bool do_send_ctl_msg(std::uint32_t type, const DataMaster &data, const MsgRouting &routing) override;
};

// Calls a function with the root in every post phase.
class FunctionObserver : public DocumentObserverMaster {
public:
  std::function<void(Object &)> _on_changed;
  int _changed_cnt = 0;

protected:
  void do_notify_document_changed(Object &root) override {
    ++_changed_cnt;
    if (_on_changed) {
      _on_changed(root);
    }
  }
  void do_signal(Object *, std::uint32_t, const DataMaster &) override {}
};

// A client replica of user_id with the test root, its own user id known (so
// it has its transactions manager) and its document ready. The slot must
// outlive the client.
class TestClient : public DocumentClient {
public:
  TestClient(RecordingSlot &slot, int user_id = 3, int thread_id = 0, const std::string &user_name = "tester");
  ~TestClient() override;

  TestRoot &use_root();
  // A user's edit as one input task inside a session opened and committed
  // around it.
  void session(const std::function<void(TestRoot &)> &edit);

  using DocumentClient::post_document_change_task;
};

// The bytes of a DataMaster.
DataMaster::Bytes bytes_of(const DataMaster &data);
// A DataMaster over a copy of bytes.
DataMaster data_of(const DataMaster::Bytes &bytes);
// The SET_USER_ID message of a user.
DataMaster user_id_msg(const std::string &name, std::uint32_t user_id);

} // namespace kiv::vorl::test
