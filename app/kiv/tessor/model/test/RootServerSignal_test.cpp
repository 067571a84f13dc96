// A server signal end to end: a user's program asks the document server
// (behind the TCP test transport) for signed URLs; the server's signal
// handler answers on the root, and the asking replica decodes the answer.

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
// collaboration server's blob service would.
class SignAnswerer : public kiv::vorl::DocumentSignal {
public:
  std::vector<std::uint32_t> _seen;

protected:
  void do_signal(const std::string &client, kiv::vorl::Object *object_ptr, std::uint32_t type, const std::uint8_t *data,
                 std::uint32_t size) override {
    _seen.push_back(type);
    if (type != Root::Signal_SERVER_SIGN_GET || object_ptr == nullptr) {
      return;
    }
    kiv::util::BinaryStreamInput in(data, size);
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

// Keeps the signed URLs the server sends back to this replica.
class SignObserver : public SchemaObserver {
public:
  std::list<Root::SignData> sign_data() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _sign_data;
  }

protected:
  void do_notify_document_changed(kiv::vorl::Object &) override {}
  void do_signal(kiv::vorl::Object *object_ptr, std::uint32_t type, const kiv::vorl::DataMaster &data) override {
    if (dynamic_cast<Root *>(object_ptr) != nullptr && type == Root::Signal_SERVER_SIGN_GET) {
      std::lock_guard<std::mutex> lock(_mutex);
      Root::get_signal_server_sign_data(_sign_data, data);
    }
  }

private:
  std::mutex _mutex;
  std::list<Root::SignData> _sign_data;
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

} // namespace
