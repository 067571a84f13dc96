#include "TestSchema.h"

#include "kiv/vorl/object/BinaryKey.h"
#include "kiv/vorl/file/DataStreamInput.h"
#include "kiv/vorl/file/DocumentParser.h"
#include "kiv/vorl/object/Err.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace kiv::vorl;
using Obj = DocumentParser::Object;

// The 183-byte example document: root Demo with one Int64 member.
const std::string EXAMPLE = "%KTF-1.0\n\n"
                            "1 obj <<\n"
                            "\t/ClassName Demo\n"
                            "\t\t/AttributeName _count /Type /Int64 /Value 42\n"
                            ">>\n"
                            "endobj\n\n"
                            "xref\n1\n0000000010\n"
                            "trailer <<\n\t/Root 1\n\t/Revision 7\n\t/Version Demo.1\n>>\n"
                            "startxref\n94\n%%EOF";

// A text with the given records (each starting with its reference), a
// correct cross-reference table and the given trailer lines.
std::string make_text(const std::vector<std::string> &records, const std::string &trailer_lines,
                      const std::string &header = "%KTF-1.0\n\n") {
  std::string text = header;
  std::vector<std::size_t> offsets;
  for (const std::string &r : records) {
    offsets.push_back(text.size());
    text += r;
  }
  const std::size_t xref = text.size();
  text += "xref\n" + std::to_string(records.size()) + "\n";
  for (std::size_t off : offsets) {
    std::string digits = std::to_string(off);
    text += std::string(10 - digits.size(), '0') + digits + "\n";
  }
  text += "trailer <<\n" + trailer_lines + ">>\nstartxref\n" + std::to_string(xref) + "\n%%EOF";
  return text;
}

const std::string DEMO_RECORD = "1 obj <<\n\t/ClassName Demo\n>>\nendobj\n\n";

int init_text(const std::string &text, DocumentParser *out_dp = nullptr) {
  DataStreamInput ds;
  EXPECT_EQ(ds.assign_no_copy(text.data(), text.size()), 0);
  DocumentParser dp(ds);
  const int rc = dp.init();
  if (out_dp != nullptr) {
    (void)out_dp;
  }
  return rc;
}

TEST(DocumentParser, TheExampleTextIsAcceptedWithItsTrailer) {
  ASSERT_EQ(EXAMPLE.size(), 183u);
  ASSERT_EQ(EXAMPLE.find("xref"), 94u);
  DataStreamInput ds;
  ASSERT_EQ(ds.assign_no_copy(EXAMPLE.data(), EXAMPLE.size()), 0);
  DocumentParser dp(ds);
  EXPECT_EQ(dp.get_rev_id(), -1);
  ASSERT_EQ(dp.init(), 0);
  EXPECT_EQ(dp.get_root_ref(), 1);
  EXPECT_EQ(dp.get_rev_id(), 7);
  EXPECT_EQ(dp.get_format_version(), "Demo.1");
  EXPECT_TRUE(dp.get_user_name_id_map().empty());
  ASSERT_EQ(dp.get_ref_pos_map().size(), 1u);
  EXPECT_EQ(dp.get_ref_pos_map().at(1), 10u);

  Obj obj;
  ASSERT_EQ(dp.seek_object(obj, 1), 0);
  std::string name;
  ASSERT_EQ(obj.read_class_name(name), 0);
  EXPECT_EQ(name, "Demo");
  ASSERT_EQ(obj.read_attribute_name(name), 0);
  EXPECT_EQ(name, "_count");
  Obj::Type type = Obj::Type_VOID;
  ASSERT_EQ(obj.read_type(type), 0);
  EXPECT_EQ(type, Obj::Type_INT64);
  std::int64_t v = 0;
  ASSERT_EQ(obj.read_int64(v), 0);
  EXPECT_EQ(v, 42);
  EXPECT_EQ(obj.read_attribute_name(name), Err_DOC_NO_MORE_ATTRIBUTES);
}

TEST(DocumentParser, InitRefusesDamagedHeadsEndsAndTrailers) {
  std::string no_eof = EXAMPLE;
  no_eof.replace(no_eof.size() - 5, 5, "%%EOX");
  std::string bad_header = EXAMPLE;
  bad_header[7] = '1';
  std::string crlf = EXAMPLE;
  crlf.replace(crlf.find("1\n0000000010\n"), 13, "1\r\n0000000010\r\n");
  const std::string trailer_root = "\t/Root 1\n";
  struct Case {
    const char *what;
    std::string text;
    int rc;
  } cases[] = {
      {"under eight bytes", "%KTF-1.", Err_DS_EOF},
      {"no end mark", no_eof, Err_DS_EOF},
      {"empty text", "", Err_DS_EOF},
      {"header of another version", bad_header, Err_DOC_BAD_HEADER},
      {"a line feed after the end mark", EXAMPLE + "\n", Err_DOC_BAD_EOF},
      {"carriage returns between tokens", crlf, 0},
      {"version before revision", make_text({DEMO_RECORD}, trailer_root + "\t/Version V\n\t/Revision 7\n"),
       Err_DOC_UNEXPECTED_KEYWORD},
      {"revision 0", make_text({DEMO_RECORD}, trailer_root + "\t/Revision 0\n"), Err_DOC_BAD_REVISION},
      {"negative revision", make_text({DEMO_RECORD}, trailer_root + "\t/Revision -3\n"), Err_DOC_BAD_REVISION},
      {"user id 0", make_text({DEMO_RECORD}, trailer_root + "\t/User bob /Id 0\n"), Err_DOC_BAD_USER_ID},
      {"user id 4095", make_text({DEMO_RECORD}, trailer_root + "\t/User bob /Id 4095\n"), Err_DOC_BAD_USER_ID},
      {"user id 4094", make_text({DEMO_RECORD}, trailer_root + "\t/User bob /Id 4094\n"), 0},
      {"user id 1", make_text({DEMO_RECORD}, trailer_root + "\t/User bob /Id 1\n"), 0},
      {"entry at another object than the root", make_text({"2 obj <<\n\t/ClassName Demo\n>>\nendobj\n\n"}, trailer_root),
       Err_DOC_OBJECT_MISSING},
      {"root 0", make_text({DEMO_RECORD}, "\t/Root 0\n"), Err_DOC_BAD_REFERENCE},
      {"entry at a record numbered 0", make_text({"0 obj <<\n>>\nendobj\n\n"}, trailer_root), Err_DOC_BAD_REFERENCE},
      {"unknown trailer key", make_text({DEMO_RECORD}, trailer_root + "\t/Other 1\n"), Err_DOC_UNEXPECTED_KEYWORD},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(init_text(c.text), c.rc);
  }
}

TEST(DocumentParser, LyingTableCountsAndOffsetsRunOutOfText) {
  std::string huge_count = EXAMPLE;
  huge_count.replace(huge_count.find("xref\n1\n"), 7, "xref\n4294967295\n");
  huge_count.replace(huge_count.rfind("\n94\n"), 4, "\n94\n");
  std::string past_end = EXAMPLE;
  past_end.replace(past_end.find("0000000010"), 10, "0000009999");
  std::string xref_past_end = EXAMPLE;
  xref_past_end.replace(xref_past_end.rfind("\n94\n"), 4, "\n999\n");
  std::string xref_overflow = EXAMPLE;
  xref_overflow.replace(xref_overflow.rfind("\n94\n"), 4, "\n4294967296\n");
  struct Case {
    const char *what;
    std::string text;
    int rc;
  } cases[] = {
      {"count far above the entries", huge_count, Err_DS_INTEGER_OVERFLOW},
      {"entry past the end", past_end, Err_DS_EOF},
      {"table offset past the end", xref_past_end, Err_DS_EOF},
      {"table offset above 32 bits", xref_overflow, Err_DS_INTEGER_OVERFLOW},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const int rc = init_text(c.text);
    EXPECT_NE(rc, 0);
    if (c.rc != Err_DS_INTEGER_OVERFLOW) {
      EXPECT_EQ(rc, c.rc);
    }
  }
}

TEST(DocumentParser, TableFailuresComeInTheOrderOfTheEntries) {
  const std::string trailer = "\t/Root 1\n\t/Version V\n";
  const std::string zero_rec = "0 obj <<\n\t/ClassName Demo\n>>\nendobj\n\n";
  const std::string rec3 = "3 obj <<\n\t/ClassName Demo\n>>\nendobj\n\n";
  // The n-th entry line of the table replaced by line.
  const auto with_entry = [](std::string text, int n, const std::string &line) {
    std::size_t pos = text.find("xref\n");
    pos = text.find('\n', text.find('\n', pos) + 1) + 1;
    for (int i = 0; i < n; ++i) {
      pos = text.find('\n', pos) + 1;
    }
    text.replace(pos, text.find('\n', pos) - pos, line);
    return text;
  };
  const std::string zero_then_bad = with_entry(make_text({DEMO_RECORD, zero_rec, rec3}, trailer), 2, "zz");
  const std::string bad_then_zero = with_entry(make_text({DEMO_RECORD, rec3, zero_rec}, trailer), 1, "zz");
  const std::string past_then_bad = with_entry(with_entry(make_text({DEMO_RECORD, rec3}, trailer), 0, "0099999999"), 1, "-1");
  struct Case {
    const char *what;
    std::string text;
    int rc;
  } cases[] = {
      {"a record numbered 0 before a bad entry", zero_then_bad, Err_DOC_BAD_REFERENCE},
      {"a bad entry before a record numbered 0", bad_then_zero, Err_DS_UNEXPECTED_TOKEN},
      {"an entry past the end before a negative one", past_then_bad, Err_DS_EOF},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(init_text(c.text), c.rc);
  }
}

TEST(DocumentParser, ATableOutOfOrderKeepsTheLaterOffsetOfARepeatedReference) {
  const std::string rec3 = "3 obj <<\n\t/ClassName Demo\n>>\nendobj\n\n";
  const std::string rec3_again = "3 obj <<\n\t/ClassName Other\n>>\nendobj\n\n";
  // Records 3, 1 and 3 again, listed in that order.
  const std::string text = make_text({rec3, DEMO_RECORD, rec3_again}, "\t/Root 1\n\t/Version V\n");
  DataStreamInput ds;
  ASSERT_EQ(ds.assign_no_copy(text.data(), text.size()), 0);
  DocumentParser dp(ds);
  ASSERT_EQ(dp.init(), 0);
  ASSERT_EQ(dp.get_nbr_records(), 2u);
  EXPECT_EQ(dp.get_record_index(1), 0);
  EXPECT_EQ(dp.get_record_index(3), 1);
  EXPECT_EQ(dp.get_record_index(2), -1);
  ASSERT_EQ(dp.get_ref_pos_map().size(), 2u);
  EXPECT_EQ(dp.get_ref_pos_map().at(3), text.find("3 obj <<\n\t/ClassName Other"));
  for (const std::int64_t ref : {std::int64_t{3}, std::int64_t{1}, std::int64_t{3}}) {
    Obj obj;
    ASSERT_EQ(dp.seek_object(obj, ref), 0);
    std::string name;
    ASSERT_EQ(obj.read_class_name(name), 0);
    EXPECT_EQ(name, ref == 3 ? "Other" : "Demo");
  }
  Obj missing;
  EXPECT_EQ(dp.seek_object(missing, 2), Err_DOC_OBJECT_MISSING);
}

TEST(DocumentParser, UsersKeepTheLaterIdOfARepeatedName) {
  const std::string text =
      make_text({DEMO_RECORD}, "\t/Root 1\n\t/Version V\n\t/User ann /Id 3\n\t/User bob /Id 9\n\t/User ann /Id 5\n");
  DataStreamInput ds;
  ASSERT_EQ(ds.assign_no_copy(text.data(), text.size()), 0);
  DocumentParser dp(ds);
  ASSERT_EQ(dp.init(), 0);
  EXPECT_EQ(dp.get_rev_id(), 0);
  const DocumentParser::UserNameIdMap want{{"ann", 5}, {"bob", 9}};
  EXPECT_EQ(dp.get_user_name_id_map(), want);
}

// --- The stream's number and key reads ------------------------------------

TEST(DataStreamInput, IntegersStopBeforeOverflowAndNeedAFollowingByte) {
  constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
  struct Case {
    const char *text;
    int rc;
    std::int64_t val;
  } cases[] = {
      {"9223372036854775807 ", 0, max},
      {"9223372036854775808 ", Err_DS_INTEGER_OVERFLOW, max},
      {"99999999999999999999999 ", Err_DS_INTEGER_OVERFLOW, max},
      {"-9223372036854775808 ", 0, min},
      {"-9223372036854775809 ", Err_DS_INTEGER_OVERFLOW, min},
      {"007 ", 0, 7},
      {"999999999999999999 ", 0, 999999999999999999},
      {"-999999999999999999 ", 0, -999999999999999999},
      {"1000000000000000000 ", 0, 1000000000000000000},
      {"0000000000000000000000042 ", 0, 42},
      {"-0000000000000000000000042 ", 0, -42},
      {"- ", 0, 0},
      {"42", Err_DS_EOF, -1},
      {"x1 ", Err_DS_UNEXPECTED_TOKEN, -1},
      {"", Err_DS_EOF, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    DataStreamInput ds;
    ASSERT_EQ(ds.assign_no_copy(c.text, std::strlen(c.text)), 0);
    std::int64_t v = -1;
    EXPECT_EQ(ds.read(v), c.rc);
    EXPECT_EQ(v, c.val);
  }
}

TEST(DataStreamInput, UnsignedReadsRefuseNegativeAndWideValues) {
  struct Case {
    const char *text;
    int rc;
  } cases[] = {
      {"4294967295 ", 0},
      {"4294967296 ", Err_DS_INTEGER_OVERFLOW},
      {"-1 ", Err_DS_INTEGER_UNDERFLOW},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    DataStreamInput ds;
    ASSERT_EQ(ds.assign_no_copy(c.text, std::strlen(c.text)), 0);
    std::uint32_t v = 0;
    EXPECT_EQ(ds.read(v), c.rc);
  }
}

TEST(DataStreamInput, RealsReadExactHexAndDecimalForms) {
  struct Case {
    const char *text;
    int rc;
    double val;
    std::uint32_t pos;
  } cases[] = {
      {"0x3ff0000000000000 ", 0, 1.0, 18},
      {"0x8000000000000000 ", 0, -0.0, 18},
      {"0x3FF0000000000000 ", Err_DS_FLOAT_HEX_WRONG_SIZE, 9.0, 0},
      {"0x3ff ", Err_DS_FLOAT_HEX_WRONG_SIZE, 9.0, 0},
      {"0x3ff00000000000000 ", Err_DS_FLOAT_HEX_WRONG_SIZE, 9.0, 0},
      {"1.5E3 ", 0, 1.5, 3},
      {"15e-1 ", 0, 1.5, 5},
      {"1.5e0 ", 0, 1.5, 5},
      {"-2.5 ", 0, -2.5, 4},
      {"1.0000000000000000e+00 ", 0, 1.0, 22},
      {"/x ", Err_DS_UNEXPECTED_TOKEN, 9.0, 0},
      {"", Err_DS_EOF, 9.0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    DataStreamInput ds;
    ASSERT_EQ(ds.assign_no_copy(c.text, std::strlen(c.text)), 0);
    double v = 9.0;
    EXPECT_EQ(ds.read(v), c.rc);
    EXPECT_EQ(std::memcmp(&v, &c.val, sizeof v), 0) << v;
    if (c.rc == 0) {
      EXPECT_EQ(ds.tell(), c.pos);
    }
  }
}

TEST(DataStreamInput, KeysAreReadFromTheirTextForm) {
  struct Case {
    const char *text;
    int rc;
    std::uint32_t bits;
  } cases[] = {
      {"0.8 ", 0, 2},
      {"0.c ", 0, 3},
      {"0.4 ", 0, 3},
      {"0.08 ", 0, 6},
      {"1.8 ", Err_DOC_ARRAY_WRONG_KEY, 0},
      {"08 ", Err_DOC_ARRAY_WRONG_KEY, 0},
      {"0.8", Err_DS_EOF, 0},
      {"0.", Err_DS_EOF, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    DataStreamInput ds;
    ASSERT_EQ(ds.assign_no_copy(c.text, std::strlen(c.text)), 0);
    BinaryKey key;
    EXPECT_EQ(ds.read(key), c.rc);
    if (c.rc == 0) {
      EXPECT_EQ(key.size(), c.bits);
      std::string back;
      key.write(back);
      std::string want(c.text);
      want.pop_back();
      EXPECT_EQ(back, want);
    }
  }
}

TEST(DataStreamInput, KeysOfEveryLengthReadBackAsWritten) {
  // Keys drawn one after another grow by up to 16 bits each: short ones and
  // ones of hundreds of digits, the digit before a blank odd or even.
  BinaryKey prev;
  const BinaryKey one = BinaryKey::create_value_one();
  for (int i = 0; i < 200; ++i) {
    BinaryKey key;
    ASSERT_TRUE(key.generate_random_between(prev, one));
    std::string text;
    key.write(text);
    SCOPED_TRACE(text);
    text += " ";
    DataStreamInput ds;
    ASSERT_EQ(ds.assign_no_copy(text.data(), text.size()), 0);
    BinaryKey back;
    ASSERT_EQ(ds.read(back), 0);
    EXPECT_EQ(back.size(), key.size());
    EXPECT_TRUE(back == key);
    EXPECT_EQ(ds.tell(), text.size() - 1);
    prev = key;
  }
  // A byte that is no hex digit counts as 0; a key of only zero bits is too
  // small.
  for (const auto &[text, rc, bits] : {std::tuple<std::string, int, std::uint32_t>{"0.8g1 ", 0, 13},
                                       {"0.000 ", Err_VM_ARRAY_KEY_TOO_SMALL, 0},
                                       {"0.fff ", 0, 13}}) {
    SCOPED_TRACE(text);
    DataStreamInput ds;
    ASSERT_EQ(ds.assign_no_copy(text.data(), text.size()), 0);
    BinaryKey back;
    EXPECT_EQ(ds.read(back), rc);
    if (rc == 0) {
      EXPECT_EQ(back.size(), bits);
    }
  }
}

TEST(DataStreamInput, CursorMovesStayInsideTheText) {
  DataStreamInput empty;
  EXPECT_EQ(empty.seek_beg(0), Err_DS_EOF);
  EXPECT_EQ(empty.tell(), 0u);
  EXPECT_EQ(empty.seek_end(1), Err_DS_EOF);
  EXPECT_EQ(empty.tell(), 0u);

  const std::string text = "obj objx << end";
  DataStreamInput ds;
  ASSERT_EQ(ds.assign_no_copy(text.data(), text.size()), 0);
  EXPECT_EQ(ds.seek_beg(99), Err_DS_EOF);
  EXPECT_EQ(ds.tell(), text.size() - 1);
  ASSERT_EQ(ds.seek_beg(0), 0);
  EXPECT_EQ(ds.require_keyword("obj"), 0);
  EXPECT_EQ(ds.tell(), 3u);
  ASSERT_EQ(ds.find_first_not_of_ws(), 0);
  EXPECT_EQ(ds.require_keyword("obj"), Err_DS_UNEXPECTED_KEYWORD); // glued to "x"
  EXPECT_EQ(ds.require_keyword(std::string("objx")), 0);
  ASSERT_EQ(ds.find_first_not_of_ws(), 0);
  EXPECT_EQ(ds.require_char('<'), 0);
  EXPECT_EQ(ds.require_char('>'), Err_DS_UNEXPECTED_TOKEN);
  (void)ds.seek_end(0);
  EXPECT_EQ(ds.rseek("obj"), 0);
  EXPECT_EQ(ds.tell(), 4u);
  EXPECT_EQ(ds.rseek("zzz"), Err_DS_EOF);
  EXPECT_EQ(ds.tell(), 0u);
  const std::uint8_t *ptr = nullptr;
  EXPECT_EQ(ds.read_bytes(ptr, 0xFFFFFFFFu), Err_DS_EOF);
  EXPECT_EQ(ds.tell(), 0u);
  (void)ds.seek_beg(12);
  std::string word;
  EXPECT_EQ(ds.read(word), Err_DS_EOF); // "end" has no white space after it
}

TEST(DataStreamInput, OpenReadsAWholeFileAndReportsAMissingOne) {
  kiv::test::TempDir dir;
  {
    std::ofstream f(dir / "doc.ktf", std::ios::binary);
    f << EXAMPLE;
  }
  DataStreamInput ds;
  ASSERT_EQ(ds.open(dir / "doc.ktf"), 0);
  EXPECT_EQ(ds.size(), 183u);
  DocumentParser dp(ds);
  EXPECT_EQ(dp.init(), 0);
  EXPECT_EQ(ds.open(dir / "missing.ktf"), Err_DS_STREAM_OPEN_ERROR);
  EXPECT_EQ(ds.size(), 0u);
  { std::ofstream f(dir / "empty.ktf", std::ios::binary); }
  EXPECT_EQ(ds.open(dir / "empty.ktf"), 0);
  EXPECT_EQ(ds.size(), 0u);
}

TEST(DataStreamInput, TextsOfFourGibibytesAreRefused) {
  DataStreamInput ds;
  static const char byte = 'x';
  // The size alone is checked; nothing is read.
  EXPECT_EQ(ds.assign_no_copy(&byte, std::size_t{1} << 32), Err_FILE_TOO_LONG);
  EXPECT_EQ(ds.size(), 0u);
}

// --- Records ---------------------------------------------------------------

TEST(DocumentParser, InlineBlobDataStartsAfterOneBlank) {
  const std::string text = make_text(
      {"1 obj <<\n\t/ClassName Demo\n\t\t/AttributeName _b /Type /Blob /Inline /Length 3 /Filter [ ]  abc\n>>\nendobj\n\n"},
      "\t/Root 1\n");
  DataStreamInput ds;
  ASSERT_EQ(ds.assign_no_copy(text.data(), text.size()), 0);
  DocumentParser dp(ds);
  ASSERT_EQ(dp.init(), 0);
  Obj obj;
  ASSERT_EQ(dp.seek_object(obj, 1), 0);
  std::string name;
  ASSERT_EQ(obj.read_class_name(name), 0);
  ASSERT_EQ(obj.read_attribute_name(name), 0);
  Obj::Type type{};
  ASSERT_EQ(obj.read_type(type), 0);
  bool inline_flag = false;
  bool empty_flag = true;
  std::int64_t ref = -1;
  DocumentParser::EncoderArr enc;
  const std::uint8_t *ptr = nullptr;
  std::uint32_t len = 0;
  ASSERT_EQ(obj.read_blob(inline_flag, empty_flag, ref, enc, ptr, len), 0);
  EXPECT_TRUE(inline_flag);
  EXPECT_FALSE(empty_flag);
  EXPECT_TRUE(enc.empty());
  ASSERT_EQ(len, 3u);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(ptr), len), " ab");
}

std::string blob_record(const std::string &length, const std::string &filters, const std::string &after_stream,
                        const std::string &data) {
  return "2 obj <<\n\t/Blob\n\t\t/Length " + length + "\n\t\t/Filter [ " + filters + "]\n>>\nstream" + after_stream +
         data + "\nendstream\nendobj\n\n";
}

TEST(DocumentParser, BlobRecordsDecodeTheirFiltersAndRefuseDamage) {
  struct Case {
    const char *what;
    std::string record;
    int rc;
    std::string data;
  } cases[] = {
      {"plain", blob_record("3", "", "\n", "abc"), 0, "abc"},
      {"hexadecimal", blob_record("4", "/HexadecimalDecode ", "\n", "0aff"), 0, "\n\xff"},
      {"two filters, read left to right", blob_record("7", "/EscapedAsciiDecode /HexadecimalDecode ", "\n", "616\\x32"),
       0, "ab"},
      {"upper-case hexadecimal", blob_record("4", "/HexadecimalDecode ", "\n", "0AFF"), Err_CODEC_BAD_DATA, ""},
      {"carriage return after stream", blob_record("3", "", "\r\n", "abc"), Err_DS_UNEXPECTED_TOKEN, ""},
      {"length beyond the text", blob_record("4294967295", "", "\n", "abc"), Err_DS_EOF, ""},
      {"unknown filter", blob_record("3", "/LzwDecode ", "\n", "abc"), Err_CODEC_UNKNOWN, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = make_text({DEMO_RECORD, c.record}, "\t/Root 1\n");
    DataStreamInput ds;
    ASSERT_EQ(ds.assign_no_copy(text.data(), text.size()), 0);
    DocumentParser dp(ds);
    ASSERT_EQ(dp.init(), 0);
    (void)ds.seek_beg(5);
    std::vector<std::uint8_t> data;
    EXPECT_EQ(dp.read_blob(data, 2), c.rc);
    EXPECT_EQ(ds.tell(), 5u); // the stream position is kept
    if (c.rc == 0) {
      EXPECT_EQ(std::string(data.begin(), data.end()), c.data);
    }
    EXPECT_EQ(dp.read_blob(data, 3), Err_DOC_OBJECT_MISSING);
  }
}

TEST(DocumentParser, ContainerKindsAndReadsOutOfTurn) {
  struct Case {
    const char *what;
    const char *member;
    int rc;
  } cases[] = {
      {"object array", "/Type /Array /Ref [ ]", 0},
      {"bool array", "/Type /Array /Bool [ ]", 0},
      {"enum collection", "/Type /Collection /Enum ( )", 0},
      {"blob array", "/Type /Array /Blob [ ]", Err_DOC_UNEXPECTED_KEYWORD},
      {"reference collection", "/Type /Collection /ObjectRef ( )", Err_DOC_UNEXPECTED_KEYWORD},
      {"collection opened by a bracket", "/Type /Collection /Ref [ ]", Err_DS_UNEXPECTED_KEYWORD},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = make_text(
        {std::string("1 obj <<\n\t/ClassName Demo\n\t\t/AttributeName _c ") + c.member + "\n>>\nendobj\n\n"},
        "\t/Root 1\n");
    DataStreamInput ds;
    ASSERT_EQ(ds.assign_no_copy(text.data(), text.size()), 0);
    DocumentParser dp(ds);
    ASSERT_EQ(dp.init(), 0);
    Obj obj;
    ASSERT_EQ(dp.seek_object(obj, 1), 0);
    std::string name;
    ASSERT_EQ(obj.read_class_name(name), 0);
    ASSERT_EQ(obj.read_attribute_name(name), 0);
    Obj::Type type{};
    ASSERT_EQ(obj.read_type(type), 0);
    std::int64_t v = 0;
    EXPECT_EQ(obj.read_int64(v), Err_DOC_INTERNAL_SYSTEM_ERROR);
    Obj::Type sub{};
    EXPECT_EQ(obj.read_sub_type(sub), c.rc);
  }
}

TEST(DocumentParser, ArrayAndCollectionElementsReadInTurn) {
  const std::string text = make_text({"1 obj <<\n\t/ClassName Demo\n"
                                      "\t\t/AttributeName _a /Type /Array /Int64 [ 0.4 5 -7 0.c 6 0 ]\n"
                                      "\t\t/AttributeName _c /Type /Collection /Float64 ( 8 0x3ff0000000000000 )\n"
                                      ">>\nendobj\n\n"},
                                     "\t/Root 1\n");
  DataStreamInput ds;
  ASSERT_EQ(ds.assign_no_copy(text.data(), text.size()), 0);
  DocumentParser dp(ds);
  ASSERT_EQ(dp.init(), 0);
  Obj obj;
  ASSERT_EQ(dp.seek_object(obj, 1), 0);
  std::string name;
  Obj::Type type{};
  ASSERT_EQ(obj.read_class_name(name), 0);
  ASSERT_EQ(obj.read_attribute_name(name), 0);
  ASSERT_EQ(obj.read_type(type), 0);
  ASSERT_EQ(obj.read_sub_type(type), 0);
  EXPECT_EQ(type, Obj::Type_INT64);
  std::vector<std::int64_t> seen;
  BinaryKey key;
  int rc = 0;
  while ((rc = obj.read_binary_key(key)) == 0) {
    std::int64_t ref = 0;
    std::int64_t v = 0;
    ASSERT_EQ(obj.read_ref(ref), 0);
    ASSERT_EQ(obj.read_int64(v), 0);
    seen.push_back(ref);
    seen.push_back(v);
  }
  EXPECT_EQ(rc, Err_DOC_ITERATION_NO_MORE_ITEMS);
  EXPECT_EQ(seen, (std::vector<std::int64_t>{5, -7, 6, 0}));
  ASSERT_EQ(obj.read_attribute_name(name), 0);
  EXPECT_EQ(name, "_c");
  ASSERT_EQ(obj.read_type(type), 0);
  ASSERT_EQ(obj.read_sub_type(type), 0);
  std::int64_t ref = 0;
  double d = 0;
  ASSERT_EQ(obj.read_ref(ref), 0);
  EXPECT_EQ(ref, 8);
  ASSERT_EQ(obj.read_float64(d), 0);
  EXPECT_EQ(d, 1.0);
  EXPECT_EQ(obj.read_ref(ref), Err_DOC_ITERATION_NO_MORE_ITEMS);
  EXPECT_EQ(obj.read_attribute_name(name), Err_DOC_NO_MORE_ATTRIBUTES);
}

} // namespace
