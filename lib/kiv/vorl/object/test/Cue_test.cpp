#include "TestSchema.h"

#include "kiv/vorl/object/Args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kiv::vorl::Args;
using kiv::vorl::Cue;
using kiv::vorl::test::append_be;
using kiv::vorl::test::TestDocument;
using Bytes = kiv::vorl::DocumentBase::Bytes;

Bytes cue_instr(std::int64_t ref, const Bytes &data) {
  Bytes b{0x81};
  append_be(b, static_cast<std::uint64_t>(ref), 8);
  append_be(b, data.size(), 4);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

struct Elem {
  Bytes bytes;
  std::int32_t direction;
  std::uint32_t offset;
  bool operator==(const Elem &) const = default;
};

std::vector<Elem> elems_of(const Cue &cue) {
  std::vector<Elem> out;
  const std::uint8_t *first = nullptr;
  for (std::uint32_t i = 0; i < cue.get_elem_cnt(); ++i) {
    const std::uint8_t *ptr = nullptr;
    std::uint32_t size = 0;
    std::int32_t dir = 0;
    cue.get_elem(ptr, size, dir, i);
    if (i == 0) {
      first = ptr;
    }
    const std::uint32_t offset = ptr != nullptr && first != nullptr ? static_cast<std::uint32_t>(ptr - first) : 0;
    out.push_back(Elem{ptr != nullptr ? Bytes(ptr, ptr + size) : Bytes(), dir, offset});
  }
  return out;
}

TEST(Cue, FiringsAccumulateAsElementsWithDirections) {
  struct Firing {
    Bytes bytes;
    bool forward;
  };
  struct Case {
    const char *name;
    std::vector<Firing> firings;
    std::vector<Elem> elems;
    std::uint32_t own_marks;
  };
  const Case cases[] = {
      {"two messages", {{{1, 2}, true}, {{3, 4}, true}}, {{{1, 2}, 1, 0}, {{3, 4}, 1, 2}}, 2},
      {"the same message twice", {{{1, 2}, true}, {{3, 4}, true}, {{1, 2}, true}}, {{{1, 2}, 2, 0}, {{3, 4}, 1, 2}}, 2},
      {"reversed cancels out", {{{1, 2}, true}, {{3, 4}, true}, {{1, 2}, false}}, {{{3, 4}, 1, 0}}, 1},
      {"reversed on empty", {{{7}, false}}, {{{7}, -1, 0}}, 1},
      {"empty messages are equal", {{{}, true}, {{}, true}}, {{{}, 2, 0}}, 1},
      {"prefix is another message", {{{1, 2}, true}, {{1}, true}}, {{{1, 2}, 1, 0}, {{1}, 1, 2}}, 2},
  };
  for (const Case &c : cases) {
    TestDocument doc;
    Cue &cue = doc.use_root()._cue;
    for (const Firing &f : c.firings) {
      cue.set_cue(f.bytes.empty() ? nullptr : f.bytes.data(), static_cast<std::uint32_t>(f.bytes.size()), f.forward);
    }
    EXPECT_EQ(elems_of(cue), c.elems) << c.name;
    EXPECT_EQ(cue.get_inner_invalid_cnt(), c.own_marks) << c.name;
    EXPECT_EQ(doc.use_root().get_total_invalid_cnt(), c.own_marks) << c.name;
    EXPECT_TRUE(cue.was_fired()) << c.name;
    EXPECT_TRUE(doc.commit().empty()) << c.name;
  }
}

TEST(Cue, EveryFiringRecordsOneInstruction) {
  TestDocument doc;
  Cue &cue = doc.use_root()._cue;
  const Bytes a{1, 2};
  cue.fire(a.data(), 2);
  cue.fire(a.data(), 2);
  cue.fire();
  Bytes expected = cue_instr(cue.get_ref(), a);
  const Bytes again = cue_instr(cue.get_ref(), a);
  const Bytes none = cue_instr(cue.get_ref(), {});
  expected.insert(expected.end(), again.begin(), again.end());
  expected.insert(expected.end(), none.begin(), none.end());
  EXPECT_EQ(cue.get_elem_cnt(), 2u);
  EXPECT_EQ(doc.commit(), expected);
}

TEST(Cue, SynchronizationForgetsEveryElement) {
  TestDocument doc;
  Cue &cue = doc.use_root()._cue;
  const Bytes a{1, 2};
  cue.fire(a.data(), 2);
  doc.commit();
  EXPECT_FALSE(cue.was_fired());
  EXPECT_EQ(cue.get_elem_cnt(), 0u);
  EXPECT_EQ(doc.use_root().get_total_invalid_cnt(), 0u);
}

TEST(Cue, ElementWithoutBytesAndIndexPastTheEndGiveNull) {
  TestDocument doc;
  Cue &cue = doc.use_root()._cue;
  cue.fire();
  const std::uint8_t *ptr = reinterpret_cast<const std::uint8_t *>(&cue);
  std::uint32_t size = 9;
  std::int32_t dir = 9;
  cue.get_elem(ptr, size, dir, 0);
  EXPECT_EQ(ptr, nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(dir, 1);
  cue.get_elem(ptr, size, dir, 1);
  EXPECT_EQ(ptr, nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(dir, 0);
}

TEST(Cue, BackupRecordsNothing) {
  TestDocument doc;
  Cue &cue = doc.use_root()._cue;
  cue.backup();
  EXPECT_TRUE(doc.commit().empty());
}

TEST(Cue, CreationArgumentsFireWithOrWithoutBytes) {
  TestDocument doc;
  Cue &cue = doc.use_root()._cue;
  Args none;
  cue.ctor(none);
  EXPECT_FALSE(cue.was_fired());

  Args args;
  args.push_cue();
  const Bytes b{5, 6};
  args.push_cue(b.data(), 2);
  cue.ctor(args);
  cue.ctor(args);
  EXPECT_EQ(elems_of(cue), (std::vector<Elem>{{{}, 1, 0}, {{5, 6}, 1, 0}}));
  Bytes expected = cue_instr(cue.get_ref(), {});
  const Bytes second = cue_instr(cue.get_ref(), b);
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(doc.commit(), expected);
}

} // namespace
