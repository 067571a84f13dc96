// The differentiator: the small replica's text against a fuzzed one. When
// the differences run, the replica equals the fuzzed text read whole; when
// they do not, it is as it was.

#include "FuzzKit.h"

#include "kiv/vorl/file/DocumentDifferentiator.h"

using namespace kiv::vorl;
using namespace kiv::vorl::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  init();
  const std::string &src = small_text();
  DocumentDifferentiator dif;
  if (dif.load_src_no_copy(src) != 0) {
    fail("the small replica's text does not load");
  }
  if (dif.load_dst_no_copy(data, size) != 0 || dif.differentiate() != 0) {
    return 0;
  }
  test::TestDocument doc;
  if (read_into(doc, reinterpret_cast<const std::uint8_t *>(small_text().data()), small_text().size()) != 0) {
    fail("the small replica's text does not read");
  }
  doc.post();
  const int rc = dif.exec(doc);
  doc.post();
  const std::string after = write_text(doc);
  test::TestDocument whole;
  const int whole_rc = read_into(whole, data, size, false);
  if (rc != 0) {
    if (after != src) {
      fail("differences that do not run changed the replica", src, after);
    }
    if (whole_rc == 0) {
      // A client falls back to reading it whole; still worth knowing.
      fail("the differences of a document that reads whole do not run", src, std::string(data, data + size));
    }
    return 0;
  }
  if (whole_rc != 0) {
    return 0;
  }
  whole.post();
  if (write_text(whole) != after) {
    fail("the differences applied differ from the document read whole", write_text(whole), after);
  }
  return 0;
}
