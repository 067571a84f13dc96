// The document reader, plain and "zlib": whatever reads must write, and the
// written text must read back to itself; a refused text leaves the replica
// as it was.

#include "FuzzKit.h"

#include "kiv/vorl/file/ZlibEnvelope.h"

using namespace kiv::vorl;
using namespace kiv::vorl::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  init();
  static const std::string fresh = [] {
    test::TestDocument doc;
    return write_text(doc);
  }();
  Bytes inflated;
  std::span<const std::uint8_t> text;
  if (unwrap_zlib_document({data, size}, MAX_ZLIB_DOCUMENT_SIZE, "fuzz_reader", inflated, text) != ZlibFault::none) {
    return 0;
  }
  test::TestDocument doc;
  if (read_into(doc, text.data(), text.size()) != 0) {
    if (write_text(doc) != fresh) {
      fail("a refused document changed the replica");
    }
    return 0;
  }
  doc.post();
  const std::string once = write_text(doc);
  if (once.empty()) {
    fail("a document that reads does not write");
  }
  test::TestDocument again;
  if (read_into(again, reinterpret_cast<const std::uint8_t *>(once.data()), once.size()) != 0) {
    fail("a written document does not read back");
  }
  again.post();
  if (write_text(again) != once) {
    fail("a written document reads back to another text");
  }
  return 0;
}
