// Two clients through the server: "ann" sends the fuzzed frames, "bob"
// listens with a replica fed with everything the server sends him. After
// each frame bob's approved document equals the server's.

#include "ServerKit.h"

using namespace kiv::vorl;
using namespace kiv::vorl::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  init();
  KeepingComLayer com;
  DocumentServer server(com);
  test::RecordingSlot slot;
  test::TestClient bob(slot, 2, 0, "bob");
  std::size_t seen = 0;
  const auto pass_on = [&] {
    for (; seen < com._sent.size(); ++seen) {
      if (com._sent[seen]._client == "c2") {
        deliver(bob, com._sent[seen]._bytes);
      }
    }
  };
  receive(server, "c1", hello_msg("ann"));
  receive(server, "c2", hello_msg("bob"));
  pass_on();
  Cursor cursor(data, size);
  for (int i = 0; i < 64 && !cursor.empty(); ++i) {
    receive(server, "c1", cursor.take_record());
    pass_on();
    if (client_text(bob) != server_text(server)) {
      fail("the listening replica is apart from the server's document");
    }
  }
  return 0;
}
