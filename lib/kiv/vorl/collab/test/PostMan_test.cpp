// The post man: the byte form of what goes to the server, and what each
// message from the server becomes for the master. Malformed messages are
// dropped whole, with an error line, before anything reaches the master.

#include "TcpTestTransport.h"

#include "kiv/task/test/LoopThread.h"
#include "kiv/vorl/object/DataMaster.h"
#include "kiv/vorl/collab/DocumentClientMaster.h"
#include "kiv/vorl/collab/MsgRouting.h"
#include "kiv/vorl/collab/PostManClientBase.h"
#include "kiv/vorl/collab/SessionManagerMemory.h"
#include "kiv/vorl/tx/TxDesc.h"
#include "test_support/LogCapture.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace kiv::vorl;
using kiv::vorl::test::RecordingComLayer;
using Bytes = DataMaster::Bytes;

std::string hex(const std::uint8_t *data, std::size_t size) {
  std::string text;
  char buf[4];
  for (std::size_t i = 0; i < size; ++i) {
    std::snprintf(buf, sizeof(buf), "%02X", data[i]);
    text += buf;
  }
  return text;
}
std::string hex(const Bytes &bytes) { return hex(bytes.data(), bytes.size()); }
std::string hex(const DataMaster &data) { return hex(data.data(), data.size()); }

DataMaster data_of(const Bytes &bytes) {
  auto bytes_aptr = std::make_unique<Bytes>(bytes);
  DataMaster data;
  data.assign(bytes_aptr);
  return data;
}

// Keeps, as text, every call the post man makes into the master.
class RecordingMaster : public DocumentClientMaster {
public:
  using DocumentClientMaster::DocumentClientMaster;

  std::vector<std::string> calls() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _calls;
  }
  bool wait_calls(std::size_t n) {
    return kiv::test::wait_until([&] { return calls().size() >= n; });
  }

protected:
  void do_incoming_transaction(const DataMaster &tx, std::int64_t tx_id, std::int64_t rev_id) override {
    add("tx " + std::to_string(tx_id) + " " + std::to_string(rev_id) + " " + hex(tx));
  }
  void do_transaction_approved(std::int64_t tx_id, std::int64_t rev_id) override {
    add("ack " + std::to_string(tx_id) + " " + std::to_string(rev_id));
  }
  void do_transaction_refused(std::int64_t tx_id) override { add("deny " + std::to_string(tx_id)); }
  void do_incoming_ctl_msg(std::uint32_t type, const DataMaster &data) override {
    add("ctl " + std::to_string(type) + " " + hex(data));
  }
  void do_notify_connecting() override { add("connecting"); }
  void do_notify_connected() override { add("connected"); }
  void do_notify_disconnected() override { add("disconnected"); }

private:
  void add(const std::string &call) {
    std::lock_guard<std::mutex> lock(_mutex);
    _calls.push_back(call);
  }
  std::mutex _mutex;
  std::vector<std::string> _calls;
};

// A master on its own run-loop thread (its post man on an idle layer) and a
// post man under test on a second layer, reporting to that master.
class PostManTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(_master_layer.run(), 0);
    ASSERT_EQ(_layer.run(), 0);
    _loop.call([&] { _master = std::make_unique<RecordingMaster>(_session_manager, _master_layer, "ann"); });
    _post_man = std::make_unique<PostManClientBase>(_layer, *_master, "ann");
    _post_man->connect();
    ASSERT_TRUE(_master->wait_calls(2));
    ASSERT_EQ(_master->calls(), (std::vector<std::string>{"connecting", "connected"}));
  }
  void TearDown() override {
    _post_man.reset();
    _loop.call([&] { _master.reset(); });
    _layer.stop();
    _master_layer.stop();
  }

  // Calls the master got from message, followed by a well-formed marker
  // message whose arrival shows that message was handled.
  std::vector<std::string> receive(const Bytes &message) {
    const std::size_t before = _master->calls().size();
    _layer.receive(data_of(message));
    _layer.receive(data_of(Bytes{3, 0, 0, 0, 0, 0, 0, 0, 99, 0, 0, 0, 0, 0, 0, 0, 99}));
    EXPECT_TRUE(kiv::test::wait_until([&] {
      const auto calls = _master->calls();
      return calls.size() > before && calls.back() == "ack 99 99";
    }));
    auto calls = _master->calls();
    std::vector<std::string> got(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end() - 1);
    return got;
  }

  kiv::task::test::LoopThread<> _loop;
  SessionManagerMemory _session_manager;
  RecordingComLayer _master_layer;
  RecordingComLayer _layer;
  std::unique_ptr<RecordingMaster> _master;
  std::unique_ptr<PostManClientBase> _post_man;
};

TEST_F(PostManTest, ATransactionAndAControlMessageLeaveInTheirByteForm) {
  TxDesc desc;
  desc.begin_public(7);
  desc.promote_public();
  _post_man->send(data_of(Bytes{0xA1, 0xA2, 0xA3}), desc, MsgRouting::siblings_and_server());
  _post_man->send_ctl_msg(5, DataMaster(), MsgRouting::server());
  ASSERT_TRUE(_layer.wait_sent(2));
  const auto sent = _layer.sent();
  EXPECT_EQ(hex(sent[0]), "00" "0000000000000007" "00000003" "A1A2A3");
  EXPECT_EQ(hex(sent[1]), "01" "00000005" "00000000");
}

TEST_F(PostManTest, EachServerMessageBecomesItsMasterCall) {
  const struct {
    const char *what;
    Bytes message;
    std::vector<std::string> calls;
  } cases[] = {
      {"another user's transaction",
       {2, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 42, 0, 0, 0, 2, 0xB1, 0xB2},
       {"tx 7 42 B1B2"}},
      {"an empty transaction", {2, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 42, 0, 0, 0, 0}, {"tx 7 42 "}},
      {"an acknowledgement", {3, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0x2A}, {"ack 7 42"}},
      {"a negative transaction id", {3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF9, 0, 0, 0, 0, 0, 0, 0, 1},
       {"ack -7 1"}},
      {"a denial with an empty report", {4, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0}, {"deny 7"}},
      {"a denial with a report", {4, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 3, 'b', 'a', 'd'}, {"deny 8"}},
      {"a control message", {5, 0, 0, 0, 3, 0, 0, 0, 0}, {"ctl 3 "}},
      {"a control message with a payload", {5, 0, 0, 0, 1, 0, 0, 0, 2, 0xC1, 0xC2}, {"ctl 1 C1C2"}},
      {"an empty buffer", {}, {}},
      {"a client's transaction", {0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0}, {}},
      {"a client's control message", {1, 0, 0, 0, 5, 0, 0, 0, 0}, {}},
      {"an unknown type", {6, 1, 2, 3}, {}},
      {"the highest type", {0xFF}, {}},
  };
  for (const auto &c : cases) {
    kiv::test::LogCapture cap;
    EXPECT_EQ(receive(c.message), c.calls) << c.what;
    EXPECT_FALSE(cap.contains("Malformed")) << c.what;
  }
}

TEST_F(PostManTest, ATruncatedOrLyingMessageIsDroppedWithAnError) {
  const Bytes well_formed[] = {
      {2, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 42, 0, 0, 0, 2, 0xB1, 0xB2},
      {3, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 42},
      {4, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 2, 'n', 'o'},
      {5, 0, 0, 0, 5, 0, 0, 0, 2, 0xC1, 0xC2},
  };
  // Offsets of the byte count in each message, -1 for none.
  const int count_pos[] = {17, -1, 9, 5};
  std::vector<std::pair<std::string, Bytes>> bad;
  for (std::size_t m = 0; m < std::size(well_formed); ++m) {
    const Bytes &msg = well_formed[m];
    for (std::size_t len = 1; len < msg.size(); ++len) {
      bad.emplace_back("type " + std::to_string(msg[0]) + " cut to " + std::to_string(len),
                       Bytes(msg.begin(), msg.begin() + static_cast<std::ptrdiff_t>(len)));
    }
    Bytes longer = msg;
    longer.push_back(0xEE);
    bad.emplace_back("type " + std::to_string(msg[0]) + " with a byte too many", longer);
    if (count_pos[m] >= 0) {
      const std::size_t pos = static_cast<std::size_t>(count_pos[m]);
      for (const std::uint8_t lie : {std::uint8_t{1}, std::uint8_t{3}, std::uint8_t{0xFF}}) {
        Bytes lying = msg;
        lying[pos + 3] = lie;
        bad.emplace_back("type " + std::to_string(msg[0]) + " claiming " + std::to_string(lie) + " bytes", lying);
      }
      Bytes huge = msg;
      huge[pos] = 0xFF;
      bad.emplace_back("type " + std::to_string(msg[0]) + " claiming 4 GiB", huge);
    }
  }
  for (const auto &[what, message] : bad) {
    kiv::test::LogCapture cap;
    EXPECT_TRUE(receive(message).empty()) << what;
    bool error_flag = false;
    for (const auto &line : cap.lines()) {
      error_flag = error_flag || (line.level == 2 && line.text.find("Malformed") != std::string::npos);
    }
    EXPECT_TRUE(error_flag) << what;
  }
}

TEST_F(PostManTest, TheLayersNoticesReachTheMaster) {
  _post_man->disconnect();
  ASSERT_TRUE(_master->wait_calls(3));
  EXPECT_EQ(_master->calls().back(), "disconnected");
}

} // namespace
