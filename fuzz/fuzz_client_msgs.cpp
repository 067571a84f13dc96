// A client replica of user 3 with latent work, fed with records: a record
// starting with 0 is a local edit, any other is a whole server message
// (SC_…). Whatever arrives, the replica still writes a document that reads.

#include "ServerKit.h"

#include "kiv/vorl/object/Args.h"

using namespace kiv::vorl;
using namespace kiv::vorl::fuzz;

namespace {

bool reads(const std::string &text) {
  test::TestDocument doc(7, 0);
  return read_into(doc, reinterpret_cast<const std::uint8_t *>(text.data()), text.size()) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  init();
  test::RecordingSlot slot;
  test::TestClient client(slot, 3, 0, "tester");
  Cursor cursor(data, size);
  std::int64_t edit_cnt = 0;
  for (int i = 0; i < 64 && !cursor.empty(); ++i) {
    const Bytes record = cursor.take_record();
    if (!record.empty() && record[0] == 0) {
      client.session([&](test::TestRoot &root) {
        root._count = ++edit_cnt;
        Args args;
        args.push(static_cast<double>(edit_cnt)).push(edit_cnt);
        root._elem_coll.insert(args);
      });
    } else {
      deliver(client, record);
    }
  }
  const std::string approved = client_text(client);
  if (approved.empty() || !reads(approved)) {
    fail("the client's approved document does not write or read back");
  }
  return 0;
}
