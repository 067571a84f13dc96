// An object's signals: through its document client to the replicas or the
// server, and refused with a log on a document that carries none.

#include "ClientTestKit.h"
#include "TestSchema.h"

#include "kiv/util/BinaryStreamInput.h"
#include "kiv/vorl/collab/MsgRouting.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace kiv::vorl;
using kiv::vorl::test::RecordingSlot;
using kiv::vorl::test::TestClient;
using Bytes = std::vector<std::uint8_t>;
using BytesSptr = kiv::mem::SharedPtr<Bytes>;

// The signal header of a control message 5: reference, type, length.
struct Header {
  std::int64_t ref = 0;
  std::uint32_t type = 0;
  std::uint32_t size = 0;
};

Header header_of(const Bytes &msg) {
  Header h;
  kiv::util::BinaryStreamInput in(msg.data(), static_cast<std::uint32_t>(msg.size()));
  in.read(h.ref);
  in.read(h.type);
  in.read(h.size);
  return h;
}

TEST(ObjectSignal, GoesToTheReplicasWithTheObjectsReference) {
  RecordingSlot slot;
  TestClient client(slot);
  BytesSptr data(new Bytes{0x04});
  EXPECT_TRUE(client.use_root()._point.send_signal(2, data));
  ASSERT_EQ(slot._ctl_msgs.size(), 1u);
  const RecordingSlot::CtlMsg &msg = slot._ctl_msgs[0];
  EXPECT_TRUE(msg._routing._self_slot_flag);
  EXPECT_TRUE(msg._routing._other_slots_flag);
  EXPECT_FALSE(msg._routing._network_flag);
  const Header h = header_of(msg._bytes);
  EXPECT_EQ(h.ref, client.use_root()._point.get_ref());
  EXPECT_EQ(h.type, 2u);
  EXPECT_EQ(h.size, 1u);
  ASSERT_EQ(msg._bytes.size(), 17u);
  EXPECT_EQ(msg._bytes[16], 0x04);
}

TEST(ObjectSignal, ToTheServerGoesToTheNetworkOnly) {
  RecordingSlot slot;
  TestClient client(slot);
  EXPECT_TRUE(client.use_root().send_signal_server(1001, BytesSptr(new Bytes{0, 0, 0, 0})));
  ASSERT_EQ(slot._ctl_msgs.size(), 1u);
  EXPECT_FALSE(slot._ctl_msgs[0]._routing._self_slot_flag);
  EXPECT_FALSE(slot._ctl_msgs[0]._routing._other_slots_flag);
  EXPECT_TRUE(slot._ctl_msgs[0]._routing._network_flag);
  EXPECT_EQ(header_of(slot._ctl_msgs[0]._bytes).type, 1001u);
}

TEST(ObjectSignal, ADocumentThatIsNoClientLogsAndSaysFalse) {
  kiv::vorl::test::TestDocument doc;
  kiv::test::LogCapture cap;
  EXPECT_FALSE(doc.use_root().send_signal(2, BytesSptr(new Bytes{1})));
  EXPECT_FALSE(doc.use_root().send_signal_server(1001, BytesSptr()));
  EXPECT_TRUE(cap.contains("document_ptr is null!"));
  doc.use_root().send_signal_client("someone", 1, nullptr, 0);
  EXPECT_TRUE(cap.contains("Object::send_signal_client failed"));
}

} // namespace
