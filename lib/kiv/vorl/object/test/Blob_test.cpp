#include "TestSchema.h"

#include "kiv/vorl/object/Args.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kiv::vorl::Args;
using kiv::vorl::Blob;
using kiv::vorl::test::append_be;
using kiv::vorl::test::TestDocument;
using Bytes = kiv::vorl::DocumentBase::Bytes;

Bytes blob_set(std::int64_t ref, const std::string &new_val, const std::string &old_val) {
  Bytes b{0x41};
  append_be(b, static_cast<std::uint64_t>(ref), 8);
  append_be(b, new_val.size(), 4);
  b.insert(b.end(), new_val.begin(), new_val.end());
  append_be(b, old_val.size(), 4);
  b.insert(b.end(), old_val.begin(), old_val.end());
  return b;
}

Bytes blob_subset(std::int64_t ref, std::uint32_t pos, const std::string &new_val, const std::string &old_val) {
  Bytes b{0x45};
  append_be(b, static_cast<std::uint64_t>(ref), 8);
  append_be(b, pos, 4);
  append_be(b, new_val.size(), 4);
  b.insert(b.end(), new_val.begin(), new_val.end());
  b.insert(b.end(), old_val.begin(), old_val.end());
  return b;
}

const std::uint8_t *bytes_of(const std::string &s) { return reinterpret_cast<const std::uint8_t *>(s.data()); }

// A document whose root blob holds start, synchronized.
struct BlobDoc {
  explicit BlobDoc(const std::string &start) {
    doc.use_root()._name.set(start);
    doc.commit();
  }
  Blob &blob() { return doc.use_root()._name; }
  TestDocument doc;
};

TEST(Blob, SetRecordsNewBytesThenOldBytesUnlessTheyAreHeld) {
  struct Case {
    std::string start;
    std::string assigned;
  };
  const Case cases[] = {
      {"", "abc"}, {"abc", ""}, {"abc", "abd"}, {"abc", "abc"}, {"", ""}, {"abc", "abcd"},
  };
  for (const Case &c : cases) {
    BlobDoc d(c.start);
    d.blob().set(c.assigned);
    const Bytes expected = c.start == c.assigned ? Bytes() : blob_set(d.blob().get_ref(), c.assigned, c.start);
    EXPECT_EQ(d.doc.commit(), expected) << c.start << " := " << c.assigned;
    EXPECT_EQ(d.blob().to_string(), c.assigned);
  }
}

TEST(Blob, SetThenRevertRecordsTwoAndLeavesNoMark) {
  BlobDoc d("name");
  auto &root = d.doc.use_root();
  d.blob().set("other");
  EXPECT_TRUE(d.blob().did_data_change());
  EXPECT_EQ(root.get_total_invalid_cnt(), 1u);
  d.blob().set("name");
  EXPECT_FALSE(d.blob().did_data_change());
  EXPECT_EQ(root.get_total_invalid_cnt(), 0u);
  Bytes expected = blob_set(d.blob().get_ref(), "other", "name");
  const Bytes back = blob_set(d.blob().get_ref(), "name", "other");
  expected.insert(expected.end(), back.begin(), back.end());
  EXPECT_EQ(d.doc.commit(), expected);
}

TEST(Blob, SubsetOverwritesInPlaceAndNeverResizes) {
  struct Case {
    std::uint32_t pos;
    std::string bytes;
    std::string result;
    bool records;
  };
  const Case cases[] = {
      {1, "XY", "aXYdef", true},
      {4, "XY", "abcdXY", true},   // up to the end exactly
      {4, "XYZW", "abcdef", false}, // past the end: nothing
      {6, "X", "abcdef", false},
      {0xFFFFFFFFu, "XY", "abcdef", false}, // the end computed without wrapping
      {2, "cd", "abcdef", false},   // bytes already there
      {3, "", "abcdef", false},
  };
  for (const Case &c : cases) {
    BlobDoc d("abcdef");
    d.blob().subset(c.pos, bytes_of(c.bytes), static_cast<std::uint32_t>(c.bytes.size()));
    EXPECT_EQ(d.blob().to_string(), c.result) << c.pos << " " << c.bytes;
    const Bytes expected =
        c.records ? blob_subset(d.blob().get_ref(), c.pos, c.bytes, std::string("abcdef").substr(c.pos, c.bytes.size()))
                  : Bytes();
    EXPECT_EQ(d.doc.commit(), expected) << c.pos << " " << c.bytes;
  }
}

TEST(Blob, PartialChangesAreTrackedOverTheWholeData) {
  // Each step: a subset at pos, then whether the blob reads changed.
  struct Step {
    std::uint32_t pos;
    std::string bytes;
    bool changed;
  };
  struct Case {
    const char *name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"revert", {{0, "X", true}, {0, "a", false}}},
      {"kept elsewhere", {{0, "X", true}, {3, "Y", true}, {0, "a", true}}},
      {"both reverted", {{0, "X", true}, {3, "Y", true}, {0, "a", true}, {3, "d", false}}},
      {"revert over a wider range", {{1, "Z", true}, {0, "abc", false}}},
  };
  for (const Case &c : cases) {
    BlobDoc d("abcdef");
    auto &root = d.doc.use_root();
    for (const Step &s : c.steps) {
      d.blob().subset(s.pos, bytes_of(s.bytes), static_cast<std::uint32_t>(s.bytes.size()));
      EXPECT_EQ(d.blob().did_data_change(), s.changed) << c.name;
      EXPECT_EQ(root.get_total_invalid_cnt(), s.changed ? 1u : 0u) << c.name;
      EXPECT_EQ(d.blob().get_inner_invalid_cnt(), s.changed ? 1u : 0u) << c.name;
    }
  }
}

TEST(Blob, NonRecordingPathsKeepTheMarksAndIgnoreRangesPastTheEnd) {
  BlobDoc d("abcdef");
  Blob &blob = d.blob();
  const std::string xyz = "xyz";
  blob.subset_blob(5, bytes_of(xyz), 3);
  EXPECT_EQ(blob.to_string(), "abcdef");
  EXPECT_FALSE(blob.did_data_change());
  blob.set_blob(bytes_of(xyz), 3);
  EXPECT_TRUE(blob.did_data_change());
  EXPECT_EQ(d.doc.use_root().get_total_invalid_cnt(), 1u);
  const std::string old = "abcdef";
  blob.set_blob(bytes_of(old), 6);
  EXPECT_FALSE(blob.did_data_change());
  EXPECT_EQ(d.doc.use_root().get_total_invalid_cnt(), 0u);
  EXPECT_TRUE(d.doc.commit().empty());
}

TEST(Blob, ClearOnEmptyRecordsNothingAndBackupRecordsEmpty) {
  BlobDoc empty("");
  empty.blob().clear();
  EXPECT_TRUE(empty.doc.commit().empty());

  BlobDoc d("abc");
  d.blob().backup();
  EXPECT_TRUE(d.blob().empty());
  EXPECT_EQ(d.doc.commit(), blob_set(d.blob().get_ref(), "", "abc"));
}

TEST(Blob, StorageSettingsSurviveAssignmentsAndSynchronization) {
  BlobDoc d("abc");
  Blob &blob = d.blob();
  blob.push_encoder_hexadecimal();
  blob.push_encoder_escaped_ascii();
  blob.set_inline(true);
  blob.set("xyz");
  blob.clear();
  d.doc.commit();
  const Blob::EncoderArr expected{Blob::Encoder_HEXADECIMAL, Blob::Encoder_ESCAPED_ASCII};
  EXPECT_EQ(blob.get_encoder_arr(), expected);
  EXPECT_TRUE(blob.is_inline());
  blob.reset_encoder_arr();
  EXPECT_TRUE(blob.get_encoder_arr().empty());
}

TEST(Blob, CreationArgumentsGiveBytesOrKeepTheDefault) {
  TestDocument doc;
  Blob &blob = doc.use_root()._name;
  Args none_bytes;
  none_bytes.push(nullptr, 0);
  blob.ctor(none_bytes);
  EXPECT_TRUE(blob.empty());
  Args args;
  args.push(std::string("hello"));
  blob.ctor(args);
  EXPECT_EQ(blob.to_string(), "hello");
  EXPECT_EQ(blob.size(), 5u);
  EXPECT_EQ(doc.commit(), blob_set(blob.get_ref(), "hello", ""));
  EXPECT_EQ(blob.get_old_data(), Bytes({'h', 'e', 'l', 'l', 'o'}));
}

TEST(Blob, OrdersByReference) {
  TestDocument doc;
  auto &root = doc.use_root();
  const Blob &a = root._name;
  EXPECT_FALSE(a < a);
}

} // namespace
