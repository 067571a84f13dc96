#include "TestSchema.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/file/DataStreamOutput.h"
#include "kiv/vorl/file/DocumentReader.h"
#include "kiv/vorl/file/DocumentWriter.h"
#include "kiv/vorl/object/Err.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace kiv::vorl;
using kiv::vorl::test::TestBox;
using kiv::vorl::test::TestDocument;
using kiv::vorl::test::TestElem;
using kiv::vorl::test::TestNumbers;
using kiv::vorl::test::TestRoot;
using kiv::vorl::test::TestShade_DARK;
using kiv::vorl::test::TestShade_NONE;
using kiv::vorl::test::TestSubElem;

// A test document whose revision can be set, as a client's is by the server.
class RevDocument : public TestDocument {
public:
  std::int64_t _rev = 0;

protected:
  std::int64_t do_get_rev_id() const override { return _rev; }
};

// Same blob settings in every replica of the test: the root's blob is
// deflated, then Base64-encoded, in its own record.
void prepare(RevDocument &doc) {
  doc.use_root()._name.push_encoder_deflate();
  doc.use_root()._name.push_encoder_base64();
}

std::string write_text(RevDocument &doc, bool compress_flag = false, bool float64x_flag = true) {
  std::string text;
  DataStreamOutput out;
  out.set_mem_output(text);
  if (compress_flag) {
    out.set_filter_zlib();
  }
  DocumentWriter writer(doc, float64x_flag);
  EXPECT_EQ(writer.write(out), 0);
  EXPECT_EQ(out.close(), 0);
  return text;
}

// The text inside the "zlib" envelope.
std::string unwrap(const std::string &stored) {
  EXPECT_GE(stored.size(), 8u);
  EXPECT_EQ(stored.substr(0, 4), "zlib");
  const auto *b = reinterpret_cast<const std::uint8_t *>(stored.data());
  uLongf len = (uLongf{b[4]} << 24) | (uLongf{b[5]} << 16) | (uLongf{b[6]} << 8) | uLongf{b[7]};
  std::string text(len, '\0');
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef *>(text.data()), &len, b + 8, static_cast<uLong>(stored.size() - 8)),
            Z_OK);
  text.resize(len);
  return text;
}

TestElem &add_elem(Array<TestElem> &arr, double position, std::int64_t value) {
  Args args;
  args.push(position).push(value);
  return *arr.insert(arr.end(), args);
}

TestElem &add_elem(Collection<TestElem> &coll, double position, std::int64_t value) {
  Args args;
  args.push(position).push(value);
  return *coll.insert(args);
}

// Every kind of member, nested objects, object arrays and collections,
// references into them, inline blobs and a blob in its own record.
void build_rich(RevDocument &doc) {
  TestRoot &root = doc.use_root();
  root._flag = true;
  root._count = -5;
  root._shade = TestShade_DARK;
  root._gain = 0.25;
  root._name.set(std::string(300, 'z') + "tail");
  root._point._x = 1.5;
  root._point._y = -2.0;
  TestElem &first = add_elem(root._elem_arr, 0.5, 7);
  first._name.set(std::string("a\\\n\0\xff", 5));
  add_elem(root._elem_arr, 0.75, 0);
  Args sub_args;
  sub_args.push(2.5).push(std::int64_t{11}).push(true);
  TestSubElem &sub = static_cast<TestSubElem &>(*root._elem_coll.insert<TestSubElem>(sub_args));
  sub._name.set("sub");
  add_elem(root._elem_coll, 3.5, -9);
  Args box_args;
  box_args.push(std::int64_t{4});
  TestBox &box = *root._box_arr.insert(root._box_arr.end(), box_args);
  TestElem &inside = add_elem(box._elem_coll, 1.25, 5);
  add_elem(box._elem_arr, 0.125, 6);
  box._pick = &inside;
  Args box2_args;
  box2_args.push(std::int64_t{0});
  root._box_coll.insert(box2_args);
  root._elem_ref = &sub;
  doc.use_user_manager().set_user_id("ann", 7);
  doc.use_user_manager().set_user_id("bob", 2);
  doc._rev = 42;
  doc.commit();
}

// Reads text into a fresh replica; the revision and users are taken over.
int read_into(RevDocument &doc, const std::string &text) {
  DocumentReader reader;
  int rc = reader.load_no_copy(text);
  if (rc == 0) {
    rc = reader.read();
  }
  const int exec_rc = reader.exec(doc);
  if (rc != 0) {
    EXPECT_EQ(exec_rc, rc); // a failed read runs nothing
    return rc;
  }
  if (exec_rc == 0) {
    doc._rev = reader.get_rev_id();
    reader.get_users(doc.use_user_manager());
  }
  doc.post();
  return exec_rc;
}

TEST(DocumentReader, AWrittenReplicaReadsBackToTheSameText) {
  for (bool float64x_flag : {true, false}) {
    SCOPED_TRACE(float64x_flag);
    RevDocument src;
    prepare(src);
    build_rich(src);
    const std::string text = write_text(src, false, float64x_flag);
    ASSERT_NE(text.find("/Type /Blob /Ref"), std::string::npos);
    ASSERT_NE(text.find("/Type /Blob /Inline /Length"), std::string::npos);

    RevDocument dst;
    prepare(dst);
    ASSERT_EQ(read_into(dst, text), 0);
    EXPECT_EQ(dst.get_rev_id(), 42);
    EXPECT_EQ(dst.use_user_manager().get_user_name_id_map().at("ann"), 7);
    EXPECT_EQ(write_text(dst, false, float64x_flag), text);
    const TestRoot &root = dst.use_root();
    EXPECT_EQ(root._count, -5);
    EXPECT_EQ(root._shade, TestShade_DARK);
    EXPECT_EQ(root._name.size(), 304u);
    EXPECT_EQ(root._elem_arr.size(), 2u);
  }
}

TEST(DocumentReader, AMinusZeroReadsBackWithItsSign) {
  // -0.0 is reached from another value (over 0.0 it records nothing); the
  // document keeps its bits, and a replica reading it must hold them too.
  RevDocument src;
  prepare(src);
  src.use_root()._gain = 1.5;
  src.commit();
  src.use_root()._gain = -0.0;
  src.commit();
  const std::string text = write_text(src);
  ASSERT_NE(text.find("/AttributeName _gain /Type /Float64 /Value 0x8000000000000000"), std::string::npos);

  RevDocument dst;
  prepare(dst);
  ASSERT_EQ(read_into(dst, text), 0);
  EXPECT_TRUE(std::signbit(static_cast<double>(dst.use_root()._gain)));
  EXPECT_EQ(write_text(dst), text);
}

TEST(DocumentReader, NumberContainersReadBackToTheSameText) {
  TestNumbers::declare();
  constexpr std::int64_t i64_max = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t i64_min = std::numeric_limits<std::int64_t>::min();
  for (bool float64x_flag : {true, false}) {
    SCOPED_TRACE(float64x_flag);
    RevDocument src;
    prepare(src);
    build_rich(src);
    Args level;
    level.push(std::int64_t{3});
    auto &nums = dynamic_cast<TestNumbers &>(*src.use_root()._box_arr.insert<TestNumbers>(
        src.use_root()._box_arr.end(), level));
    // Zeros build no value set; the extremes and the smallest magnitudes must
    // survive both real forms.
    for (const std::int64_t v : {std::int64_t{7}, std::int64_t{0}, i64_min, i64_max}) {
      nums._i64_arr.insert(nums._i64_arr.end(), ClassDescription<Int64>::use());
      nums._i64_arr.back() = v;
      *src.get_object<Int64>(nums._i64_coll.insert(ClassDescription<Int64>::use())) = v;
    }
    for (const double v : {2.5, 0.0, 1e-300, -3.75, 4.9e-324}) {
      nums._f64_arr.insert(nums._f64_arr.end(), ClassDescription<Float64>::use());
      nums._f64_arr.back() = v;
      *src.get_object<Float64>(nums._f64_coll.insert(ClassDescription<Float64>::use())) = v;
    }
    src.commit();
    const std::string text = write_text(src, false, float64x_flag);
    ASSERT_NE(text.find("/Type /Array /Int64 [ 0."), std::string::npos);
    ASSERT_NE(text.find("/Type /Collection /Float64 ( "), std::string::npos);

    RevDocument dst;
    prepare(dst);
    ASSERT_EQ(read_into(dst, text), 0);
    EXPECT_EQ(write_text(dst, false, float64x_flag), text);
    const auto &back = dynamic_cast<const TestNumbers &>(dst.use_root()._box_arr.back());
    EXPECT_EQ(back._i64_arr.size(), 4u);
    EXPECT_EQ(back._i64_coll.size(), 4u);
    EXPECT_EQ(back._f64_arr.size(), 5u);
    EXPECT_EQ(back._f64_coll.size(), 5u);
  }
}

TEST(DocumentReader, ACompressedTextReadsBackToTheSameEnvelope) {
  RevDocument src;
  prepare(src);
  build_rich(src);
  const std::string stored = write_text(src, true);
  const std::string text = unwrap(stored);
  RevDocument dst;
  prepare(dst);
  ASSERT_EQ(read_into(dst, text), 0);
  EXPECT_EQ(unwrap(write_text(dst, true)), text);
  EXPECT_EQ(write_text(dst, true), stored);
}

TEST(DocumentReader, LoadReadsAWrittenFile) {
  kiv::test::TempDir dir;
  RevDocument src;
  prepare(src);
  build_rich(src);
  const std::string text = write_text(src);
  {
    DataStreamOutput out;
    ASSERT_EQ(out.set_file_output((dir / "doc.ktf").c_str()), 0);
    DocumentWriter writer(src, true);
    ASSERT_EQ(writer.write(out), 0);
    ASSERT_EQ(out.close(), 0);
  }
  DocumentReader reader;
  ASSERT_EQ(reader.load(dir / "doc.ktf"), 0);
  ASSERT_EQ(reader.read(), 0);
  RevDocument dst;
  prepare(dst);
  ASSERT_EQ(reader.exec(dst), 0);
  dst._rev = reader.get_rev_id();
  reader.get_users(dst.use_user_manager());
  dst.post();
  EXPECT_EQ(write_text(dst), text);

  DocumentReader missing;
  EXPECT_EQ(missing.load(dir / "none.ktf"), Err_DS_STREAM_OPEN_ERROR);
  EXPECT_EQ(missing.read(), Err_DS_STREAM_OPEN_ERROR);
  EXPECT_EQ(missing.exec(dst), Err_DS_STREAM_OPEN_ERROR);
}

// A text of one root record with the given member lines.
std::string root_text(const std::string &members, const std::string &more_records = "",
                      const std::string &class_name = "kiv.test.TestRoot") {
  std::string text = "%KTF-1.0\n\n";
  std::vector<std::size_t> offsets{text.size()};
  text += "1 obj <<\n\t/ClassName " + class_name + "\n" + members + ">>\nendobj\n\n";
  // Further records, each "ref obj << ...", split at "endobj\n\n".
  std::size_t start = 0;
  while (start < more_records.size()) {
    const std::size_t end = more_records.find("endobj\n\n", start) + 8;
    offsets.push_back(text.size());
    text += more_records.substr(start, end - start);
    start = end;
  }
  const std::size_t xref = text.size();
  text += "xref\n" + std::to_string(offsets.size()) + "\n";
  for (std::size_t off : offsets) {
    const std::string d = std::to_string(off);
    text += std::string(10 - d.size(), '0') + d + "\n";
  }
  text += "trailer <<\n\t/Root 1\n\t/Version kiv.test.Format.1\n>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF";
  return text;
}

std::string member(const std::string &name, const std::string &form) {
  return "\t\t/AttributeName " + name + " " + form + "\n";
}

TEST(DocumentReader, LeftOutMembersKeepTheirDefaultsAndOrderDoesNotMatter) {
  const std::string text = root_text(member("_gain", "/Type /Float64 /Value 0x3fe0000000000000") +
                                     member("_shade", "/Type /Enum kiv.test.TestRoot.TestShade /Value TestShade_NONE") +
                                     member("_count", "/Type /Int64 /Value 9") +
                                     member("_flag", "/Type /Bool /Value /false"));
  RevDocument dst;
  ASSERT_EQ(read_into(dst, text), 0);
  const TestRoot &root = dst.use_root();
  EXPECT_EQ(root._gain, 0.5);
  EXPECT_EQ(root._shade, TestShade_NONE);
  EXPECT_EQ(root._count, 9);
  EXPECT_EQ(root._flag, false);
  EXPECT_EQ(root._point._x, 0.0);
  EXPECT_TRUE(root._name.empty());
}

TEST(DocumentReader, RecordsThatDisagreeWithTheSchemaAreRefused) {
  const std::string elem_100 = "100 obj <<\n\t/ClassName kiv.test.TestElem\n>>\nendobj\n\n";
  struct Case {
    const char *what;
    std::string text;
    int rc;
  } cases[] = {
      {"unknown class", root_text("", "", "kiv.test.Nope"), Err_DOC_CLASS_NOT_DECLARED},
      {"undeclared member", root_text(member("_nope", "/Type /Int64 /Value 1")), Err_DOC_ATTRIBUTE_NOT_DECLARED},
      {"wrong type", root_text(member("_count", "/Type /Bool /Value /true")), Err_DOC_TYPE_MISMATCH},
      {"unknown kind", root_text(member("_count", "/Type /Int32 /Value 1")), Err_DOC_UNEXPECTED_KEYWORD},
      {"unknown enum", root_text(member("_shade", "/Type /Enum kiv.test.Nope /Value TestShade_DARK")),
       Err_DOC_UNEXPECTED_TYPE},
      {"unknown enumerator", root_text(member("_shade", "/Type /Enum kiv.test.TestRoot.TestShade /Value Grey")),
       Err_VM_BAD_VALUE},
      {"bool word", root_text(member("_flag", "/Type /Bool /Value /maybe")), Err_DOC_UNEXPECTED_KEYWORD},
      {"bool elements", root_text(member("_elem_arr", "/Type /Array /Bool [ ]")), Err_DOC_UNEXPECTED_TYPE},
      {"enum elements", root_text(member("_elem_coll", "/Type /Collection /Enum ( )")), Err_DOC_UNEXPECTED_TYPE},
      {"blob elements", root_text(member("_elem_arr", "/Type /Array /Blob [ ]")), Err_DOC_UNEXPECTED_KEYWORD},
      {"reference elements", root_text(member("_elem_coll", "/Type /Collection /ObjectRef ( )")),
       Err_DOC_UNEXPECTED_KEYWORD},
      {"element 0", root_text(member("_elem_coll", "/Type /Collection /Ref ( 0 )")), Err_DOC_BAD_REFERENCE},
      {"element without record", root_text(member("_elem_coll", "/Type /Collection /Ref ( 100 )")),
       Err_DOC_OBJECT_MISSING},
      {"key not 0.", root_text(member("_elem_arr", "/Type /Array /Ref [ 1.8 100 ]"), elem_100),
       Err_DOC_ARRAY_WRONG_KEY},
      {"element naming the root", root_text(member("_elem_arr", "/Type /Array /Ref [ 0.8 1 ]")),
       Err_DOC_BAD_REFERENCE},
      {"element listed twice", root_text(member("_elem_arr", "/Type /Array /Ref [ 0.4 100 0.c 100 ]"), elem_100),
       Err_DOC_BAD_REFERENCE},
      {"compound member elsewhere", root_text(member("_point", "/Type /Object /Ref 1")), Err_DOC_BAD_REFERENCE},
      {"blob record elsewhere", root_text(member("_name", "/Type /Blob /Ref 99")), Err_DOC_BAD_REFERENCE},
      {"inline blob by reference", root_text(member("_name", "/Type /Blob /Inline /Ref 6")),
       Err_DOC_UNEXPECTED_KEYWORD},
      {"inline blob without bytes", root_text(member("_name", "/Type /Blob /Inline /Length 0 /Filter [ ] ")),
       Err_DOC_INTERNAL_SYSTEM_ERROR},
      {"inline blob lying about its length",
       root_text(member("_name", "/Type /Blob /Inline /Length 4294967295 /Filter [ ] abc")), Err_DS_EOF},
      {"inline blob with a bad escape", root_text(member("_name", "/Type /Blob /Inline /Length 2 /Filter [ /EscapedAsciiDecode ] \\q")),
       Err_CODEC_BAD_DATA},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RevDocument dst;
    const std::string before = write_text(dst);
    EXPECT_EQ(read_into(dst, c.text), c.rc);
    EXPECT_EQ(write_text(dst), before);
  }
}

TEST(DocumentReader, ReadLogsItsStartTimeAndResult) {
  RevDocument src;
  const std::string text = write_text(src);
  kiv::test::LogCapture cap;
  DocumentReader reader;
  ASSERT_EQ(reader.load_no_copy(text), 0);
  ASSERT_EQ(reader.read(), 0);
  EXPECT_TRUE(reader.get_tx_data().empty());
  EXPECT_TRUE(cap.contains("DocumentReader::read started"));
  EXPECT_TRUE(cap.contains("DocumentReader::read took "));
  EXPECT_TRUE(cap.contains("DocumentReader::read returned 0"));
  for (const auto &line : cap.lines()) {
    if (line.text.find("DocumentReader::read") != std::string::npos) {
      EXPECT_EQ(line.level, 4);
    }
  }
}

// Cut at every length and flipped bytes: a code or a whole document, never a
// crash, an over-read or a half-run transaction.
TEST(DocumentReader, DamagedTextsGiveACodeOrAWholeDocument) {
  RevDocument src;
  prepare(src);
  build_rich(src);
  const std::string text = write_text(src);
  RevDocument fresh;
  const std::string fresh_text = write_text(fresh);
  for (std::size_t len = 0; len < text.size(); ++len) {
    const std::string cut = text.substr(0, len);
    DocumentReader reader;
    int rc = reader.load_no_copy(cut);
    if (rc == 0) {
      rc = reader.read();
    }
    ASSERT_NE(rc, 0) << len;
    ASSERT_LT(rc, 0);
  }
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    for (char flip : {'\x01', '\x20'}) {
      std::string bad = text;
      bad[pos] = static_cast<char>(bad[pos] ^ flip);
      DocumentReader reader;
      int rc = reader.load_no_copy(bad);
      if (rc == 0) {
        rc = reader.read();
      }
      if (rc != 0) {
        continue;
      }
      RevDocument dst;
      prepare(dst);
      if (reader.exec(dst) != 0) {
        ASSERT_EQ(write_text(dst), fresh_text) << pos;
      }
    }
  }
}

} // namespace
