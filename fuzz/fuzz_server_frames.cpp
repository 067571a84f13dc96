// The server's incoming frames: "ann" and "bob" greeted, then records, each
// a client index byte (c1, c2 or a stranger c3) and a whole frame. Whatever
// arrives, the server's document writes and reads back.

#include "ServerKit.h"

using namespace kiv::vorl;
using namespace kiv::vorl::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  init();
  KeepingComLayer com;
  DocumentServer server(com);
  receive(server, "c1", hello_msg("ann"));
  receive(server, "c2", hello_msg("bob"));
  static const char *const clients[] = {"c1", "c2", "c3"};
  Cursor cursor(data, size);
  for (int i = 0; i < 64 && !cursor.empty(); ++i) {
    const auto who = static_cast<std::size_t>(cursor.take_be(1)) % std::size(clients);
    receive(server, clients[who], cursor.take_record());
  }
  const std::string text = server_text(server);
  if (text.empty()) {
    fail("the server's document does not write");
  }
  test::TestDocument doc(7, 0);
  if (read_into(doc, reinterpret_cast<const std::uint8_t *>(text.data()), text.size()) != 0) {
    fail("the server's document does not read back");
  }
  return 0;
}
