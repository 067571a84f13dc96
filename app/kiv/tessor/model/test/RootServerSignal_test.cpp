// Server signals end to end: a user's program asks the document server
// (behind the TCP test transport) for signed URLs and for its snapshots;
// the server's signal handler answers on the root, and the asking replica
// decodes the answer.

#include "ModelTestKit.h"
#include "ProgramRig.h"

#include "kiv/tessor/model/SchemaObserver.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <list>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ProgramRig;
using kiv::tessor::model::test::ServerRig;
using Bytes = std::vector<std::uint8_t>;

// Answers a request for signed URLs with one record per key, as the
// collaboration server's blob service would, the snapshot list with two
// snapshots and a preview request with its timestamp and a screenshot.
class SignAnswerer : public kiv::vorl::DocumentSignal {
public:
  std::vector<std::uint32_t> _seen;

protected:
  void do_signal(const std::string &client, kiv::vorl::Object *object_ptr, std::uint32_t type, const std::uint8_t *data,
                 std::uint32_t size) override {
    _seen.push_back(type);
    if (object_ptr == nullptr) {
      return;
    }
    kiv::util::BinaryStreamInput in(data, size);
    if (type == Root::Signal_SERVER_LIST_SNAPSHOT) {
      Root::SnapshotDataList list;
      list._timestamp = "20261217T2200";
      for (const char *stamp : {"20261216T1000", "20261217T0900"}) {
        Root::SnapshotData snapshot;
        snapshot._timestamp = stamp;
        snapshot._username = "alice";
        snapshot._description = std::string("at ") + stamp;
        snapshot._preview = {0x89, 'P', 'N', 'G'};
        list._list.push_back(snapshot);
      }
      Bytes answer;
      kiv::util::BinaryStreamOutput out(answer);
      list.write(out);
      object_ptr->send_signal_client(client, type, answer.data(), static_cast<std::uint32_t>(answer.size()));
      return;
    }
    if (type == Root::Signal_SERVER_PREVIEW_SNAPSHOT) {
      std::string timestamp;
      in.read(timestamp);
      Bytes answer;
      kiv::util::BinaryStreamOutput out(answer);
      out.write(timestamp);
      out.write(std::uint32_t{3});
      const std::uint8_t screenshot[] = {1, 2, 3};
      out.write(screenshot, 3);
      object_ptr->send_signal_client(client, type, answer.data(), static_cast<std::uint32_t>(answer.size()));
      return;
    }
    if (type != Root::Signal_SERVER_SIGN_GET) {
      return;
    }
    std::uint32_t count = 0;
    in.read(count);
    Bytes answer;
    kiv::util::BinaryStreamOutput out(answer);
    out.write(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      Root::SignData sign_data;
      in.read(sign_data._key);
      sign_data._url = "https://blob.invalid/" + sign_data._key;
      sign_data._header_list = {"x-amz-date: 20261217"};
      sign_data.write(out);
    }
    object_ptr->send_signal_client(client, type, answer.data(), static_cast<std::uint32_t>(answer.size()));
  }
};

// Keeps the signed URLs and snapshot answers the server sends back to this
// replica.
class SignObserver : public SchemaObserver {
public:
  std::list<Root::SignData> sign_data() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _sign_data;
  }
  Root::SnapshotDataList snapshots() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _snapshots;
  }
  std::pair<std::string, Bytes> preview() {
    std::lock_guard<std::mutex> lock(_mutex);
    return {_preview_timestamp, _preview};
  }

protected:
  void do_notify_document_changed(kiv::vorl::Object &) override {}
  void do_signal(kiv::vorl::Object *object_ptr, std::uint32_t type, const kiv::vorl::DataMaster &data) override {
    if (dynamic_cast<Root *>(object_ptr) == nullptr) {
      return;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    if (type == Root::Signal_SERVER_SIGN_GET) {
      Root::get_signal_server_sign_data(_sign_data, data);
    } else if (type == Root::Signal_SERVER_LIST_SNAPSHOT) {
      Root::get_signal_server_list_snapshot(_snapshots, data);
    } else if (type == Root::Signal_SERVER_PREVIEW_SNAPSHOT) {
      Root::get_signal_server_preview_snapshot(_preview_timestamp, _preview, data);
    }
  }

private:
  std::mutex _mutex;
  std::list<Root::SignData> _sign_data;
  Root::SnapshotDataList _snapshots;
  std::string _preview_timestamp;
  Bytes _preview;
};

TEST(RootServerSignal, ASignRequestIsAnsweredToTheAskingReplica) {
  SignAnswerer answerer;
  SignObserver observer;
  {
    ServerRig server;
    server.call([&](kiv::vorl::DocumentServer &s) { s.bind(answerer); });
    ProgramRig program(server.get_port(), "alice");
    ASSERT_TRUE(program.join());
    program.call(0, [&](kiv::vorl::DocumentClient &doc) {
      doc.bind(observer);
      dynamic_cast<Root &>(*doc.get_root()).signal_server_sign_get({"k2", "k1"});
    });
    ASSERT_TRUE(kiv::test::wait_until([&] { return observer.sign_data().size() == 2; }));
    const std::list<Root::SignData> answer = observer.sign_data();
    EXPECT_EQ(answer.front()._key, "k1");
    EXPECT_EQ(answer.front()._url, "https://blob.invalid/k1");
    EXPECT_EQ(answer.back()._key, "k2");
    EXPECT_EQ(answer.back()._header_list.size(), 1u);
  }
  EXPECT_EQ(answerer._seen, std::vector<std::uint32_t>{Root::Signal_SERVER_SIGN_GET});
}

TEST(RootServerSignal, SnapshotListAndPreviewRequestsAreAnsweredToTheAskingReplica) {
  SignAnswerer answerer;
  SignObserver observer;
  {
    ServerRig server;
    server.call([&](kiv::vorl::DocumentServer &s) { s.bind(answerer); });
    ProgramRig program(server.get_port(), "alice");
    ASSERT_TRUE(program.join());
    program.call(0, [&](kiv::vorl::DocumentClient &doc) {
      doc.bind(observer);
      dynamic_cast<Root &>(*doc.get_root()).signal_server_list_snapshot();
    });
    ASSERT_TRUE(kiv::test::wait_until([&] { return observer.snapshots()._list.size() == 2; }));
    const Root::SnapshotDataList list = observer.snapshots();
    EXPECT_EQ(list._timestamp, "20261217T2200");
    EXPECT_EQ(list._list.back()._timestamp, "20261217T0900");
    EXPECT_EQ(list._list.back()._description, "at 20261217T0900");
    EXPECT_EQ(list._list.front()._preview, (Bytes{0x89, 'P', 'N', 'G'}));

    program.call(0, [&](kiv::vorl::DocumentClient &doc) {
      dynamic_cast<Root &>(*doc.get_root()).signal_server_preview_snapshot(list._list.back()._timestamp);
    });
    ASSERT_TRUE(kiv::test::wait_until([&] { return !observer.preview().first.empty(); }));
    EXPECT_EQ(observer.preview().first, "20261217T0900");
    EXPECT_EQ(observer.preview().second, (Bytes{1, 2, 3}));
  }
  EXPECT_EQ(answerer._seen,
            (std::vector<std::uint32_t>{Root::Signal_SERVER_LIST_SNAPSHOT, Root::Signal_SERVER_PREVIEW_SNAPSHOT}));
}

TEST(RootServerSignal, APreviewWhoseByteCountLiesGivesTheTimestampAndNoScreenshot) {
  struct Case {
    const char *label;
    Bytes payload;
    std::string timestamp;
    Bytes screenshot;
  };
  const Case cases[] = {
      {"whole", {0, 0, 0, 1, 't', 0, 0, 0, 2, 7, 8}, "t", {7, 8}},
      {"count past the end", {0, 0, 0, 1, 't', 0, 0, 0, 9, 7, 8}, "t", {}},
      {"huge count", {0, 0, 0, 1, 't', 0xFF, 0xFF, 0xFF, 0xFF}, "t", {}},
      {"no count", {0, 0, 0, 1, 't'}, "t", {}},
      {"cut timestamp: nothing read", {0, 0, 0, 5, 't'}, "old", {9}},
  };
  for (const Case &c : cases) {
    std::string timestamp = "old";
    Bytes screenshot = {9};
    Root::get_signal_server_preview_snapshot(timestamp, screenshot, kiv::vorl::test::data_of(c.payload));
    EXPECT_EQ(timestamp, c.timestamp) << c.label;
    EXPECT_EQ(screenshot, c.screenshot) << c.label;
  }
}

} // namespace
