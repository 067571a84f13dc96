// The root's signals: numbers, payload bytes and routes, and a root whose
// document carries no signal.

#include "ModelTestKit.h"

#include "kiv/tessor/model/Schema.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/vorl/collab/DocumentServer.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;
using kiv::tessor::model::test::SilentServerLayer;
using Bytes = std::vector<std::uint8_t>;

struct Sent {
  std::int64_t ref = 0;
  std::uint32_t type = 0;
  Bytes payload;
  bool local = false;
  bool network = false;
};

// The one signal the slot has been asked to send since the last clear.
Sent only_signal(RecordingSlot &slot) {
  Sent sent;
  EXPECT_EQ(slot._ctl_msgs.size(), 1u);
  if (slot._ctl_msgs.empty()) {
    return sent;
  }
  const RecordingSlot::CtlMsg &msg = slot._ctl_msgs.back();
  EXPECT_EQ(msg._type, 5u);
  kiv::util::BinaryStreamInput in(msg._bytes.data(), static_cast<std::uint32_t>(msg._bytes.size()));
  std::uint32_t size = 0;
  in.read(sent.ref);
  in.read(sent.type);
  in.read(size);
  sent.payload.assign(msg._bytes.begin() + 16, msg._bytes.end());
  EXPECT_EQ(size, sent.payload.size());
  sent.local = msg._routing._self_slot_flag && msg._routing._other_slots_flag;
  sent.network = msg._routing._network_flag;
  slot.clear();
  return sent;
}

TEST(RootSignal, LocalSignalsCarryTheirNumberAndPayloadToEveryReplica) {
  RecordingSlot slot;
  ModelClient client(slot);
  Root &root = client.use_root();
  struct Case {
    const char *what;
    std::function<void()> send;
    std::uint32_t type;
    Bytes payload;
  };
  const Case cases[] = {
      {"init gui", [&] { root.signal_init_gui(); }, 0, {}},
      {"preferences", [&] { root.signal_open_preferences_dialog(Root::PrefDialogTab_DISPLAY); }, 2, {0x04}},
      {"alias", [&] { root.signal_plugin_alias("a", "b"); }, 5, {1, 0, 0, 0, 1, 'a', 0, 0, 0, 1, 'b'}},
      {"no new plug-ins", [&] { root.signal_new_available_plugins({}); }, 5, {0, 0, 0, 0, 0}},
      {"create done", [&] { root.signal_create_done(-2); }, 11, {0xFF, 0xFF, 0xFF, 0xFE}},
      {"show guest", [&] { root.signal_show_guest(true); }, 22, {1}},
      {"loading", [&] { root.signal_plugin_loading("x", 2, 3); }, 25, {0, 0, 0, 1, 'x', 0, 0, 0, 2, 0, 0, 0, 3}},
      {"download done", [&] { root.signal_blob_dl_remove_task(); }, 28, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"upload added", [&] { root.signal_blob_ul_add_task(3); }, 29, {0, 0, 0, 3}},
      {"ui events",
       [&] {
         root.signal_guest_ui_event({7, 8});
       },
       30,
       {0, 0, 0, 2, 7, 8}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    c.send();
    const Sent sent = only_signal(slot);
    EXPECT_EQ(sent.ref, root.get_ref());
    EXPECT_EQ(sent.type, c.type);
    EXPECT_EQ(sent.payload, c.payload);
    EXPECT_TRUE(sent.local);
    EXPECT_FALSE(sent.network);
  }
}

TEST(RootSignal, ServerSignalsGoToTheServerOnly) {
  RecordingSlot slot;
  ModelClient client(slot);
  Root &root = client.use_root();
  root.signal_server_sign_get({});
  Sent sent = only_signal(slot);
  EXPECT_EQ(sent.type, 1001u);
  EXPECT_EQ(sent.payload, (Bytes{0, 0, 0, 0}));
  EXPECT_FALSE(sent.local);
  EXPECT_TRUE(sent.network);

  root.signal_server_sign_put({"b", "a"});
  sent = only_signal(slot);
  EXPECT_EQ(sent.type, 1000u);
  EXPECT_EQ(sent.payload, (Bytes{0, 0, 0, 2, 0, 0, 0, 1, 'a', 0, 0, 0, 1, 'b'})) << "ascending byte order";

  root.signal_server_list_snapshot();
  sent = only_signal(slot);
  EXPECT_EQ(sent.type, 1003u);
  EXPECT_TRUE(sent.payload.empty());
}

TEST(RootSignal, TheServersCopyOfTheRootSendsNothing) {
  SilentServerLayer layer;
  kiv::tessor::model::declare();
  kiv::vorl::DocumentServer server(layer);
  auto *root = dynamic_cast<Root *>(server.get_root());
  ASSERT_NE(root, nullptr);
  kiv::test::LogCapture cap;
  root->signal_init_gui();
  EXPECT_TRUE(cap.contains("document_ptr is null!"));
}

} // namespace
