#include "kiv/vorl/tx/MachineCode.h"

#include "kiv/vorl/object/BinaryKey.h"
#include "kiv/vorl/object/Err.h"
#include "kiv/vorl/tx/ValidationReportWriter.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace kiv::vorl {
namespace {

using Bytes = std::vector<std::uint8_t>;

BinaryKey make_key(Bytes bytes) {
  BinaryKey key;
  EXPECT_EQ(key.read(bytes.data(), static_cast<std::uint32_t>(bytes.size()), true), 0);
  return key;
}

// Big-endian helpers for expected byte strings.
void put(Bytes &b, std::uint64_t v, int n) {
  for (int i = n - 1; i >= 0; --i) {
    b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
}
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes &p : parts) {
    all.insert(all.end(), p.begin(), p.end());
  }
  return all;
}
Bytes u8(std::uint8_t v) { return {v}; }
Bytes u32(std::uint32_t v) {
  Bytes b;
  put(b, v, 4);
  return b;
}
Bytes s64(std::int64_t v) {
  Bytes b;
  put(b, static_cast<std::uint64_t>(v), 8);
  return b;
}

std::string report_text(const Bytes &report) { return std::string(report.begin(), report.end()); }

// --- Builders ---------------------------------------------------------------

struct BuildCase {
  const char *name;
  std::function<void(MachineCode::Buffer &)> build;
  Bytes expected;
};

std::vector<BuildCase> build_cases() {
  const Bytes old_blob = {0xAA, 0xBB, 0xCC};
  const Bytes new_blob = {0x01, 0x02};
  const Bytes cue_data = {0x03, 0x04, 0x05};
  return {
      {"bool set stores new before old", [](auto &b) { MachineCode::build_bool_set(b, 258, false, true); },
       {0x01, 0, 0, 0, 0, 0, 0, 0x01, 0x02, 0x01, 0x00}},
      {"bool set writes 1 for true", [](auto &b) { MachineCode::build_bool_set(b, -1, true, false); },
       cat({u8(0x01), s64(-1), u8(0), u8(1)})},
      {"int64 set", [](auto &b) { MachineCode::build_int64_set(b, 7, -2, INT64_MAX); },
       cat({u8(0x11), s64(7), s64(INT64_MAX), s64(-2)})},
      {"enum set", [](auto &b) { MachineCode::build_enum_set(b, 9, 3, 4); }, cat({u8(0x21), s64(9), s64(4), s64(3)})},
      {"float64 set keeps the sign of zero", [](auto &b) { MachineCode::build_float64_set(b, 5, 1.0, -0.0); },
       cat({u8(0x31), s64(5), s64(INT64_MIN), {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}})},
      {"object ref set", [](auto &b) { MachineCode::build_object_ref_set(b, 3, 12, 0); },
       cat({u8(0x71), s64(3), s64(0), s64(12)})},
      {"blob set", [=](auto &b) { MachineCode::build_blob_set(b, 4, old_blob.data(), 3, new_blob.data(), 2); },
       cat({u8(0x41), s64(4), u32(2), new_blob, u32(3), old_blob})},
      {"blob set of nothing", [](auto &b) { MachineCode::build_blob_set(b, 4, nullptr, 0, nullptr, 0); },
       cat({u8(0x41), s64(4), u32(0), u32(0)})},
      {"blob subset", [=](auto &b) { MachineCode::build_blob_subset(b, 4, 6, 2, old_blob.data(), new_blob.data()); },
       cat({u8(0x45), s64(4), u32(6), u32(2), new_blob, {0xAA, 0xBB}})},
      {"array insert", [](auto &b) { MachineCode::build_array_insert(b, 10, make_key({0x40}), 11, 6); },
       cat({u8(0x52), s64(10), u32(1), u8(0x40), s64(11), u32(6)})},
      {"array erase", [](auto &b) { MachineCode::build_array_erase(b, 10, make_key({0x12, 0x34}), 11, 6); },
       cat({u8(0x53), s64(10), u32(2), {0x12, 0x34}, s64(11), u32(6)})},
      {"array move writes the destination first",
       [](auto &b) { MachineCode::build_array_move(b, 20, make_key({0x40}), 21, make_key({0x50, 0x01})); },
       cat({u8(0x54), s64(21), u32(2), {0x50, 0x01}, s64(20), u32(1), u8(0x40)})},
      {"collection insert", [](auto &b) { MachineCode::build_collection_insert(b, 30, 31, 2); },
       cat({u8(0x62), s64(30), s64(31), u32(2)})},
      {"collection erase", [](auto &b) { MachineCode::build_collection_erase(b, 30, 31, 2); },
       cat({u8(0x63), s64(30), s64(31), u32(2)})},
      {"collection move writes the destination first",
       [](auto &b) { MachineCode::build_collection_move(b, 30, 31, 32); },
       cat({u8(0x64), s64(32), s64(30), s64(31)})},
      {"cue", [=](auto &b) { MachineCode::build_cue(b, 8, cue_data.data(), 3); },
       cat({u8(0x81), s64(8), u32(3), cue_data})},
      {"cue without data", [](auto &b) { MachineCode::build_cue(b, 8, nullptr, 0); }, cat({u8(0x81), s64(8), u32(0)})},
  };
}

TEST(MachineCodeBuild, EachBuilderAppendsOneInstructionByteExact) {
  for (const BuildCase &c : build_cases()) {
    SCOPED_TRACE(c.name);
    MachineCode::Buffer buf;
    c.build(buf);
    EXPECT_EQ(buf, c.expected);
    // Appends after what the buffer holds, and the result compiles alone.
    MachineCode::Buffer prefixed = {0x01, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0};
    c.build(prefixed);
    EXPECT_EQ(Bytes(prefixed.begin() + 11, prefixed.end()), c.expected);
    MachineCode code(buf.data(), static_cast<std::uint32_t>(buf.size()));
    code.set_mode_safe();
    EXPECT_EQ(code.compile(), 0);
    EXPECT_EQ(code.get_nbr_opcodes(), 1u);
  }
}

TEST(MachineCodeBuild, SixtyFourBitSetsAreTwentyFiveBytes) {
  MachineCode::Buffer buf;
  MachineCode::build_int64_set(buf, 1, 2, 3);
  EXPECT_EQ(buf.size(), 25u);
  MachineCode::build_enum_set(buf, 1, 2, 3);
  EXPECT_EQ(buf.size(), 50u);
  MachineCode::build_float64_set(buf, 1, 2.0, 3.0);
  EXPECT_EQ(buf.size(), 75u);
  MachineCode::build_object_ref_set(buf, 1, 2, 3);
  EXPECT_EQ(buf.size(), 100u);
}

// --- Layout table -------------------------------------------------------------

// A builder per row of the layout table, with the byte counts it was given.
struct RowCase {
  std::uint8_t op;
  std::uint32_t n; // the first count's bytes
  std::uint32_t m; // the second count's bytes
  std::function<void(MachineCode::Buffer &)> build;
};

std::vector<RowCase> row_cases() {
  static const Bytes data = {1, 2, 3, 4, 5};
  namespace ins = instruction;
  return {
      {ins::op_bool_set, 0, 0, [](auto &b) { MachineCode::build_bool_set(b, 1, false, true); }},
      {ins::op_int64_set, 0, 0, [](auto &b) { MachineCode::build_int64_set(b, 1, 2, 3); }},
      {ins::op_enum_set, 0, 0, [](auto &b) { MachineCode::build_enum_set(b, 1, 2, 3); }},
      {ins::op_float64_set, 0, 0, [](auto &b) { MachineCode::build_float64_set(b, 1, 2.0, 3.0); }},
      {ins::op_object_ref_set, 0, 0, [](auto &b) { MachineCode::build_object_ref_set(b, 1, 2, 3); }},
      {ins::op_blob_set, 2, 3, [](auto &b) { MachineCode::build_blob_set(b, 1, data.data(), 3, data.data(), 2); }},
      {ins::op_blob_subset, 4, 0,
       [](auto &b) { MachineCode::build_blob_subset(b, 1, 7, 4, data.data(), data.data()); }},
      {ins::op_array_insert, 2, 0,
       [](auto &b) { MachineCode::build_array_insert(b, 1, make_key({0x12, 0x34}), 2, 6); }},
      {ins::op_array_erase, 1, 0, [](auto &b) { MachineCode::build_array_erase(b, 1, make_key({0x40}), 2, 6); }},
      {ins::op_array_move, 2, 1,
       [](auto &b) { MachineCode::build_array_move(b, 1, make_key({0x40}), 2, make_key({0x50, 0x01})); }},
      {ins::op_collection_insert, 0, 0, [](auto &b) { MachineCode::build_collection_insert(b, 1, 2, 6); }},
      {ins::op_collection_erase, 0, 0, [](auto &b) { MachineCode::build_collection_erase(b, 1, 2, 6); }},
      {ins::op_collection_move, 0, 0, [](auto &b) { MachineCode::build_collection_move(b, 1, 2, 3); }},
      {ins::op_cue, 5, 0, [](auto &b) { MachineCode::build_cue(b, 1, data.data(), 5); }},
  };
}

TEST(MachineCodeLayout, EveryRowBuildsItsSizeCompilesBackAndRefusesEveryCut) {
  const std::vector<RowCase> cases = row_cases();
  ASSERT_EQ(cases.size(), std::size(instruction::layouts));
  for (const instruction::Layout &row : instruction::layouts) {
    SCOPED_TRACE("opcode " + std::to_string(row.op));
    auto it = std::find_if(cases.begin(), cases.end(), [&](const RowCase &c) { return c.op == row.op; });
    ASSERT_NE(it, cases.end());
    MachineCode::Buffer buf;
    it->build(buf);
    ASSERT_FALSE(buf.empty());
    EXPECT_EQ(buf[0], row.op);
    EXPECT_EQ(buf.size(), row.size + row.count[0].runs * it->n + row.count[1].runs * it->m);
    MachineCode whole(buf.data(), static_cast<std::uint32_t>(buf.size()));
    whole.set_mode_safe();
    EXPECT_EQ(whole.compile(), 0);
    EXPECT_EQ(whole.get_nbr_opcodes(), 1u);
    for (std::uint32_t len = 0; len < buf.size(); ++len) {
      // An exact copy, so that a read past the cut is caught.
      const std::unique_ptr<std::uint8_t[]> cut(new std::uint8_t[len]);
      std::copy(buf.begin(), buf.begin() + len, cut.get());
      MachineCode code(cut.get(), len);
      code.set_mode_safe();
      EXPECT_NE(code.compile(), 0) << "cut at " << len;
    }
  }
}

// --- Compilation ------------------------------------------------------------

TEST(MachineCodeCompile, ConcatenatedInstructionsGiveTheirOffsets) {
  MachineCode::Buffer buf;
  MachineCode::build_bool_set(buf, 1, false, true);
  const auto s1 = static_cast<std::uint32_t>(buf.size());
  const Bytes blob = {1, 2, 3, 4};
  MachineCode::build_blob_set(buf, 2, nullptr, 0, blob.data(), 4);
  const auto s2 = static_cast<std::uint32_t>(buf.size()) - s1;
  MachineCode::build_collection_move(buf, 3, 4, 5);
  MachineCode code(buf.data(), static_cast<std::uint32_t>(buf.size()));
  EXPECT_EQ(code.get_nbr_opcodes(), 0u);
  ASSERT_EQ(code.compile(), 0);
  ASSERT_EQ(code.get_nbr_opcodes(), 3u);
  EXPECT_EQ(code.get_opcode_pos(0), 0u);
  EXPECT_EQ(code.get_opcode_pos(1), s1);
  EXPECT_EQ(code.get_opcode_pos(2), s1 + s2);
}

TEST(MachineCodeCompile, EveryKindOfInstructionTogetherCompiles) {
  MachineCode::Buffer buf;
  std::vector<std::uint32_t> starts;
  for (const BuildCase &c : build_cases()) {
    starts.push_back(static_cast<std::uint32_t>(buf.size()));
    c.build(buf);
  }
  MachineCode code(buf.data(), static_cast<std::uint32_t>(buf.size()));
  code.set_mode_safe();
  ASSERT_EQ(code.compile(), 0);
  ASSERT_EQ(code.get_nbr_opcodes(), starts.size());
  for (std::uint32_t i = 0; i < starts.size(); ++i) {
    EXPECT_EQ(code.get_opcode_pos(i), starts[i]);
  }
}

enum class M { NONE, SAFE, NO_FAULT, AUTO_CORRECT };

void apply_mode(MachineCode &code, M mode) {
  switch (mode) {
  case M::NONE:
    break;
  case M::SAFE:
    code.set_mode_safe();
    break;
  case M::NO_FAULT:
    code.set_mode_no_fault();
    break;
  case M::AUTO_CORRECT:
    code.set_mode_auto_correct();
    break;
  }
}

Bytes bool_set() {
  MachineCode::Buffer b;
  MachineCode::build_bool_set(b, 1, false, true);
  return b;
}
Bytes blob_subset(std::uint32_t len) {
  Bytes data(len, 0x11);
  MachineCode::Buffer b;
  MachineCode::build_blob_subset(b, 1, 0, len, data.data(), data.data());
  return b;
}

struct CompileCase {
  const char *name;
  Bytes bytes;
  int safe_code; // the code in safe mode; other modes give -12499 for a failure
  bool same_in_every_mode = false;
};

std::vector<CompileCase> compile_cases() {
  return {
      {"empty transaction", {}, Err_VM_BOOTLEG, true},
      {"bool set followed by a lone opcode", cat({bool_set(), u8(0x01)}), Err_VM_BOOTLEG},
      {"bool set followed by an opcode without operation", cat({bool_set(), u8(0x00)}),
       Err_VM_ILLEGAL_OPERAND_COMMAND},
      {"type above 8", cat({u8(0x92), s64(1), u8(1), u8(0)}), Err_VM_ILLEGAL_OPERAND_TARGET},
      {"bool insert", cat({u8(0x02), s64(1), u8(1), u8(0)}), Err_VM_ILLEGAL_OPERAND_COMMAND},
      {"int64 erase", cat({u8(0x13), s64(1), s64(1), s64(0)}), Err_VM_ILLEGAL_OPERAND_COMMAND},
      {"blob with operation 6", cat({u8(0x46), s64(1), u32(0), u32(0)}), Err_VM_ILLEGAL_OPERAND_COMMAND},
      {"array set", cat({u8(0x51), s64(1), u32(1), u8(0x40), s64(2), u32(6)}), Err_VM_ILLEGAL_OPERAND_COMMAND},
      {"collection subset", cat({u8(0x65), s64(1), s64(2), u32(6)}), Err_VM_ILLEGAL_OPERAND_COMMAND},
      {"cue insert", cat({u8(0x82), s64(1), u32(0)}), Err_VM_ILLEGAL_OPERAND_COMMAND},
      {"truncated int64 set", cat({u8(0x11), s64(1), s64(2)}), Err_VM_BOOTLEG},
      {"blob set of nothing", cat({u8(0x41), s64(1), u32(0), u32(0)}), 0},
      {"blob set without its old length", cat({u8(0x41), s64(1), u32(0)}), Err_VM_BOOTLEG},
      {"blob set whose old data is cut", cat({u8(0x41), s64(1), u32(1), u8(7), u32(2), u8(8)}), Err_VM_BOOTLEG},
      {"blob subset of length 0 ending the transaction", blob_subset(0), Err_VM_BOOTLEG},
      {"blob subset of length 0 followed by an instruction", cat({blob_subset(0), bool_set()}), 0},
      {"blob subset of two bytes", blob_subset(2), 0},
      {"array insert with an empty key", cat({u8(0x52), s64(1), u32(0), s64(2), u32(6)}),
       Err_VM_ARRAY_WRONG_KEY_SIZE},
      {"array move with an empty source key", cat({u8(0x54), s64(1), u32(1), u8(0x40), s64(2), u32(0)}),
       Err_VM_ARRAY_WRONG_KEY_SIZE},
      {"array move without its source key", cat({u8(0x54), s64(1), u32(1), u8(0x40), s64(2)}), Err_VM_BOOTLEG},
      {"array erase cut in its key length", cat({u8(0x53), s64(1), u8(0), u8(0)}), Err_VM_BOOTLEG},
      {"collection move cut short", cat({u8(0x64), s64(1), s64(2), u32(3)}), Err_VM_BOOTLEG},
      {"cue cut in its length", cat({u8(0x81), s64(1), u8(0), u8(0)}), Err_VM_BOOTLEG},
      {"cue with fewer data bytes than told", cat({u8(0x81), s64(1), u32(3), u8(1), u8(2)}), Err_VM_BOOTLEG},
      // Lengths near the 32-bit limit must not wrap a position back inside.
      {"blob set with a huge new length", cat({u8(0x41), s64(1), u32(0xFFFFFFF0u), u32(0), u32(0)}),
       Err_VM_BOOTLEG},
      {"blob set with a huge old length", cat({u8(0x41), s64(1), u32(0), u32(0xFFFFFFFFu), u8(0)}), Err_VM_BOOTLEG},
      {"blob subset whose doubled length wraps", cat({u8(0x45), s64(1), u32(0), u32(0x80000000u), u8(1), u8(2)}),
       Err_VM_BOOTLEG},
      {"array insert with a huge key length", cat({u8(0x52), s64(1), u32(0xFFFFFFF4u), s64(2), u32(6)}),
       Err_VM_BOOTLEG},
      {"array move with a huge destination key length",
       cat({u8(0x54), s64(1), u32(0xFFFFFFF0u), u8(0x40), s64(2), u32(1), u8(0x40)}), Err_VM_BOOTLEG},
      {"cue with a huge length", cat({u8(0x81), s64(1), u32(0xFFFFFFFFu), u8(0)}), Err_VM_BOOTLEG},
  };
}

TEST(MachineCodeCompile, MalformedStreamsFailWithTheCodeOfTheMode) {
  for (const CompileCase &c : compile_cases()) {
    for (M mode : {M::NONE, M::SAFE, M::NO_FAULT, M::AUTO_CORRECT}) {
      SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(static_cast<int>(mode)));
      MachineCode code(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()));
      apply_mode(code, mode);
      const int expected = (c.safe_code == 0 || mode == M::SAFE || c.same_in_every_mode)
                               ? c.safe_code
                               : static_cast<int>(Err_VM_INTERNAL_SYSTEM_ERROR);
      EXPECT_EQ(code.compile(), expected);
      if (expected != 0) {
        EXPECT_EQ(code.get_nbr_opcodes(), 0u);
      } else {
        EXPECT_GE(code.get_nbr_opcodes(), 1u);
      }
    }
  }
}

TEST(MachineCodeCompile, FailureWritesACompileErrorIntoTheBoundReport) {
  struct Case {
    Bytes bytes;
    M mode;
    std::string text;
  };
  const Case cases[] = {
      {{}, M::NONE, "Compile Error vorl::<Unknown Error>\n\n"},
      {{}, M::SAFE, "Compile Error vorl::<Unknown Error>\n\n"},
      {{0x92}, M::SAFE, "Compile Error Err_VM_ILLEGAL_OPERAND_TARGET\n\n"},
      {{0x92}, M::NO_FAULT, "Compile Error Err_VM_INTERNAL_SYSTEM_ERROR\n\n"},
      {cat({u8(0x52), s64(1), u32(0), s64(2), u32(6)}), M::SAFE, "Compile Error Err_VM_ARRAY_WRONG_KEY_SIZE\n\n"},
      // A failed read of a length field reports itself first.
      {cat({u8(0x53), s64(1), u8(0), u8(0)}), M::SAFE,
       "Execution Error vorl::<Unknown Error>\n\tMachineCode::read\nCompile Error vorl::<Unknown Error>\n\n"},
      {cat({u8(0x53), s64(1), u8(0), u8(0)}), M::AUTO_CORRECT,
       "Execution Error vorl::<Unknown Error>\n\tMachineCode::read\nCompile Error Err_VM_INTERNAL_SYSTEM_ERROR\n\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    Bytes report;
    ValidationReportWriter writer(report);
    MachineCode code(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()));
    apply_mode(code, c.mode);
    code.bind(&writer);
    EXPECT_NE(code.compile(), 0);
    writer.flush();
    EXPECT_EQ(report_text(report), c.text);
    EXPECT_TRUE(writer.is_suspicious());
  }
}

TEST(MachineCodeCompile, SuccessLeavesTheReportEmpty) {
  const Bytes bytes = cat({bool_set(), bool_set()});
  Bytes report;
  ValidationReportWriter writer(report);
  MachineCode code(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  code.bind(&writer);
  EXPECT_EQ(code.compile(), 0);
  writer.flush();
  EXPECT_TRUE(writer.has_no_error());
}

TEST(MachineCodeCompile, EveryCutOfAValidTransactionFailsOrEndsOnABoundary) {
  MachineCode::Buffer buf;
  std::vector<std::uint32_t> boundaries = {0};
  for (const BuildCase &c : build_cases()) {
    c.build(buf);
    boundaries.push_back(static_cast<std::uint32_t>(buf.size()));
  }
  for (std::uint32_t len = 0; len <= buf.size(); ++len) {
    MachineCode code(buf.data(), len);
    code.set_mode_safe();
    const bool on_boundary = len > 0 && std::find(boundaries.begin(), boundaries.end(), len) != boundaries.end();
    EXPECT_EQ(code.compile() == 0, on_boundary) << "length " << len;
  }
}

TEST(MachineCodeCompile, RandomBytesNeverReadOutside) {
  std::mt19937 rnd(12345);
  for (int round = 0; round < 2000; ++round) {
    // An exactly sized heap copy, so that an over-read is caught.
    const std::size_t len = rnd() % 64 + 1;
    auto bytes = std::make_unique<std::uint8_t[]>(len);
    for (std::size_t i = 0; i < len; ++i) {
      // Mostly small values, so that lengths are sometimes plausible.
      bytes[i] = static_cast<std::uint8_t>(rnd() % 4 == 0 ? rnd() : rnd() % 3);
    }
    bytes[0] = static_cast<std::uint8_t>(rnd() % 9 << 4 | (rnd() % 6));
    MachineCode code(bytes.get(), static_cast<std::uint32_t>(len));
    code.set_mode_safe();
    const int rc = code.compile();
    EXPECT_TRUE(rc == 0 || (rc <= Err_VM_ARRAY_WRONG_KEY_SIZE && rc >= Err_VM_INTERNAL_SYSTEM_ERROR)) << rc;
    MachineCode::RefContainerElemMap elems;
    code.get_container_elem(elems);
    kiv::test::LogCapture cap;
    code.trace_opcodes();
  }
}

// --- Typed reads ------------------------------------------------------------

TEST(MachineCodeRead, ReadsAreBigEndianAndAdvance) {
  const Bytes bytes = cat({u8(0xFE), u32(0x01020304), s64(-2), {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}});
  MachineCode code(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  std::uint32_t pos = 0;
  std::uint8_t b = 0;
  std::uint32_t u = 0;
  std::int64_t i = 0;
  double d = 0;
  EXPECT_EQ(code.read_u8(pos, b), 0);
  EXPECT_EQ(code.read_u32(pos, u), 0);
  EXPECT_EQ(code.read_s64(pos, i), 0);
  EXPECT_EQ(code.read_f64(pos, d), 0);
  EXPECT_EQ(b, 0xFE);
  EXPECT_EQ(u, 0x01020304u);
  EXPECT_EQ(i, -2);
  EXPECT_EQ(d, 1.0);
  EXPECT_EQ(pos, bytes.size());
}

TEST(MachineCodeRead, ReadPastTheEndKeepsPositionAndValueAndReports) {
  const Bytes bytes = {1, 2, 3};
  for (M mode : {M::SAFE, M::NONE}) {
    Bytes report;
    ValidationReportWriter writer(report);
    MachineCode code(bytes.data(), 3);
    apply_mode(code, mode);
    code.bind(&writer);
    std::uint32_t pos = 0;
    std::uint32_t u = 77;
    EXPECT_EQ(code.read_u32(pos, u), mode == M::SAFE ? Err_VM_BOOTLEG : Err_VM_INTERNAL_SYSTEM_ERROR);
    EXPECT_EQ(pos, 0u);
    EXPECT_EQ(u, 77u);
    // A position near the 32-bit limit does not wrap.
    pos = 0xFFFFFFFCu;
    const std::uint8_t *ptr = nullptr;
    EXPECT_NE(code.read_bytes(pos, 8, ptr), 0);
    EXPECT_EQ(ptr, nullptr);
    writer.flush();
    EXPECT_EQ(report_text(report), "Execution Error vorl::<Unknown Error>\n\tMachineCode::read\n"
                                   "Execution Error vorl::<Unknown Error>\n\tMachineCode::read\n");
  }
}

TEST(MachineCodeMode, PredicatesFollowTheMode) {
  MachineCode code(nullptr, 0);
  EXPECT_EQ(code.get_mode(), MachineCode::Mode_NONE);
  EXPECT_TRUE(code.is_tolerant());
  EXPECT_FALSE(code.is_safe());
  code.set_mode_safe();
  EXPECT_TRUE(code.is_safe());
  EXPECT_TRUE(code.is_tolerant());
  code.set_mode_no_fault();
  EXPECT_FALSE(code.is_tolerant());
  EXPECT_FALSE(code.get_corrected_tx_data().get());
  code.set_mode_auto_correct();
  EXPECT_TRUE(code.is_auto_correct());
  EXPECT_TRUE(code.is_tolerant());
  EXPECT_FALSE(code.has_corrected_tx());
  ASSERT_TRUE(code.get_corrected_tx_data().get());
  EXPECT_TRUE(code.get_corrected_tx_data()->empty());
}

// --- Element scan -----------------------------------------------------------

TEST(MachineCodeScan, TwoCollectionInsertsWithTheirSetsGiveTwoEntries) {
  MachineCode::Buffer buf;
  MachineCode::build_collection_insert(buf, 100, 200, 2);
  MachineCode::build_int64_set(buf, 200, 0, 42);
  MachineCode::build_collection_insert(buf, 100, 201, 2);
  MachineCode::build_int64_set(buf, 201, 0, -5);
  MachineCode code(buf.data(), static_cast<std::uint32_t>(buf.size()));
  code.set_mode_safe();
  ASSERT_EQ(code.compile(), 0);
  MachineCode::RefContainerElemMap elems;
  elems[999] = {};
  ASSERT_EQ(code.get_container_elem(elems), 0);
  EXPECT_EQ(code.get_mode(), MachineCode::Mode_NO_FAULT);
  ASSERT_EQ(elems.size(), 2u);
  EXPECT_EQ(elems[200]._parent_ref, 100);
  EXPECT_TRUE(elems[200]._key.empty());
  EXPECT_EQ(elems[200]._val_i64, 42);
  EXPECT_EQ(elems[201]._parent_ref, 100);
  EXPECT_TRUE(elems[201]._key.empty());
  EXPECT_EQ(elems[201]._val_i64, -5);
}

TEST(MachineCodeScan, ArrayKeysFloatBitsFirstInsertAndLastSetWin) {
  MachineCode::Buffer buf;
  MachineCode::build_array_insert(buf, 10, make_key({0x40}), 300, 3);
  MachineCode::build_float64_set(buf, 300, 0.0, 1.5);
  MachineCode::build_float64_set(buf, 300, 1.5, -2.25);
  MachineCode::build_array_insert(buf, 11, make_key({0x60}), 300, 3); // same element again
  MachineCode::build_array_insert(buf, 10, make_key({0x50}), 301, 3);
  MachineCode::build_int64_set(buf, 555, 0, 9); // not an inserted element
  MachineCode::build_bool_set(buf, 301, false, true); // only integer and float sets count
  MachineCode::build_collection_erase(buf, 12, 302, 3); // only inserts count
  MachineCode code(buf.data(), static_cast<std::uint32_t>(buf.size()));
  ASSERT_EQ(code.compile(), 0);
  MachineCode::RefContainerElemMap elems;
  ASSERT_EQ(code.get_container_elem(elems), 0);
  ASSERT_EQ(elems.size(), 2u);
  EXPECT_EQ(elems[300]._parent_ref, 10);
  EXPECT_EQ(elems[300]._key, make_key({0x40}));
  EXPECT_EQ(elems[300].get_val_f64(), -2.25);
  EXPECT_EQ(elems[301]._parent_ref, 10);
  EXPECT_EQ(elems[301]._key, make_key({0x50}));
  EXPECT_EQ(elems[301]._val_i64, 0);
}

TEST(MachineCodeScan, AnInvalidKeyEndsTheScanWithItsCode) {
  const struct {
    Bytes key;
    int code;
  } cases[] = {{{0x80}, Err_VM_ARRAY_KEY_INVALID}, {{0x00, 0x00}, Err_VM_ARRAY_KEY_TOO_SMALL}};
  for (const auto &c : cases) {
    MachineCode::Buffer buf;
    MachineCode::build_collection_insert(buf, 1, 2, 3);
    buf.push_back(0x52);
    const Bytes tail = cat({s64(10), u32(static_cast<std::uint32_t>(c.key.size())), c.key, s64(300), u32(3)});
    buf.insert(buf.end(), tail.begin(), tail.end());
    MachineCode code(buf.data(), static_cast<std::uint32_t>(buf.size()));
    ASSERT_EQ(code.compile(), 0);
    MachineCode::RefContainerElemMap elems;
    EXPECT_EQ(code.get_container_elem(elems), c.code);
  }
}

TEST(MachineCodeScan, AnUncompiledOrFailedCodeHasNoElements) {
  MachineCode::Buffer buf;
  MachineCode::build_collection_insert(buf, 1, 2, 3);
  buf.push_back(0x01);
  MachineCode code(buf.data(), static_cast<std::uint32_t>(buf.size()));
  MachineCode::RefContainerElemMap elems;
  EXPECT_EQ(code.get_container_elem(elems), 0);
  EXPECT_TRUE(elems.empty());
  EXPECT_NE(code.compile(), 0);
  EXPECT_EQ(code.get_container_elem(elems), 0);
  EXPECT_TRUE(elems.empty());
}

// --- Dumps ------------------------------------------------------------------

std::vector<std::string> captured(const kiv::test::LogCapture &cap) {
  std::vector<std::string> texts;
  for (const auto &line : cap.lines()) {
    EXPECT_EQ(line.level, 4);
    texts.push_back(line.text);
  }
  return texts;
}

TEST(MachineCodeTrace, HexDumpShowsSixteenBytesALineWithCharacters) {
  Bytes bytes;
  for (int i = 0; i < 16; ++i) {
    bytes.push_back(static_cast<std::uint8_t>(0x3A + i));
  }
  bytes.push_back(0x0A);
  bytes.push_back(0x41);
  bytes.push_back(0xFF);
  MachineCode code(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  kiv::test::LogCapture cap;
  code.trace_hex_ascii();
  const std::vector<std::string> expected = {
      "*** Machine Code Dump Hex ***",
      "3a3b3c3d 3e3f4041 42434445 46474849  :;<=>?@ABCDEFGHI",
      "0a41ff                               .A.",
  };
  EXPECT_EQ(captured(cap), expected);
}

TEST(MachineCodeTrace, OpcodeDumpNamesEachInstructionUntilOneFails) {
  struct Case {
    const char *name;
    Bytes bytes;
    std::vector<std::string> lines;
  };
  MachineCode::Buffer all;
  for (const BuildCase &c : build_cases()) {
    c.build(all);
  }
  const std::vector<Case> cases = {
      {"every kind",
       all,
       {"BOL SET  OK", "BOL SET  OK", "I64 SET  OK", "ENU SET  OK", "F64 SET  OK", "REF SET  OK", "BLO SET  OK",
        "BLO SET  OK", "BLO SST  OK", "ARR INS  OK", "ARR ERS  OK", "ARR MOV  OK", "COL INS  OK", "COL ERS  OK",
        "COL MOV  OK", "CUE SET  OK", "CUE SET  OK"}},
      {"type above 8", cat({bool_set(), u8(0x91)}), {"BOL SET  OK", "??? SET  FAILED"}},
      {"operation outside 1 to 5", {0x06}, {"BOL ???  FAILED"}},
      {"sizes only, not the fit of the operation", cat({u8(0x02), s64(1), u8(1), u8(0)}), {"BOL INS  OK"}},
      {"cut length field", cat({u8(0x81), s64(1), u8(0)}), {"CUE SET  FAILED"}},
      {"passes the end", cat({u8(0x45), s64(1), u32(0), u32(0xFFFFFFFFu), u8(0)}), {"BLO SST  FAILED"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    MachineCode code(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()));
    kiv::test::LogCapture cap;
    code.trace_opcodes();
    EXPECT_EQ(captured(cap), c.lines);
  }
}

} // namespace
} // namespace kiv::vorl
