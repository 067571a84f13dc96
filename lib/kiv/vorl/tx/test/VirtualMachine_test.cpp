// The virtual machine and machine-code execution on the test document:
// directions, all or nothing, the order of checks with their report texts,
// the modes, auto-correction and inversion.

#include "TestSchema.h"
#include "VmModes.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/Err.h"
#include "kiv/vorl/tx/MachineCode.h"
#include "kiv/vorl/tx/ValidationReportWriter.h"
#include "kiv/vorl/tx/VirtualMachine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace kiv::vorl;
using kiv::vorl::test::set_mode;
using kiv::vorl::test::TestBox;
using kiv::vorl::test::TestDocument;
using kiv::vorl::test::TestElem;
using kiv::vorl::test::TestRoot;
using kiv::vorl::test::declare_test_schema;
using Bytes = MachineCode::Buffer;
using Mode = VirtualMachine::Mode;

using kiv::vorl::test::all_modes;

std::string text_of(ValidationReportWriter &report) {
  report.flush();
  return std::string(report.get().begin(), report.get().end());
}

// Compiles and executes tx on the document with a machine of its own in
// that mode and direction; the report receives what fails.
struct Outcome {
  int rc = 0;
  std::string report;
  bool corrected = false;
  Bytes corrected_data;
};

Outcome run(TestDocument &doc, const Bytes &tx, Mode mode, bool forward = true) {
  VirtualMachine vm(doc, doc.use_object_manager(), VirtualMachine::Master::no);
  set_mode(vm, mode);
  vm.set_mode_direction(forward ? 1 : -1);
  Bytes report_bytes;
  ValidationReportWriter report(report_bytes);
  MachineCode code(tx.data(), static_cast<std::uint32_t>(tx.size()));
  code.bind(&report);
  vm.compile(code);
  Outcome result;
  result.rc = vm.execute(code);
  result.report = text_of(report);
  result.corrected = code.has_corrected_tx();
  if (code.get_corrected_tx_data().get() != nullptr) {
    result.corrected_data = *code.get_corrected_tx_data();
  }
  return result;
}

Bytes int_set(std::int64_t ref, std::int64_t old_val, std::int64_t new_val) {
  Bytes b;
  MachineCode::build_int64_set(b, ref, old_val, new_val);
  return b;
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes &p : parts) {
    all.insert(all.end(), p.begin(), p.end());
  }
  return all;
}

std::uint32_t class_id_of(const ClassDescriptionMaster &cdm) { return static_cast<std::uint32_t>(cdm.get_class_id()); }

// A reference no object of the test document has.
constexpr std::int64_t no_ref = 0x0000123400000001;

// --- Directions and whole transactions ----------------------------------------

TEST(VirtualMachine, IntegerSetRunsForwardAndInReverse) {
  struct Case {
    bool forward;
    std::int64_t held;
    std::int64_t after;
  } cases[] = {{true, 7, 9}, {false, 9, 7}};
  for (const Case &c : cases) {
    TestDocument doc;
    Int64 &count = doc.use_root()._count;
    count.set(c.held);
    doc.commit();
    const Outcome r = run(doc, int_set(count.get_ref(), 7, 9), VirtualMachine::Mode_SAFE, c.forward);
    EXPECT_EQ(r.rc, 0) << r.report;
    EXPECT_EQ(count, c.after);
    EXPECT_EQ(r.report, "");
  }
}

TEST(VirtualMachine, TheRunScopeStopsTheMachineOnEveryWayOut) {
  TestDocument doc;
  VirtualMachine vm(doc, doc.use_object_manager(), VirtualMachine::Master::no);
  EXPECT_FALSE(vm.is_running());
  {
    VirtualMachine::Run run(vm);
    EXPECT_TRUE(vm.is_running());
  }
  EXPECT_FALSE(vm.is_running());
  auto leave_early = [&vm] {
    VirtualMachine::Run run(vm);
    throw std::runtime_error("leave");
  };
  EXPECT_THROW(leave_early(), std::runtime_error);
  EXPECT_FALSE(vm.is_running());
}

TEST(VirtualMachine, EmptyMachineCodeFailsInEveryMode) {
  for (Mode mode : all_modes) {
    TestDocument doc;
    const Outcome r = run(doc, Bytes(), mode);
    EXPECT_EQ(r.rc, Err_VM_INTERNAL_SYSTEM_ERROR) << mode;
  }
}

TEST(VirtualMachine, ExecOfAnIndexOutsideTheInstructionsIsAnInternalError) {
  TestDocument doc;
  VirtualMachine &vm = doc.use_virtual_machine();
  const Bytes tx = int_set(doc.use_root()._count.get_ref(), 0, 1);
  MachineCode code(tx.data(), static_cast<std::uint32_t>(tx.size()));
  ASSERT_EQ(code.compile(), 0);
  Bytes report_bytes;
  ValidationReportWriter report(report_bytes);
  code.bind(&report);
  EXPECT_EQ(code.exec(vm, 1, true), Err_VM_INTERNAL_SYSTEM_ERROR);
  EXPECT_EQ(code.exec(vm, -1, true), Err_VM_INTERNAL_SYSTEM_ERROR);
  EXPECT_NE(text_of(report).find("Execution Error Err_VM_INTERNAL_SYSTEM_ERROR\n\tMachineCode::exec\n"),
            std::string::npos);
  EXPECT_EQ(doc.use_root()._count, 0);
}

TEST(VirtualMachine, AFailedInstructionUndoesTheOnesBeforeIt) {
  struct Case {
    Mode mode;
    bool forward;
    int rc;
  } cases[] = {
      {VirtualMachine::Mode_NONE, true, Err_VM_VALUE_COLLISION},
      {VirtualMachine::Mode_SAFE, true, Err_VM_VALUE_COLLISION},
      {VirtualMachine::Mode_NO_FAULT, true, Err_VM_INTERNAL_SYSTEM_ERROR},
      {VirtualMachine::Mode_SAFE, false, Err_VM_VALUE_COLLISION},
  };
  for (const Case &c : cases) {
    TestDocument doc;
    TestRoot &root = doc.use_root();
    root._count.set(c.forward ? 1 : 2);
    root._point._x.set(6);
    root._gain.set(c.forward ? 1.0 : 2.0);
    doc.commit();
    // Forward: A 1 → 2, gain 1 → 2, then B expecting 5 while it holds 6.
    // In reverse the failing instruction comes first in the other order.
    Bytes tx;
    if (c.forward) {
      tx = int_set(root._count.get_ref(), 1, 2);
      MachineCode::build_float64_set(tx, root._gain.get_ref(), 1.0, 2.0);
      MachineCode::build_float64_set(tx, root._point._x.get_ref(), 5.0, 7.0);
    } else {
      MachineCode::build_float64_set(tx, root._point._x.get_ref(), 7.0, 5.0);
      MachineCode::build_float64_set(tx, root._gain.get_ref(), 1.0, 2.0);
      const Bytes a = int_set(root._count.get_ref(), 1, 2);
      tx.insert(tx.end(), a.begin(), a.end());
    }
    const Outcome r = run(doc, tx, c.mode, c.forward);
    EXPECT_EQ(r.rc, c.rc) << c.mode;
    EXPECT_EQ(root._count, c.forward ? 1 : 2);
    EXPECT_EQ(root._gain, c.forward ? 1.0 : 2.0);
    EXPECT_EQ(root._point._x, 6.0);
  }
}

TEST(VirtualMachine, AnEraseOfAnElementHoldingAValueItDoesNotResetIsACollision) {
  // The erase instructions of an element whose name was empty when it was
  // erased; the element here has been named since. Erasing it would lose
  // the name, and running the erase backwards could not bring it back.
  struct Case {
    const char *name;
    Mode mode;
    bool forward;
    int rc;
  } cases[] = {
      {"safe", VirtualMachine::Mode_SAFE, true, Err_VM_VALUE_COLLISION},
      {"no fault", VirtualMachine::Mode_NO_FAULT, true, Err_VM_INTERNAL_SYSTEM_ERROR},
      {"an insert run backwards", VirtualMachine::Mode_SAFE, false, Err_VM_VALUE_COLLISION},
  };
  for (const Case &c : cases) {
    TestDocument author(4, 1);
    TestRoot &a = author.use_root();
    Args args;
    args.push(2.0).push(std::int64_t{7});
    const std::int64_t elem_ref = a._elem_arr.insert(a._elem_arr.end(), args)->get_ref();
    const Bytes insert = author.commit();
    a._elem_arr.erase(elem_ref);
    const Bytes erase = author.commit();

    TestDocument doc;
    ASSERT_EQ(run(doc, insert, VirtualMachine::Mode_SAFE).rc, 0) << c.name;
    doc.commit();
    TestElem *elem = doc.get_object<TestElem>(elem_ref);
    ASSERT_NE(elem, nullptr) << c.name;
    elem->_name.set("nn");
    doc.commit();
    const Outcome r = run(doc, c.forward ? erase : insert, c.mode, c.forward);
    EXPECT_EQ(r.rc, c.rc) << c.name;
    if (c.mode == VirtualMachine::Mode_SAFE) {
      EXPECT_NE(r.report.find("erase_array"), std::string::npos) << c.name << ": " << r.report;
    }
    // Nothing changed: the element keeps its values and its name.
    elem = doc.get_object<TestElem>(elem_ref);
    ASSERT_NE(elem, nullptr) << c.name;
    EXPECT_EQ(elem->_value, 7) << c.name;
    EXPECT_EQ(elem->_name.get().size(), 2u) << c.name;
    doc.commit();
  }
  // Reset first, the same erase goes through.
  TestDocument author(4, 1);
  TestRoot &a = author.use_root();
  Args args;
  args.push(2.0).push(std::int64_t{7});
  const std::int64_t elem_ref = a._elem_arr.insert(a._elem_arr.end(), args)->get_ref();
  const Bytes insert = author.commit();
  a._elem_arr.erase(elem_ref);
  const Bytes erase = author.commit();
  TestDocument doc;
  ASSERT_EQ(run(doc, insert, VirtualMachine::Mode_SAFE).rc, 0);
  doc.commit();
  EXPECT_EQ(run(doc, erase, VirtualMachine::Mode_SAFE).rc, 0);
  EXPECT_EQ(doc.get_object(elem_ref), nullptr);
  doc.commit();
}

// --- Checks, in order, with their texts -----------------------------------------

struct CheckCase {
  const char *name;
  // Makes the transaction on the document (values may be set first).
  std::function<Bytes(TestDocument &)> make;
  int rc;             // default and safe modes
  int auto_rc;        // auto-correct mode, through the machine code
  std::string text;   // expected report text after "Execution Error <name>\n\t", {who} replaced
  std::int64_t who_ref; // 0: the text has no who
  bool ac_applies = false; // auto-correction applies the change anyway
};

std::string who_of(TestDocument &doc, std::int64_t ref) { return doc.get_object(ref)->who(); }

std::string expand(std::string text, const std::string &who) {
  const std::string key = "{who}";
  for (auto at = text.find(key); at != std::string::npos; at = text.find(key)) {
    text.replace(at, key.size(), who);
  }
  return text;
}

TEST(VirtualMachine, EachCheckFailsWithItsCodeAndText) {
  declare_test_schema();
  TestDocument probe;
  TestRoot &p = probe.use_root();
  const std::int64_t count = p._count.get_ref();
  const std::int64_t flag = p._flag.get_ref();
  const std::int64_t gain = p._gain.get_ref();
  const std::int64_t shade = p._shade.get_ref();
  const std::int64_t name = p._name.get_ref();
  const std::int64_t elem_ref = p._elem_ref.get_ref();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<CheckCase> cases = {
      {"missing target", [](TestDocument &) { return int_set(no_ref, 0, 1); }, Err_VM_BAD_ACCESS, 0,
       "Err_VM_BAD_ACCESS\n\tset_int64: 0000123400000001", 0},
      {"wrong class", [=](TestDocument &) { return int_set(flag, 0, 1); }, Err_VM_BAD_TYPE, Err_VM_BAD_TYPE,
       "Err_VM_BAD_TYPE\n\tset_int64: {who} got kiv.vorl.Bool", flag},
      {"bool value 2 before the current value",
       [=](TestDocument &) {
         Bytes b;
         MachineCode::build_bool_set(b, flag, true, false);
         b[9] = 2; // new value
         return b;
       },
       Err_VM_BAD_VALUE, Err_VM_BAD_VALUE, "Err_VM_BAD_VALUE\n\tset_bool: {who} val 2", flag},
      {"bool expected 3",
       [=](TestDocument &) {
         Bytes b;
         MachineCode::build_bool_set(b, flag, false, true);
         b[10] = 3;
         return b;
       },
       Err_VM_BAD_VALUE, Err_VM_BAD_VALUE, "Err_VM_BAD_VALUE\n\tset_bool: {who} old_val 3", flag},
      {"float NaN expected",
       [=](TestDocument &) {
         Bytes b;
         MachineCode::build_float64_set(b, gain, nan, 1.0);
         return b;
       },
       Err_VM_BAD_VALUE, Err_VM_BAD_VALUE, "Err_VM_BAD_VALUE\n\tset_float64: {who} old_val not finite", gain},
      {"float infinite value",
       [=](TestDocument &) {
         Bytes b;
         MachineCode::build_float64_set(b, gain, 0.0, std::numeric_limits<double>::infinity());
         return b;
       },
       Err_VM_BAD_VALUE, Err_VM_BAD_VALUE, "Err_VM_BAD_VALUE\n\tset_float64: {who} val not finite", gain},
      {"enum value outside its range",
       [=](TestDocument &) {
         Bytes b;
         MachineCode::build_enum_set(b, shade, 0, 3);
         return b;
       },
       Err_VM_BAD_VALUE, Err_VM_BAD_VALUE, "Err_VM_BAD_VALUE\n\tset_enum: {who} val 3", shade},
      {"enum expected far below its range",
       [=](TestDocument &) {
         Bytes b;
         MachineCode::build_enum_set(b, shade, std::numeric_limits<std::int64_t>::min(), 1);
         return b;
       },
       Err_VM_BAD_VALUE, Err_VM_BAD_VALUE,
       "Err_VM_BAD_VALUE\n\tset_enum: {who} old_val -9223372036854775808", shade},
      {"enum on an integer", [=](TestDocument &) {
         Bytes b;
         MachineCode::build_enum_set(b, count, 0, 1);
         return b;
       },
       Err_VM_BAD_TYPE, Err_VM_BAD_TYPE, "Err_VM_BAD_TYPE\n\tset_enum: {who} excepted got kiv.vorl.Int64", count},
      {"collision (who, current, expected)",
       [=](TestDocument &doc) {
         doc.use_root()._count.set(6);
         doc.commit();
         return int_set(count, 5, 9);
       },
       Err_VM_VALUE_COLLISION, 0, "Err_VM_VALUE_COLLISION\n\tset_int64: {who} excepted 6 got 5", count, true},
      {"void set", [=](TestDocument &) { return int_set(count, 0, 0); }, Err_VM_VOID_INSTRUCTION, 0,
       "Err_VM_VOID_INSTRUCTION\n\tset_int64: {who}", count},
      {"object reference collision", [=](TestDocument &) {
         Bytes b;
         MachineCode::build_object_ref_set(b, elem_ref, 77, 78);
         return b;
       },
       Err_VM_VALUE_COLLISION, 0, "Err_VM_VALUE_COLLISION\n\tset_object_ref: {who} excepted 0 got 77", elem_ref,
       true},
      {"blob set on a float", [=](TestDocument &) {
         Bytes b;
         const std::uint8_t x = 'x';
         MachineCode::build_blob_set(b, gain, nullptr, 0, &x, 1);
         return b;
       },
       Err_VM_BAD_TYPE, Err_VM_BAD_TYPE, "Err_VM_BAD_TYPE\n\tset_blob: {who} got kiv.vorl.Float64", gain},
      {"blob set collision", [=](TestDocument &) {
         Bytes b;
         const std::uint8_t x[2] = {'x', 'y'};
         MachineCode::build_blob_set(b, name, x, 1, x + 1, 1);
         return b;
       },
       Err_VM_VALUE_COLLISION, 0, "Err_VM_VALUE_COLLISION\n\tset_blob: {who}", name, true},
      {"blob set void", [=](TestDocument &doc) {
         doc.use_root()._name.set_blob(reinterpret_cast<const std::uint8_t *>("x"), 1);
         doc.commit();
         Bytes b;
         const std::uint8_t x = 'x';
         MachineCode::build_blob_set(b, name, &x, 1, &x, 1);
         return b;
       },
       Err_VM_VOID_INSTRUCTION, 0, "Err_VM_VOID_INSTRUCTION\n\tset_blob: {who}", name},
      {"blob subset past the end is refused before reading", [=](TestDocument &doc) {
         doc.use_root()._name.set_blob(reinterpret_cast<const std::uint8_t *>("abc"), 3);
         doc.commit();
         Bytes b;
         MachineCode::build_blob_subset(b, name, 2, 2, reinterpret_cast<const std::uint8_t *>("cX"),
                                        reinterpret_cast<const std::uint8_t *>("YY"));
         return b;
       },
       Err_VM_BAD_VALUE, 0, "Err_VM_BAD_VALUE\n\tset_blob: {who}", name},
      {"blob subset of a position far out", [=](TestDocument &) {
         Bytes b;
         MachineCode::build_blob_subset(b, name, 0xFFFFFFFFu, 1, reinterpret_cast<const std::uint8_t *>("a"),
                                        reinterpret_cast<const std::uint8_t *>("b"));
         return b;
       },
       Err_VM_BAD_VALUE, 0, "Err_VM_BAD_VALUE\n\tset_blob: {who}", name},
      {"cue on an integer", [=](TestDocument &) {
         Bytes b;
         MachineCode::build_cue(b, count, nullptr, 0);
         return b;
       },
       Err_VM_BAD_TYPE, Err_VM_BAD_TYPE, "Err_VM_BAD_TYPE\n\tset_cue: {who} got kiv.vorl.Int64", count},
  };
  for (const CheckCase &c : cases) {
    struct ModeCase {
      Mode mode;
      int rc;
    } modes[] = {{VirtualMachine::Mode_NONE, c.rc},
                 {VirtualMachine::Mode_SAFE, c.rc},
                 {VirtualMachine::Mode_NO_FAULT, Err_VM_INTERNAL_SYSTEM_ERROR},
                 {VirtualMachine::Mode_AUTO_CORRECT, c.auto_rc}};
    for (const ModeCase &m : modes) {
      TestDocument doc;
      const Bytes tx = c.make(doc);
      const std::string who = c.who_ref != 0 ? who_of(doc, c.who_ref) : "";
      const std::int64_t count_before = doc.use_root()._count;
      const Outcome r = run(doc, tx, m.mode);
      EXPECT_EQ(r.rc, m.rc) << c.name << " mode " << m.mode;
      EXPECT_NE(r.report.find("Execution Error " + expand(c.text, who) + "\n"), std::string::npos)
          << c.name << " mode " << m.mode << ": " << r.report;
      const bool applied = m.mode == VirtualMachine::Mode_AUTO_CORRECT && c.ac_applies;
      if (!applied) {
        EXPECT_EQ(doc.use_root()._count, count_before) << c.name;
      }
      if (m.mode == VirtualMachine::Mode_AUTO_CORRECT && m.rc == 0 && !applied) {
        // Dropped: nothing of it is passed on.
        EXPECT_TRUE(r.corrected) << c.name;
        EXPECT_TRUE(r.corrected_data.empty()) << c.name;
      }
    }
  }
}

TEST(VirtualMachine, DirectCallsGiveTheMachinesOwnCodesPerMode) {
  TestDocument doc;
  VirtualMachine &vm = doc.use_virtual_machine();
  const std::int64_t count = doc.use_root()._count.get_ref();
  std::int64_t expected = 0;
  vm.set_mode_safe();
  EXPECT_EQ(vm.set_int64(no_ref, 1, expected), Err_VM_BAD_ACCESS);
  EXPECT_EQ(vm.set_int64(count, 0, expected), Err_VM_VOID_INSTRUCTION);
  vm.set_mode_auto_correct();
  EXPECT_EQ(vm.set_int64(no_ref, 1, expected), Err_VM_CORRECT_REMOVE_OPCODE);
  EXPECT_EQ(vm.set_int64(count, 0, expected), Err_VM_CORRECT_REMOVE_OPCODE);
  // Expecting 7 on a member holding 8, new 9: applied, expected becomes 8.
  doc.use_root()._count.set(8);
  expected = 7;
  EXPECT_EQ(vm.set_int64(count, 9, expected), Err_VM_CORRECT_OLD_VAL);
  EXPECT_EQ(expected, 8);
  EXPECT_EQ(doc.use_root()._count, 9);
  // The plain blob forms keep their missing code, the corrected ones drop.
  EXPECT_EQ(vm.set_blob(no_ref, 0, nullptr, 0, nullptr), Err_VM_BAD_ACCESS);
  Bytes exp_bytes;
  EXPECT_EQ(vm.set_blob(no_ref, 0, nullptr, exp_bytes), Err_VM_CORRECT_REMOVE_OPCODE);
  doc.commit();
}

TEST(VirtualMachine, NoFaultMachineCodeTurnsEveryCheckIntoAnInternalError) {
  TestDocument doc;
  const Outcome r = run(doc, int_set(doc.use_root()._count.get_ref(), 4, 5), VirtualMachine::Mode_NO_FAULT);
  EXPECT_EQ(r.rc, Err_VM_INTERNAL_SYSTEM_ERROR);
  // The machine's own check is still what the report names.
  EXPECT_NE(r.report.find("Err_VM_VALUE_COLLISION"), std::string::npos);
}

// --- Blob and cue size limits ---------------------------------------------------------

TEST(VirtualMachine, OversizedBlobAndCueDataFailBeforeAnyLookup) {
  declare_test_schema();
  const Bytes big(MachineCode::Limit_BLOB_SIZE + 1, 0x55);
  struct Case {
    const char *name;
    std::function<Bytes()> make;
    int rc;
    const char *text;
  } cases[] = {
      {"new blob", [&] {
         Bytes b;
         MachineCode::build_blob_set(b, no_ref, nullptr, 0, big.data(), MachineCode::Limit_BLOB_SIZE + 1);
         return b;
       },
       Err_VM_BLOB_SIZE_TOO_BIG, "MachineCode::exec_opcode_blob size > Limit_BLOB_SIZE"},
      {"old blob", [&] {
         Bytes b;
         MachineCode::build_blob_set(b, no_ref, big.data(), MachineCode::Limit_BLOB_SIZE + 1, nullptr, 0);
         return b;
       },
       Err_VM_BLOB_SIZE_TOO_BIG, "MachineCode::exec_opcode_blob old_size > Limit_BLOB_SIZE"},
      {"cue", [&] {
         Bytes b;
         MachineCode::build_cue(b, no_ref, big.data(), MachineCode::Limit_BLOB_SIZE + 1);
         return b;
       },
       Err_VM_BLOB_SIZE_TOO_BIG, "MachineCode::exec_opcode_cue size > Limit_BLOB_SIZE"},
      {"empty subset followed by another instruction", [&] {
         Bytes b;
         MachineCode::build_blob_subset(b, no_ref, 0, 0, nullptr, nullptr);
         MachineCode::build_cue(b, no_ref, nullptr, 0);
         return b;
       },
       Err_VM_VOID_INSTRUCTION, "MachineCode::exec_opcode_blob size == 0"},
  };
  for (const auto &c : cases) {
    for (Mode mode : {VirtualMachine::Mode_SAFE, VirtualMachine::Mode_NO_FAULT, VirtualMachine::Mode_AUTO_CORRECT}) {
      TestDocument doc;
      const Outcome r = run(doc, c.make(), mode);
      EXPECT_EQ(r.rc, c.rc) << c.name << " mode " << mode;
      EXPECT_NE(r.report.find(c.text), std::string::npos) << c.name << ": " << r.report;
      // Refused before the member was looked up: no access error.
      EXPECT_EQ(r.report.find("Err_VM_BAD_ACCESS"), std::string::npos) << c.name;
    }
  }
}

TEST(VirtualMachine, BlobSetAndSubsetApplyBothWays) {
  TestDocument doc;
  Blob &name = doc.use_root()._name;
  name.set_blob(reinterpret_cast<const std::uint8_t *>("abcd"), 4);
  doc.commit();
  Bytes tx;
  MachineCode::build_blob_subset(tx, name.get_ref(), 1, 2, reinterpret_cast<const std::uint8_t *>("bc"),
                                 reinterpret_cast<const std::uint8_t *>("XY"));
  MachineCode::build_blob_set(tx, name.get_ref(), reinterpret_cast<const std::uint8_t *>("aXYd"), 4,
                              reinterpret_cast<const std::uint8_t *>("hello"), 5);
  Outcome r = run(doc, tx, VirtualMachine::Mode_SAFE, true);
  EXPECT_EQ(r.rc, 0) << r.report;
  EXPECT_EQ(name.to_string(), "hello");
  r = run(doc, tx, VirtualMachine::Mode_SAFE, false);
  EXPECT_EQ(r.rc, 0) << r.report;
  EXPECT_EQ(name.to_string(), "abcd");
  doc.commit();
}

// --- Conflict marking -----------------------------------------------------------------

TEST(VirtualMachine, ConflictMarkingMarksExistingTargetsAndChangesNothing) {
  TestDocument doc;
  TestRoot &root = doc.use_root();
  Args args;
  args.push(1.0).push(std::int64_t{4});
  const std::int64_t elem = root._elem_coll.insert(args)->get_ref();
  doc.commit();
  Bytes tx = int_set(root._count.get_ref(), 5, 6); // would collide
  MachineCode::build_bool_set(tx, root._flag.get_ref(), false, true);
  MachineCode::build_int64_set(tx, no_ref, 0, 1); // skipped
  MachineCode::build_collection_move(tx, root._elem_coll.get_ref(), elem, root._box_coll.get_ref());
  const Outcome r = run(doc, tx, VirtualMachine::Mode_CONFLICT_MARKING);
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(root._count, 0);
  EXPECT_FALSE(root._flag);
  EXPECT_TRUE(root._count.has_conflict());
  EXPECT_TRUE(root._flag.has_conflict());
  EXPECT_TRUE(root._elem_coll.has_conflict());
  EXPECT_TRUE(root._box_coll.has_conflict());
  EXPECT_TRUE(doc.get_object(elem)->has_conflict());
  EXPECT_FALSE(root._gain.has_conflict());
  EXPECT_EQ(root._elem_coll.size(), 1u);
  EXPECT_EQ(r.report, "");
  doc.commit();
}

// --- Containers -------------------------------------------------------------------------

TEST(VirtualMachine, ContainerInsertOfAClassNotInheritingTheElementClassChangesNothing) {
  declare_test_schema();
  const std::uint32_t box_id = class_id_of(ClassDescription<TestBox>::use());
  struct Case {
    bool array;
    std::uint32_t class_id;
    int rc;
    const char *text;
  } cases[] = {
      {true, box_id, Err_VM_ARRAY_BAD_ELEMENT_TYPE, "insert_array: {who} kiv.test.TestBox not a base of kiv.test.TestElem"},
      {false, box_id, Err_VM_COLLECTION_BAD_ELEMENT_TYPE,
       "insert_collection: {who} kiv.test.TestBox not a base of kiv.test.TestElem"},
      {true, 9999, Err_VM_BAD_TYPE, "insert_array: {who} got <undefined>"},
      {false, 0, Err_VM_BAD_TYPE, "insert_collection: {who} got <undefined>"},
  };
  for (const Case &c : cases) {
    for (Mode mode : {VirtualMachine::Mode_SAFE, VirtualMachine::Mode_AUTO_CORRECT}) {
      TestDocument doc;
      TestRoot &root = doc.use_root();
      Bytes tx = int_set(root._count.get_ref(), 0, 1);
      const std::int64_t elem_ref = (std::int64_t{5} << 51) | 100;
      const std::int64_t cont = c.array ? root._elem_arr.get_ref() : root._elem_coll.get_ref();
      if (c.array) {
        BinaryKey key;
        const std::uint8_t kb[1] = {0x40};
        ASSERT_EQ(key.read(kb, 1, true), 0);
        MachineCode::build_array_insert(tx, cont, key, elem_ref, c.class_id);
      } else {
        MachineCode::build_collection_insert(tx, cont, elem_ref, c.class_id);
      }
      const Outcome r = run(doc, tx, mode);
      // Auto-correction does not pass a refused container change on as done.
      EXPECT_EQ(r.rc, c.rc) << c.text << " mode " << mode;
      EXPECT_NE(r.report.find(expand(c.text, who_of(doc, cont))), std::string::npos) << r.report;
      EXPECT_EQ(root._count, 0);
      EXPECT_EQ(root._elem_arr.size(FindMask_ALL), 0u);
      EXPECT_EQ(root._elem_coll.size(FindMask_ALL), 0u);
      EXPECT_EQ(doc.get_object(elem_ref), nullptr);
    }
  }
}

TEST(VirtualMachine, ContainerChangesFromAnotherReplicaRunBothWays) {
  TestDocument author(4, 1);
  TestDocument doc;
  TestRoot &a = author.use_root();
  Args args;
  args.push(2.0).push(std::int64_t{7});
  const std::int64_t e1 = a._elem_arr.insert(a._elem_arr.end(), args)->get_ref();
  Args args2;
  args2.push(1.0).push(std::int64_t{8});
  const std::int64_t e2 = a._elem_coll.insert(args2)->get_ref();
  Args args3;
  args3.push(3.0).push(std::int64_t{9});
  const std::int64_t e3 = a._elem_arr.insert(a._elem_arr.end(), args3)->get_ref();
  Args box_args;
  box_args.push(std::int64_t{1});
  a._box_coll.insert(box_args);
  const Bytes first = author.commit();
  auto *box = &a._box_coll.front();
  box->_elem_coll.move(a._elem_coll, a._elem_coll.begin());
  ASSERT_EQ(a._elem_arr.begin()->get_ref(), e1);
  a._elem_arr.move(a._elem_arr.begin(), a._elem_arr.end());
  ASSERT_EQ(a._elem_arr.begin()->get_ref(), e3);
  a._elem_arr.erase(e3);
  const Bytes second = author.commit();

  TestRoot &root = doc.use_root();
  Outcome r = run(doc, first, VirtualMachine::Mode_SAFE);
  ASSERT_EQ(r.rc, 0) << r.report;
  ASSERT_NE(doc.get_object<TestElem>(e1), nullptr);
  EXPECT_EQ(doc.get_object<TestElem>(e1)->_value, 7);
  EXPECT_EQ(doc.get_object<TestElem>(e2)->_value, 8);
  doc.commit();
  r = run(doc, second, VirtualMachine::Mode_SAFE);
  ASSERT_EQ(r.rc, 0) << r.report;
  EXPECT_EQ(doc.get_object(e3), nullptr);
  ASSERT_EQ(root._elem_arr.size(), 1u);
  EXPECT_EQ(root._elem_arr.begin()->get_ref(), e1);
  EXPECT_EQ(root._elem_coll.size(), 0u);
  EXPECT_EQ(root._box_coll.front()._elem_coll.size(), 1u);
  doc.commit();
  r = run(doc, second, VirtualMachine::Mode_SAFE, false);
  ASSERT_EQ(r.rc, 0) << r.report;
  ASSERT_EQ(root._elem_arr.size(), 2u);
  EXPECT_EQ(root._elem_arr.begin()->get_ref(), e1);
  EXPECT_EQ(root._elem_coll.size(), 1u);
  doc.commit();
  r = run(doc, first, VirtualMachine::Mode_SAFE, false);
  ASSERT_EQ(r.rc, 0) << r.report;
  EXPECT_EQ(root._elem_arr.size(), 0u);
  EXPECT_EQ(root._box_coll.size(), 0u);
  doc.commit();
}

// --- Auto-correction ---------------------------------------------------------------------

TEST(VirtualMachine, AutoCorrectionAppliesCollisionsAndRecordsWhatItDid) {
  struct Case {
    bool forward;
    std::int64_t held;
    std::int64_t after;
    std::int64_t fixed_old;
    std::int64_t fixed_new;
  } cases[] = {
      {false, 8, 7, 7, 8}, // reverse: new = value found, old = the instruction's old
      {true, 8, 9, 8, 9},  // forward: new = the instruction's new, old = value found
  };
  for (const Case &c : cases) {
    TestDocument doc;
    Int64 &count = doc.use_root()._count;
    count.set(c.held);
    doc.commit();
    const Outcome r = run(doc, int_set(count.get_ref(), 7, 9), VirtualMachine::Mode_AUTO_CORRECT, c.forward);
    EXPECT_EQ(r.rc, 0) << r.report;
    EXPECT_EQ(count, c.after);
    EXPECT_TRUE(r.corrected);
    EXPECT_EQ(r.corrected_data, int_set(count.get_ref(), c.fixed_old, c.fixed_new));
    // The correction does exactly what was done, in the same direction.
    count.set(c.held);
    doc.commit();
    const Outcome again = run(doc, r.corrected_data, VirtualMachine::Mode_SAFE, c.forward);
    EXPECT_EQ(again.rc, 0) << again.report;
    EXPECT_EQ(count, c.after);
    doc.commit();
  }
}

TEST(VirtualMachine, AutoCorrectionDropsVanishedAndVoidInstructionsAndKeepsTheRestInOrder) {
  TestDocument doc;
  TestRoot &root = doc.use_root();
  root._count.set(1);
  doc.commit();
  const Bytes p = int_set(root._count.get_ref(), 0, 1);
  Bytes q;
  MachineCode::build_bool_set(q, root._flag.get_ref(), false, true);
  Bytes rr;
  MachineCode::build_float64_set(rr, root._gain.get_ref(), 0.0, 0.5);
  const Bytes gone = int_set(no_ref, 3, 4);
  Bytes blob;
  MachineCode::build_blob_set(blob, root._name.get_ref(), reinterpret_cast<const std::uint8_t *>("zz"), 2,
                              reinterpret_cast<const std::uint8_t *>("ab"), 2);
  Bytes subset;
  MachineCode::build_blob_subset(subset, root._name.get_ref(), 0, 1, reinterpret_cast<const std::uint8_t *>("a"),
                                 reinterpret_cast<const std::uint8_t *>("q"));
  // Reverse over P, Q, R as done (after forward), all succeeding: the bytes unchanged.
  {
    TestDocument d2;
    TestRoot &r2 = d2.use_root();
    r2._count.set(1);
    r2._flag.set(true);
    r2._gain.set(0.5);
    d2.commit();
    const Bytes pqr = concat({p, q, rr});
    const Outcome r = run(d2, pqr, VirtualMachine::Mode_AUTO_CORRECT, false);
    EXPECT_EQ(r.rc, 0) << r.report;
    EXPECT_FALSE(r.corrected);
    EXPECT_EQ(r.corrected_data, pqr);
    EXPECT_EQ(r2._count, 0);
    d2.commit();
  }
  // Forward: P is void (count already 1) and dropped, the vanished target
  // dropped, the blob collides (empty, not "zz") and the subset follows it.
  const Outcome r = run(doc, concat({p, gone, q, blob, subset}), VirtualMachine::Mode_AUTO_CORRECT);
  EXPECT_EQ(r.rc, 0) << r.report;
  EXPECT_TRUE(r.corrected);
  Bytes fixed_blob;
  MachineCode::build_blob_set(fixed_blob, root._name.get_ref(), nullptr, 0,
                              reinterpret_cast<const std::uint8_t *>("ab"), 2);
  EXPECT_EQ(r.corrected_data, concat({q, fixed_blob, subset}));
  EXPECT_TRUE(root._flag);
  EXPECT_EQ(root._name.to_string(), "qb");
  doc.commit();
}

TEST(VirtualMachine, DirectionFollowsTheSignOfTheTransactionId) {
  TestDocument doc;
  VirtualMachine &vm = doc.use_virtual_machine();
  EXPECT_TRUE(vm.is_direction_normal());
  vm.set_mode_direction(-5);
  EXPECT_FALSE(vm.is_direction_normal());
  vm.set_mode_direction(0);
  EXPECT_FALSE(vm.is_direction_normal());
  vm.set_mode_direction(3);
  EXPECT_TRUE(vm.is_direction_normal());
  vm.set_mode_direction(0);
  EXPECT_TRUE(vm.is_direction_normal());
}

TEST(VirtualMachine, EveryCorrectedKindRecordsTheValueFound) {
  TestDocument probe;
  TestRoot &p = probe.use_root();
  const std::int64_t flag = p._flag.get_ref();
  const std::int64_t shade = p._shade.get_ref();
  const std::int64_t gain = p._gain.get_ref();
  const std::int64_t pick = p._elem_ref.get_ref();
  const std::int64_t name = p._name.get_ref();
  const auto *ab = reinterpret_cast<const std::uint8_t *>("ab");
  const auto *xy = reinterpret_cast<const std::uint8_t *>("xy");
  const auto *q = reinterpret_cast<const std::uint8_t *>("q");
  struct Case {
    const char *name;
    std::function<void(TestRoot &)> hold; // the value found
    std::function<void(Bytes &, bool found)> build; // found: the corrected form
    bool forward;
  };
  const std::vector<Case> cases = {
      {"bool reverse", [](TestRoot &r) { r._flag.set(false); },
       [=](Bytes &b, bool found) { MachineCode::build_bool_set(b, flag, true, found ? false : true); }, false},
      {"enum forward", [](TestRoot &r) { r._shade.set(2); },
       [=](Bytes &b, bool found) { MachineCode::build_enum_set(b, shade, found ? 2 : 0, 1); }, true},
      {"float forward", [](TestRoot &r) { r._gain.set(0.75); },
       [=](Bytes &b, bool found) { MachineCode::build_float64_set(b, gain, found ? 0.75 : 0.5, 1.5); }, true},
      {"reference reverse", [](TestRoot &r) { r._elem_ref.set_ref(44); },
       [=](Bytes &b, bool found) { MachineCode::build_object_ref_set(b, pick, 0, found ? 44 : 45); }, false},
      {"blob set reverse", [=](TestRoot &r) { r._name.set_blob(q, 1); },
       [=](Bytes &b, bool found) {
         if (found) {
           MachineCode::build_blob_set(b, name, ab, 2, q, 1);
         } else {
           MachineCode::build_blob_set(b, name, ab, 2, xy, 2);
         }
       },
       false},
      {"subset reverse", [=](TestRoot &r) { r._name.set_blob(ab, 2); },
       [=](Bytes &b, bool found) { MachineCode::build_blob_subset(b, name, 1, 1, q, found ? ab + 1 : xy + 1); },
       false},
  };
  for (const Case &c : cases) {
    TestDocument doc;
    c.hold(doc.use_root());
    doc.commit();
    Bytes tx;
    c.build(tx, false);
    Bytes fixed;
    c.build(fixed, true);
    const Outcome o = run(doc, tx, VirtualMachine::Mode_AUTO_CORRECT, c.forward);
    EXPECT_EQ(o.rc, 0) << c.name << ": " << o.report;
    EXPECT_TRUE(o.corrected) << c.name;
    EXPECT_EQ(o.corrected_data, fixed) << c.name;
    EXPECT_NE(o.report.find("Err_VM_VALUE_COLLISION"), std::string::npos) << c.name;
    doc.commit();
  }
}

TEST(VirtualMachine, AFailureInAutoCorrectModeUndoesOnlyWhatWasDone) {
  for (bool forward : {true, false}) {
    TestDocument doc;
    TestRoot &root = doc.use_root();
    // P is void on the replica (count holds 0 already) and dropped; R
    // applies; Q fails on a wrong class. Undoing P as written would set 3.
    const Bytes p = forward ? int_set(root._count.get_ref(), 3, 0) : int_set(root._count.get_ref(), 0, 3);
    Bytes rr;
    MachineCode::build_float64_set(rr, root._gain.get_ref(), forward ? 0.0 : 1.0, forward ? 1.0 : 0.0);
    const Bytes q = int_set(root._flag.get_ref(), 0, 1);
    const Bytes tx = forward ? concat({p, rr, q}) : concat({q, rr, p});
    const Outcome o = run(doc, tx, VirtualMachine::Mode_AUTO_CORRECT, forward);
    EXPECT_EQ(o.rc, Err_VM_BAD_TYPE) << forward;
    EXPECT_EQ(root._count, 0) << forward;
    EXPECT_EQ(root._gain, 0.0) << forward;
    doc.commit();
  }
}

TEST(VirtualMachine, AutoCorrectedSubsetRecordsTheBytesFound) {
  TestDocument doc;
  Blob &name = doc.use_root()._name;
  name.set_blob(reinterpret_cast<const std::uint8_t *>("abcd"), 4);
  doc.commit();
  Bytes tx;
  // Expects "xx" at 1 (holds "bc"), sets "YY".
  MachineCode::build_blob_subset(tx, name.get_ref(), 1, 2, reinterpret_cast<const std::uint8_t *>("xx"),
                                 reinterpret_cast<const std::uint8_t *>("YY"));
  const Outcome r = run(doc, tx, VirtualMachine::Mode_AUTO_CORRECT);
  EXPECT_EQ(r.rc, 0) << r.report;
  EXPECT_EQ(name.to_string(), "aYYd");
  Bytes fixed;
  MachineCode::build_blob_subset(fixed, name.get_ref(), 1, 2, reinterpret_cast<const std::uint8_t *>("bc"),
                                 reinterpret_cast<const std::uint8_t *>("YY"));
  EXPECT_EQ(r.corrected_data, fixed);
  doc.commit();
}

// --- Inversion ----------------------------------------------------------------------------

TEST(VirtualMachine, InverseExchangesValuesAndOperationsInReverseOrder) {
  declare_test_schema();
  const std::uint32_t elem_id = class_id_of(ClassDescription<TestElem>::use());
  const std::int64_t k = 40;
  const std::int64_t x = 1000;
  const std::uint8_t n1[2] = {1, 2};
  const std::uint8_t n2[2] = {3, 4};
  BinaryKey key1;
  BinaryKey key2;
  const std::uint8_t kb1[1] = {0x40};
  const std::uint8_t kb2[2] = {0x40, 0x80};
  ASSERT_EQ(key1.read(kb1, 1, true), 0);
  ASSERT_EQ(key2.read(kb2, 2, true), 0);
  struct Case {
    const char *name;
    Bytes tx;
    Bytes inverse;
  };
  auto build = [](auto fn) {
    Bytes b;
    fn(b);
    return b;
  };
  const std::vector<Case> cases = {
      {"collection insert then set",
       build([&](Bytes &b) {
         MachineCode::build_collection_insert(b, k, x, elem_id);
         MachineCode::build_int64_set(b, x + 2, 0, 5);
       }),
       build([&](Bytes &b) {
         MachineCode::build_int64_set(b, x + 2, 5, 0);
         MachineCode::build_collection_erase(b, k, x, elem_id);
       })},
      {"cues only", build([&](Bytes &b) {
         MachineCode::build_cue(b, 7, n1, 2);
         MachineCode::build_cue(b, 8, nullptr, 0);
       }),
       Bytes()},
      {"scalars", build([&](Bytes &b) {
         MachineCode::build_bool_set(b, 2, false, true);
         MachineCode::build_enum_set(b, 3, 1, 2);
         MachineCode::build_float64_set(b, 4, 0.25, -1.5);
         MachineCode::build_object_ref_set(b, 5, 0, x);
       }),
       build([&](Bytes &b) {
         MachineCode::build_object_ref_set(b, 5, x, 0);
         MachineCode::build_float64_set(b, 4, -1.5, 0.25);
         MachineCode::build_enum_set(b, 3, 2, 1);
         MachineCode::build_bool_set(b, 2, true, false);
       })},
      {"blob set and subset", build([&](Bytes &b) {
         MachineCode::build_blob_set(b, 6, n1, 2, n2, 1);
         MachineCode::build_blob_subset(b, 6, 1, 2, n1, n2);
       }),
       build([&](Bytes &b) {
         MachineCode::build_blob_subset(b, 6, 1, 2, n2, n1);
         MachineCode::build_blob_set(b, 6, n2, 1, n1, 2);
       })},
      {"array insert, move and erase", build([&](Bytes &b) {
         MachineCode::build_array_insert(b, k, key1, x, elem_id);
         MachineCode::build_array_move(b, k, key1, k + 1, key2);
         MachineCode::build_array_erase(b, k + 1, key2, x, elem_id);
         MachineCode::build_collection_move(b, k, x, k + 2);
       }),
       build([&](Bytes &b) {
         MachineCode::build_collection_move(b, k + 2, x, k);
         MachineCode::build_array_insert(b, k + 1, key2, x, elem_id);
         MachineCode::build_array_move(b, k + 1, key2, k, key1);
         MachineCode::build_array_erase(b, k, key1, x, elem_id);
       })},
  };
  for (const Case &c : cases) {
    MachineCode code(c.tx.data(), static_cast<std::uint32_t>(c.tx.size()));
    Bytes out;
    code.inverse(out);
    EXPECT_EQ(out, c.inverse) << c.name;
    EXPECT_EQ(code.get_mode(), MachineCode::Mode_NO_FAULT);
  }
  // An empty transaction leaves the output as it was.
  Bytes out = {9, 9};
  MachineCode empty(nullptr, 0);
  empty.inverse(out);
  EXPECT_EQ(out, (Bytes{9, 9}));
}

TEST(VirtualMachine, InverseRunForwardUndoesTheTransaction) {
  TestDocument author(4, 1);
  TestDocument doc;
  TestRoot &a = author.use_root();
  Args args;
  args.push(2.0).push(std::int64_t{7});
  auto it = a._elem_coll.insert(args);
  it->_value = 9;
  a._count = 5;
  a._name.set("hello");
  a._name.subset(1, reinterpret_cast<const std::uint8_t *>("EL"), 2);
  a._cue.fire();
  const Bytes tx = author.commit();
  ASSERT_EQ(run(doc, tx, VirtualMachine::Mode_SAFE).rc, 0);
  EXPECT_EQ(doc.use_root()._name.to_string(), "hELlo");
  doc.commit();
  MachineCode code(tx.data(), static_cast<std::uint32_t>(tx.size()));
  Bytes inv;
  code.inverse(inv);
  const Outcome r = run(doc, inv, VirtualMachine::Mode_SAFE);
  EXPECT_EQ(r.rc, 0) << r.report;
  EXPECT_EQ(doc.use_root()._count, 0);
  EXPECT_TRUE(doc.use_root()._name.empty());
  EXPECT_EQ(doc.use_root()._elem_coll.size(), 0u);
  doc.commit();
}

} // namespace
