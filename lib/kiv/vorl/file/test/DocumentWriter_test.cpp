#include "kiv/vorl/file/DocumentWriter.h"

#include "kiv/odbg/Debugger.h"
#include "kiv/vorl/object/BinaryKey.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/file/DataStreamInput.h"
#include "kiv/vorl/file/DataStreamOutput.h"
#include "kiv/vorl/file/DocumentFormatter.h"
#include "kiv/vorl/file/DocumentParser.h"
#include "kiv/vorl/object/Err.h"
#include "kiv/vorl/object/ObjectManager.h"
#include "TestSchema.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <limits>
#include <regex>
#include <string>
#include <vector>

namespace kiv::vorl::test {
namespace {

using Fmt = DocumentFormatter;
using Bytes = std::vector<std::uint8_t>;

std::string to_str(const Bytes &b) { return std::string(b.begin(), b.end()); }

// The small document of the format's own example, printed piece by piece.
void print_demo(DataStreamOutput &out) {
  Fmt::write_header(out);
  Fmt::ObjOffsetSet offsets;
  offsets.insert(out.tell());
  Fmt::write_begin_obj(out, 1, "Demo");
  Fmt::write_member(out, "_count");
  Fmt::write_member_int64(out, 42);
  Fmt::write_end_obj(out);
  std::uint32_t xref = 0;
  Fmt::write_xref(out, xref, offsets);
  Fmt::write_trailer(out, 1, 7, "Demo.1", {});
  Fmt::write_start_xref(out, xref);
}

const std::string DEMO_TEXT = "%KTF-1.0\n\n"
                              "1 obj <<\n"
                              "\t/ClassName Demo\n"
                              "\t\t/AttributeName _count /Type /Int64 /Value 42\n"
                              ">>\n"
                              "endobj\n"
                              "\n"
                              "xref\n"
                              "1\n"
                              "0000000010\n"
                              "trailer <<\n"
                              "\t/Root 1\n"
                              "\t/Revision 7\n"
                              "\t/Version Demo.1\n"
                              ">>\n"
                              "startxref\n"
                              "94\n"
                              "%%EOF";

Bytes inflate_envelope(const Bytes &packed) {
  if (packed.size() < 8) {
    return {};
  }
  const uLongf declared = (uLongf(packed[4]) << 24) | (uLongf(packed[5]) << 16) | (uLongf(packed[6]) << 8) | packed[7];
  Bytes plain(declared + 1);
  uLongf plain_len = static_cast<uLongf>(plain.size());
  if (uncompress(plain.data(), &plain_len, packed.data() + 8, static_cast<uLong>(packed.size() - 8)) != Z_OK) {
    return {};
  }
  plain.resize(plain_len);
  return plain;
}

std::uint32_t be32_at(const Bytes &b, std::size_t pos) {
  return (std::uint32_t(b[pos]) << 24) | (std::uint32_t(b[pos + 1]) << 16) | (std::uint32_t(b[pos + 2]) << 8) |
         b[pos + 3];
}

TEST(DocumentFormatterTest, TheExampleDocumentIsPrintedByteForByte) {
  Bytes data;
  DataStreamOutput out;
  out.set_mem_output(data);
  print_demo(out);
  EXPECT_EQ(out.tell(), 183u);
  EXPECT_EQ(out.close(), 0);
  ASSERT_EQ(data.size(), 183u);
  EXPECT_EQ(to_str(data), DEMO_TEXT);
  EXPECT_EQ(to_str(data).find("1 obj"), 10u);
  EXPECT_EQ(to_str(data).find("xref"), 94u);
}

TEST(DocumentFormatterTest, TheCompressedExampleIsAZlibEnvelopeOfTheSameText) {
  Bytes data;
  DataStreamOutput out;
  out.set_mem_output(data);
  out.set_filter_zlib();
  print_demo(out);
  EXPECT_EQ(out.tell(), 183u);
  EXPECT_EQ(out.close(), 0);
  ASSERT_GT(data.size(), 8u);
  EXPECT_EQ(std::string(data.begin(), data.begin() + 4), "zlib");
  EXPECT_EQ(data[4], 0x00);
  EXPECT_EQ(data[5], 0x00);
  EXPECT_EQ(data[6], 0x00);
  EXPECT_EQ(data[7], 0xB7);
  EXPECT_EQ(to_str(inflate_envelope(data)), DEMO_TEXT);
}

TEST(DocumentFormatterTest, AStringDestinationReceivesTheSameBytesPlainAndCompressed) {
  for (const bool zlib_flag : {false, true}) {
    std::string str;
    Bytes vec;
    {
      DataStreamOutput out;
      out.set_mem_output(str);
      if (zlib_flag) {
        out.set_filter_zlib();
      }
      print_demo(out);
    } // the destructor closes
    DataStreamOutput out;
    out.set_mem_output(vec);
    if (zlib_flag) {
      out.set_filter_zlib();
    }
    print_demo(out);
    EXPECT_EQ(out.close(), 0);
    EXPECT_EQ(str, to_str(vec)) << zlib_flag;
    if (zlib_flag) {
      EXPECT_EQ(to_str(inflate_envelope(vec)), DEMO_TEXT);
    }
  }
}

// Prints one piece after the header and returns the text of the piece.
template <class F> std::string piece(F &&f) {
  std::string str;
  DataStreamOutput out;
  out.set_mem_output(str);
  Fmt::write_header(out);
  f(out);
  out.close();
  return str.substr(10);
}

TEST(DocumentFormatterTest, MemberFormsAreThoseOfTheFileForm) {
  using E = Codec::Encoder;
  const Bytes abc = {'a', 'b', 'c'};
  BinaryKey key;
  const std::uint8_t key_byte = 0x40; // bits 0 1: "0.8"
  ASSERT_EQ(key.read(&key_byte, 1, true), 0);
  struct Case {
    const char *what;
    std::function<void(DataStreamOutput &)> print;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"bool true", [](auto &o) { Fmt::write_member_bool(o, true); }, "/Type /Bool /Value /true\n"},
      {"bool false", [](auto &o) { Fmt::write_member_bool(o, false); }, "/Type /Bool /Value /false\n"},
      {"negative int64", [](auto &o) { Fmt::write_member_int64(o, -5); }, "/Type /Int64 /Value -5\n"},
      {"int64 min", [](auto &o) { Fmt::write_member_int64(o, std::numeric_limits<std::int64_t>::min()); },
       "/Type /Int64 /Value -9223372036854775808\n"},
      {"exact 1.0", [](auto &o) { Fmt::write_member_float64x(o, 1.0); }, "/Type /Float64 /Value 0x3ff0000000000000\n"},
      {"exact -0.0", [](auto &o) { Fmt::write_member_float64x(o, -0.0); },
       "/Type /Float64 /Value 0x8000000000000000\n"},
      {"decimal NaN falls back to the exact form",
       [](auto &o) { Fmt::write_member_float64(o, std::numeric_limits<double>::quiet_NaN()); },
       "/Type /Float64 /Value 0x7ff8000000000000\n"},
      {"decimal infinity falls back to the exact form",
       [](auto &o) { Fmt::write_member_float64(o, -std::numeric_limits<double>::infinity()); },
       "/Type /Float64 /Value 0xfff0000000000000\n"},
      {"enum", [](auto &o) { Fmt::write_member_enum(o, "kiv.Shade", "Shade_DARK"); },
       "/Type /Enum kiv.Shade /Value Shade_DARK\n"},
      {"cue", [](auto &o) { Fmt::write_member_cue(o); }, "/Type /Cue\n"},
      {"empty blob", [](auto &o) { Fmt::write_member_blob_empty(o, false); }, "/Type /Blob /Empty\n"},
      {"empty inline blob", [](auto &o) { Fmt::write_member_blob_empty(o, true); }, "/Type /Blob /Inline /Empty\n"},
      {"inline blob", [&](auto &o) { Fmt::write_member_blob_inline(o, abc, {E::Encoder_ESCAPED_ASCII}); },
       "/Type /Blob /Inline /Length 3 /Filter [ /EscapedAsciiDecode ] abc\n"},
      {"inline blob without encoder", [&](auto &o) { Fmt::write_member_blob_inline(o, abc, {}); },
       "/Type /Blob /Inline /Length 3 /Filter [ ] abc\n"},
      {"blob reference", [](auto &o) { Fmt::write_member_blob(o, 12); }, "/Type /Blob /Ref 12\n"},
      {"reference to nowhere", [](auto &o) { Fmt::write_member_object_ref(o, 0); }, "/Type /ObjectRef /Ref 0\n"},
      {"negative reference", [](auto &o) { Fmt::write_member_object_ref(o, -3); }, "/Type /ObjectRef /Ref -3\n"},
      {"sub-object", [](auto &o) { Fmt::write_member_object(o, 9); }, "/Type /Object /Ref 9\n"},
      {"empty int64 array",
       [](auto &o) {
         Fmt::write_member_array_int64_begin(o);
         Fmt::write_member_array_end(o);
       },
       "/Type /Array /Int64 [ ]\n"},
      {"empty int64 collection",
       [](auto &o) {
         Fmt::write_member_collection_int64_begin(o);
         Fmt::write_member_collection_end(o);
       },
       "/Type /Collection /Int64 ( )\n"},
      {"array of two objects",
       [&](auto &o) {
         Fmt::write_member_array_object_begin(o);
         Fmt::write_member_array_key_ref(o, key, 20);
         Fmt::write_member_container_object(o, 20);
         Fmt::write_member_array_key_ref(o, key, 24);
         Fmt::write_member_array_end(o);
       },
       "/Type /Array /Ref [ 0.8 20 20 0.8 24 ]\n"},
      {"float64 array in both forms",
       [&](auto &o) {
         Fmt::write_member_array_float64_begin(o);
         Fmt::write_member_array_key_ref(o, key, 5);
         Fmt::write_member_container_float64x(o, 1.0);
         Fmt::write_member_array_end(o);
       },
       "/Type /Array /Float64 [ 0.8 5 0x3ff0000000000000 ]\n"},
      {"collection of values",
       [](auto &o) {
         Fmt::write_member_collection_bool_begin(o);
         Fmt::write_member_collection_ref(o, 4);
         Fmt::write_member_container_bool(o, true);
         Fmt::write_member_collection_ref(o, 6);
         Fmt::write_member_container_int64(o, -1);
         Fmt::write_member_container_object_ref(o, 0);
         Fmt::write_member_collection_end(o);
       },
       "/Type /Collection /Bool ( 4 /true 6 -1 0 )\n"},
      {"other element kinds",
       [](auto &o) {
         Fmt::write_member_array_bool_begin(o);
         Fmt::write_member_array_blob_begin(o);
         Fmt::write_member_array_object_ref_begin(o);
         Fmt::write_member_collection_float64_begin(o);
         Fmt::write_member_collection_blob_begin(o);
         Fmt::write_member_collection_object_ref_begin(o);
         Fmt::write_member_collection_object_begin(o);
       },
       "/Type /Array /Bool [ /Type /Array /Blob [ /Type /Array /ObjectRef [ /Type /Collection /Float64 ( "
       "/Type /Collection /Blob ( /Type /Collection /ObjectRef ( /Type /Collection /Ref ( "},
      {"bare values",
       [](auto &o) {
         Fmt::write_bool(o, false);
         Fmt::write_int64(o, -7);
         Fmt::write_float64x(o, -0.0);
         Fmt::write_ref(o, 1);
       },
       "/false-70x80000000000000001"},
      {"member prefix and record", [](auto &o) {
         Fmt::write_begin_obj(o, -2, "kiv.X");
         Fmt::write_member(o, "_a");
         Fmt::write_end_obj(o);
       },
       "-2 obj <<\n\t/ClassName kiv.X\n\t\t/AttributeName _a >>\nendobj\n\n"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(piece(c.print), c.expected) << c.what;
  }
}

TEST(DocumentFormatterTest, NumbersAndKeysPrintAsTheTextFormatterAndTheKeyGiveThem) {
  // Integers: what "%1%" prints, at the edges and across digit counts.
  std::vector<std::int64_t> values = {0, 1, -1, 9, 10, -10, std::numeric_limits<std::int64_t>::max(),
                                      std::numeric_limits<std::int64_t>::min(), 281474976710656};
  for (std::int64_t v = 7; v < std::numeric_limits<std::int64_t>::max() / 13; v *= 13) {
    values.push_back(v);
    values.push_back(-v);
  }
  for (const std::int64_t v : values) {
    std::string via_formatter;
    {
      DataStreamOutput ref_out;
      ref_out.set_mem_output(via_formatter);
      ref_out.print("%1% ").arg(v);
      ref_out.close();
    }
    EXPECT_EQ(piece([v](auto &o) { Fmt::write_member_container_int64(o, v); }), via_formatter) << v;
    EXPECT_EQ(piece([v](auto &o) { Fmt::write_member_collection_ref(o, v); }), via_formatter) << v;
    EXPECT_EQ(piece([v](auto &o) { Fmt::write_int64(o, v); }), via_formatter.substr(0, via_formatter.size() - 1));
  }
  // Keys: the text BinaryKey::write gives, for keys of every length.
  BinaryKey prev;
  const BinaryKey one = BinaryKey::create_value_one();
  for (int i = 0; i < 150; ++i) {
    BinaryKey key;
    ASSERT_TRUE(key.generate_random_between(prev, one));
    std::string txt;
    key.write(txt);
    EXPECT_EQ(piece([&](auto &o) { Fmt::write_member_array_key_ref(o, key, -7); }), txt + " -7 ");
    prev = key;
  }
}

TEST(DocumentFormatterTest, FiltersNameTheDecodersInReadingOrder) {
  using E = Codec::Encoder;
  const Bytes data = {'x', 'y'};
  struct Case {
    Codec::EncoderArr encoders;
    std::string filter;
  };
  const Case cases[] = {
      {{}, "[ ]"},
      {{E::Encoder_DEFLATE, E::Encoder_BASE64}, "[ /Base64Decode /FlateDecode ]"},
      {{E::Encoder_HEXADECIMAL, E::Encoder_ESCAPED_ASCII}, "[ /EscapedAsciiDecode /HexadecimalDecode ]"},
  };
  for (const Case &c : cases) {
    const std::string text = piece([&](DataStreamOutput &o) {
      Fmt::write_begin_blob(o, 8, data, c.encoders);
      Fmt::write_blob(o, data);
      Fmt::write_end_blob(o);
    });
    EXPECT_EQ(text, "8 obj <<\n\t/Blob\n\t\t/Length 2\n\t\t/Filter " + c.filter +
                        "\n>>\nstream\nxy\nendstream\nendobj\n\n");
  }
}

TEST(DocumentFormatterTest, TrailerListsUsersInByteOrderAndSkipsRevisionZero) {
  const std::string text = piece([](DataStreamOutput &o) {
    Fmt::write_trailer(o, 1, 0, "A b\\", {{"bob", 2}, {"Zed", 4}, {"al", 3}});
  });
  EXPECT_EQ(text, "trailer <<\n\t/Root 1\n\t/Version A b\\\\\n\t/User Zed /Id 4\n\t/User al /Id 3\n"
                  "\t/User bob /Id 2\n>>\n");
}

TEST(DocumentFormatterTest, AnEmptyFormatVersionLeavesTheLineOutAndReadsBackEmpty) {
  EXPECT_EQ(piece([](DataStreamOutput &o) { Fmt::write_trailer(o, 1, 3, "", {{"al", 3}}); }),
            "trailer <<\n\t/Root 1\n\t/Revision 3\n\t/User al /Id 3\n>>\n");
  // A whole text with no version is accepted by the parser, version empty.
  std::string text;
  {
    DataStreamOutput out;
    out.set_mem_output(text);
    Fmt::write_header(out);
    Fmt::ObjOffsetSet offsets;
    offsets.insert(out.tell());
    Fmt::write_begin_obj(out, 1, "Demo");
    Fmt::write_end_obj(out);
    std::uint32_t xref = 0;
    Fmt::write_xref(out, xref, offsets);
    Fmt::write_trailer(out, 1, 0, "", {});
    Fmt::write_start_xref(out, xref);
    ASSERT_EQ(out.close(), 0);
  }
  DataStreamInput ds;
  ASSERT_EQ(ds.assign_no_copy(text.data(), text.size()), 0);
  DocumentParser dp(ds);
  EXPECT_EQ(dp.init(), 0) << text;
  EXPECT_EQ(dp.get_format_version(), "");
  EXPECT_EQ(dp.get_root_ref(), 1);
}

TEST(DocumentFormatterTest, CrossReferenceEntriesAreTenDigits) {
  std::string str;
  DataStreamOutput out;
  out.set_mem_output(str);
  Fmt::write_header(out);
  std::uint32_t xref = 0;
  Fmt::write_xref(out, xref, {10, 4294967295u, 123456});
  Fmt::write_start_xref(out, xref);
  out.close();
  EXPECT_EQ(xref, 10u);
  EXPECT_EQ(str.substr(10), "xref\n3\n0000000010\n0000123456\n4294967295\nstartxref\n10\n%%EOF");
}

// --- output stream -----------------------------------------------------------

TEST(DataStreamOutputTest, TellCountsTextAndRawBytesAcrossTheBuffer) {
  Bytes data;
  DataStreamOutput out;
  out.set_mem_output(data);
  Fmt::write_header(out);
  const Bytes big(5000, 'q');
  out.print_raw(big);
  for (int i = 0; i < 3000; ++i) {
    out.cat("ab");
  }
  EXPECT_EQ(out.tell(), 10u + 5000u + 6000u);
  EXPECT_EQ(out.close(), 0);
  EXPECT_EQ(data.size(), 11010u);
  EXPECT_EQ(out.close(), 0) << "a second close does nothing";
  EXPECT_EQ(data.size(), 11010u);
}

TEST(DataStreamOutputTest, APieceWithoutHeaderBeginsTheOutputAsAFormattedOneDoes) {
  // Pieces printed straight into the buffer and pieces that go through the
  // text formatter start the envelope alike.
  for (const bool formatted_flag : {false, true}) {
    SCOPED_TRACE(formatted_flag);
    Bytes data;
    DataStreamOutput out;
    out.set_mem_output(data);
    out.set_filter_zlib();
    if (formatted_flag) {
      Fmt::write_member_cue(out);
    } else {
      Fmt::write_member_int64(out, 42);
    }
    Fmt::write_member_int64(out, -1);
    EXPECT_EQ(out.close(), 0);
    ASSERT_GT(data.size(), 8u);
    EXPECT_EQ(std::string(data.begin(), data.begin() + 4), "zlib");
    EXPECT_EQ(to_str(inflate_envelope(data)),
              std::string(formatted_flag ? "/Type /Cue\n" : "/Type /Int64 /Value 42\n") + "/Type /Int64 /Value -1\n");
  }
}

TEST(DataStreamOutputTest, WithoutDestinationBytesAreDropped) {
  DataStreamOutput out;
  print_demo(out);
  EXPECT_EQ(out.tell(), 183u);
  EXPECT_EQ(out.close(), 0);
}

TEST(DataStreamOutputTest, FileOutputReplacesTheFileOnlyWhenClosed) {
  kiv::test::TempDir dir;
  const std::string path = dir / "doc.ktf";
  {
    std::ofstream old(path, std::ios::binary);
    old << "old content";
  }
  for (const bool zlib_flag : {false, true}) {
    DataStreamOutput out;
    ASSERT_EQ(out.set_file_output(path.c_str()), 0);
    if (zlib_flag) {
      out.set_filter_zlib();
    }
    print_demo(out);
    EXPECT_EQ(kiv::test::read_file(path), zlib_flag ? DEMO_TEXT : "old content") << "not yet renamed";
    EXPECT_EQ(out.close(), 0);
    const std::string content = kiv::test::read_file(path);
    if (zlib_flag) {
      const Bytes packed(content.begin(), content.end());
      EXPECT_EQ(be32_at(packed, 4), 183u);
      EXPECT_EQ(to_str(inflate_envelope(packed)), DEMO_TEXT);
    } else {
      EXPECT_EQ(content, DEMO_TEXT);
    }
  }
  // Nothing is left beside the file.
  int entries = 0;
  for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(dir.path())) {
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

TEST(DataStreamOutputTest, FileOutputErrorsAreReported) {
  kiv::test::TempDir dir;
  DataStreamOutput missing_folder;
  EXPECT_EQ(missing_folder.set_file_output((dir / "no/such/doc.ktf").c_str()), Err_DS_STREAM_OPEN_ERROR);

  // A folder in the way makes the final rename fail: the folder stays, the
  // written file is removed.
  const std::string path = dir / "taken";
  std::filesystem::create_directory(path);
  std::filesystem::create_directory(path + "/inner");
  DataStreamOutput out;
  ASSERT_EQ(out.set_file_output(path.c_str()), 0);
  print_demo(out);
  EXPECT_EQ(out.close(), Err_DOC_INTERNAL_SYSTEM_ERROR);
  EXPECT_TRUE(std::filesystem::is_directory(path + "/inner"));
  int entries = 0;
  for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(dir.path())) {
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

// --- writer on real documents --------------------------------------------------

class RevisedDocument : public TestDocument {
public:
  std::int64_t _rev_id = 0;

protected:
  std::int64_t do_get_rev_id() const override { return _rev_id; }
};

std::string write_doc(DocumentBase &doc, bool float64x_flag, int *ret_ptr = nullptr) {
  std::string str;
  DataStreamOutput out;
  out.set_mem_output(str);
  DocumentWriter writer(doc, float64x_flag);
  const int ret = writer.write(out);
  EXPECT_EQ(out.close(), 0);
  if (ret_ptr != nullptr) {
    *ret_ptr = ret;
  } else {
    EXPECT_EQ(ret, 0);
  }
  return str;
}

int count_of(const std::string &text, const std::string &part) {
  int n = 0;
  for (std::size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1)) {
    ++n;
  }
  return n;
}

TEST(DocumentWriterTest, AFreshDocumentIsOneRecordPerSchemaObject) {
  RevisedDocument doc;
  doc.use_user_manager().assign({});
  const std::string text = write_doc(doc, true);
  EXPECT_EQ(text.substr(0, 20), "%KTF-1.0\n\n1 obj <<\n\t");
  EXPECT_NE(text.find("\t/ClassName kiv.test.TestRoot\n"), std::string::npos);
  EXPECT_NE(text.find("\t\t/AttributeName _flag /Type /Bool /Value /false\n"), std::string::npos);
  EXPECT_NE(text.find("\t\t/AttributeName _shade /Type /Enum kiv.test.TestRoot.TestShade /Value TestShade_LIGHT\n"),
            std::string::npos);
  EXPECT_NE(text.find("\t\t/AttributeName _name /Type /Blob /Empty\n"), std::string::npos);
  EXPECT_NE(text.find("\t\t/AttributeName _cue /Type /Cue\n"), std::string::npos);
  EXPECT_NE(text.find("\t\t/AttributeName _elem_ref /Type /ObjectRef /Ref 0\n"), std::string::npos);
  EXPECT_NE(text.find("\t\t/AttributeName _elem_arr /Type /Array /Ref [ ]\n"), std::string::npos);
  EXPECT_NE(text.find("\t\t/AttributeName _elem_coll /Type /Collection /Ref ( )\n"), std::string::npos);
  // The root and its point member.
  EXPECT_EQ(count_of(text, " obj <<\n"), 2);
  EXPECT_NE(text.find("\n/Type /Object /Ref ") == std::string::npos, false);
  EXPECT_EQ(text.find("/Revision"), std::string::npos);
  EXPECT_EQ(text.find("/User"), std::string::npos);
  EXPECT_NE(text.find("\t/Version kiv.test.Format.1\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 5), "%%EOF");
  // startxref names the "xref" line.
  const std::size_t sx = text.rfind("startxref\n");
  const std::size_t xref = std::stoul(text.substr(sx + 10));
  EXPECT_EQ(text.compare(xref, 5, "xref\n"), 0);
  EXPECT_NE(text.find("xref\n2\n0000000010\n"), std::string::npos);
}

TEST(DocumentWriterTest, RevisionAndUsersGoToTheTrailer) {
  RevisedDocument doc;
  doc._rev_id = -12;
  doc.use_user_manager().assign({{"zoe", 2}, {"Al", 5}, {"tester", 3}});
  const std::string text = write_doc(doc, true);
  EXPECT_NE(text.find("\t/Root 1\n\t/Revision -12\n\t/Version kiv.test.Format.1\n\t/User Al /Id 5\n\t/User tester "
                      "/Id 3\n\t/User zoe /Id 2\n>>\nstartxref\n"),
            std::string::npos);
}

TEST(DocumentWriterTest, AUserNameThatIsNoSingleTokenIsRefused) {
  const std::string names[] = {"", std::string(65, 'n'), "a b", "a\tb", "a\rb", "a\nb"};
  for (const std::string &name : names) {
    TestDocument doc;
    doc.use_user_manager().assign({{"ok", 1}, {name, 2}});
    int ret = 0;
    const std::string text = write_doc(doc, true, &ret);
    EXPECT_EQ(ret, Err_DOC_BAD_USER_ID) << name.size();
    EXPECT_TRUE(text.empty());
  }
  TestDocument doc;
  doc.use_user_manager().assign({{std::string(64, 'n'), 2}});
  int ret = 0;
  write_doc(doc, true, &ret);
  EXPECT_EQ(ret, 0) << "64 bytes fit";
}

TEST(DocumentWriterTest, BlobsGetARecordOnlyWhenFilledAndNotInline) {
  TestDocument doc;
  TestRoot &root = doc.use_root();
  const std::int64_t elem_ref = root._elem_arr.push_back(ClassDescription<TestElem>::use());
  auto *elem = doc.get_object<TestElem>(elem_ref);
  ASSERT_NE(elem, nullptr);
  elem->_name.set(std::string("abc"));
  doc.commit();
  std::string text = write_doc(doc, true);
  EXPECT_NE(text.find("\t\t/AttributeName _name /Type /Blob /Inline /Length 3 /Filter [ /EscapedAsciiDecode ] abc\n"),
            std::string::npos);
  EXPECT_EQ(count_of(text, "\t/Blob\n"), 0);
  EXPECT_NE(text.find("\t\t/AttributeName _name /Type /Blob /Empty\n"), std::string::npos);

  root._name.set(std::string("root name"));
  root._name.reset_encoder_arr();
  root._name.push_encoder_deflate();
  root._name.push_encoder_base64();
  elem->_name.clear();
  doc.commit();
  text = write_doc(doc, true);
  EXPECT_EQ(count_of(text, "\t/Blob\n"), 1);
  const std::int64_t blob_ref = root._name.get_ref();
  EXPECT_NE(text.find("/AttributeName _name /Type /Blob /Ref " + std::to_string(blob_ref) + "\n"), std::string::npos);
  EXPECT_NE(text.find(std::to_string(blob_ref) + " obj <<\n\t/Blob\n\t\t/Length "), std::string::npos);
  EXPECT_NE(text.find("\t\t/Filter [ /Base64Decode /FlateDecode ]\n>>\nstream\n"), std::string::npos);
  EXPECT_NE(text.find("/Type /Blob /Inline /Empty\n"), std::string::npos);
  // Records: root, point, element, blob.
  EXPECT_NE(text.find("xref\n4\n"), std::string::npos);
}

TEST(DocumentWriterTest, ElementsAreWrittenWithKeysAndInReferenceOrder) {
  TestDocument doc;
  TestRoot &root = doc.use_root();
  const std::int64_t a = root._elem_arr.push_back(ClassDescription<TestElem>::use());
  const std::int64_t b = root._elem_arr.push_back(ClassDescription<TestElem>::use());
  const std::int64_t c = root._elem_coll.insert(ClassDescription<TestSubElem>::use());
  const std::int64_t d = root._elem_coll.insert(ClassDescription<TestElem>::use());
  root._elem_ref = d;
  doc.commit();
  const std::string text = write_doc(doc, true);
  const std::string arr = "/AttributeName _elem_arr /Type /Array /Ref [ " + root._elem_arr.get_element_key(0).to_string() +
                          " " + std::to_string(a) + " " + root._elem_arr.get_element_key(1).to_string() + " " +
                          std::to_string(b) + " ]\n";
  EXPECT_NE(text.find(arr), std::string::npos) << text;
  const std::string coll = "/AttributeName _elem_coll /Type /Collection /Ref ( " + std::to_string(std::min(c, d)) +
                           " " + std::to_string(std::max(c, d)) + " )\n";
  EXPECT_NE(text.find(coll), std::string::npos);
  EXPECT_NE(text.find("/AttributeName _elem_ref /Type /ObjectRef /Ref " + std::to_string(d) + "\n"),
            std::string::npos);
  EXPECT_NE(text.find("\t/ClassName kiv.test.TestSubElem\n"), std::string::npos);
  // Records in ascending reference order: the offsets follow the references.
  std::int64_t last = 0;
  for (std::size_t pos = text.find(" obj <<\n"); pos != std::string::npos; pos = text.find(" obj <<\n", pos + 1)) {
    const std::size_t line = text.rfind('\n', pos) + 1;
    const std::int64_t ref = std::stoll(text.substr(line, pos - line));
    EXPECT_GT(ref, last);
    last = ref;
  }
}

TEST(DocumentWriterTest, TheRealFlagChoosesOneFormOnly) {
  TestDocument doc;
  TestRoot &root = doc.use_root();
  root._gain = 0.1;
  root._point._x = -2.5;
  root._point._y = std::numeric_limits<double>::infinity();
  doc.commit();
  const std::regex decimal_real("Float64 /Value -?[0-9]\\.[0-9]*e");
  const std::string hex = write_doc(doc, true);
  EXPECT_NE(hex.find("_gain /Type /Float64 /Value 0x3fb999999999999a\n"), std::string::npos);
  EXPECT_FALSE(std::regex_search(hex, decimal_real));
  const std::string dec = write_doc(doc, false);
  EXPECT_TRUE(std::regex_search(dec, decimal_real));
  // Only the infinity, which has no decimal form, keeps the exact form.
  EXPECT_EQ(count_of(dec, "0x"), 1);
  EXPECT_NE(dec.find("_y /Type /Float64 /Value 0x7ff0000000000000\n"), std::string::npos);
}

TEST(DocumentWriterTest, CompressedOutputHoldsTheLengthAndThePlainText) {
  TestDocument doc;
  TestRoot &root = doc.use_root();
  for (int i = 0; i < 200; ++i) {
    const std::int64_t ref = root._elem_coll.insert(ClassDescription<TestElem>::use());
    doc.get_object<TestElem>(ref)->_value = i * 1000;
  }
  doc.commit();
  Bytes plain;
  Bytes packed;
  std::uint32_t plain_tell = 0;
  std::uint32_t packed_tell = 0;
  {
    DataStreamOutput out;
    out.set_mem_output(plain);
    EXPECT_EQ(DocumentWriter(doc, true).write(out), 0);
    plain_tell = out.tell();
    EXPECT_EQ(out.close(), 0);
  }
  {
    DataStreamOutput out;
    out.set_mem_output(packed);
    out.set_filter_zlib();
    EXPECT_EQ(DocumentWriter(doc, true).write(out), 0);
    packed_tell = out.tell();
    EXPECT_EQ(out.close(), 0);
  }
  EXPECT_EQ(plain_tell, plain.size());
  EXPECT_EQ(packed_tell, plain.size());
  EXPECT_GT(plain.size(), 2u * DataStreamOutput::BUF_LEN);
  ASSERT_GT(packed.size(), 8u);
  EXPECT_EQ(std::string(packed.begin(), packed.begin() + 4), "zlib");
  EXPECT_EQ(be32_at(packed, 4), plain.size());
  EXPECT_EQ(inflate_envelope(packed), plain);
}

TEST(DocumentWriterTest, EachWriteLogsItsDuration) {
  TestDocument doc;
  kiv::test::LogCapture cap;
  write_doc(doc, true);
  bool found = false;
  for (const auto &line : cap.lines()) {
    if (line.text.find("DocumentWriter::write took ") != std::string::npos && line.text.find(" ms") != std::string::npos) {
      found = true;
      EXPECT_EQ(line.level, kiv::odbg::Debugger::Level_INFO);
    }
  }
  EXPECT_TRUE(found);
}

TEST(DocumentWriterTest, AMissingMemberFailsTheWriteInsteadOfLeavingABrokenLine) {
  TestDocument doc;
  const std::int64_t count_ref = doc.use_root()._count.get_ref();
  Object *member = doc.get_object(count_ref);
  ASSERT_NE(member, nullptr);
  ObjectManager &om = doc.use_object_manager();
  om.unassign_ref(count_ref);
  ASSERT_EQ(doc.get_object(count_ref), nullptr);
  kiv::test::LogCapture cap;
  int ret = 0;
  write_doc(doc, true, &ret);
  EXPECT_EQ(ret, Err_DOC_INTERNAL_SYSTEM_ERROR);
  EXPECT_TRUE(cap.contains("Document write corrupted : object exists but member not"));
}

} // namespace
} // namespace kiv::vorl::test
