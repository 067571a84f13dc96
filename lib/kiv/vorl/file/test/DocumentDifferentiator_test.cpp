#include "kiv/vorl/file/DocumentDifferentiator.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/file/DataStreamOutput.h"
#include "kiv/vorl/file/DocumentReader.h"
#include "kiv/vorl/file/DocumentWriter.h"
#include "kiv/vorl/object/Err.h"
#include "kiv/vorl/tx/MachineCode.h"
#include "kiv/vorl/tx/VirtualMachine.h"
#include "TestSchema.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kiv::vorl::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::string write_text(DocumentBase &doc) {
  std::string text;
  DataStreamOutput out;
  out.set_mem_output(text);
  DocumentWriter writer(doc, true);
  EXPECT_EQ(writer.write(out), 0);
  EXPECT_EQ(out.close(), 0);
  return text;
}

// Runs instructions on the replica as a transaction from elsewhere.
int run_tx(TestDocument &doc, const Bytes &tx) {
  VirtualMachine &vm = doc.use_virtual_machine();
  int rc = 0;
  {
    VirtualMachine::Run run(vm);
    vm.set_mode_no_fault();
    vm.set_mode_direction(1);
    MachineCode code(tx.data(), static_cast<std::uint32_t>(tx.size()));
    rc = vm.compile(code);
    if (rc == 0) {
      rc = vm.execute(code);
    }
  }
  doc.commit();
  return rc;
}

// The opcode of each instruction.
std::vector<std::uint8_t> opcodes(const Bytes &tx) {
  std::vector<std::uint8_t> ops;
  if (tx.empty()) {
    return ops;
  }
  MachineCode code(tx.data(), static_cast<std::uint32_t>(tx.size()));
  EXPECT_EQ(code.compile(), 0);
  for (std::uint32_t i = 0; i < code.get_nbr_opcodes(); ++i) {
    ops.push_back(tx[code.get_opcode_pos(i)]);
  }
  return ops;
}

constexpr std::uint8_t op(MachineCode::Target t, MachineCode::Command c) {
  return static_cast<std::uint8_t>(static_cast<std::uint8_t>(t) | static_cast<std::uint8_t>(c));
}

BinaryKey key_of(std::uint8_t byte) {
  BinaryKey key;
  EXPECT_EQ(key.read(&byte, 1, true), 0);
  return key;
}

struct Outcome {
  int rc = 0;
  Bytes tx;
  std::string src;
  std::string dst;
  std::string replayed; // a replica read from src, after the transaction
};

// Writes doc as the source, changes it, writes it as the destination, then
// differentiates and runs the result on a fresh replica read from the source.
Outcome diff_after(TestDocument &doc, const std::function<void(TestDocument &)> &change) {
  Outcome o;
  o.src = write_text(doc);
  change(doc);
  doc.commit();
  o.dst = write_text(doc);
  DocumentDifferentiator dd;
  EXPECT_EQ(dd.load_src_no_copy(o.src), 0);
  EXPECT_EQ(dd.load_dst_no_copy(o.dst), 0);
  o.rc = dd.differentiate();
  o.tx = *dd.get_tx_data();
  if (o.rc != 0) {
    return o;
  }
  TestDocument replica;
  DocumentReader reader;
  EXPECT_EQ(reader.load_no_copy(o.src), 0);
  EXPECT_EQ(reader.read(), 0);
  EXPECT_EQ(reader.exec(replica), 0);
  replica.commit();
  EXPECT_EQ(write_text(replica), o.src);
  EXPECT_EQ(dd.exec(replica), 0);
  replica.commit();
  o.replayed = write_text(replica);
  return o;
}

Args elem_args(double position, std::int64_t value) {
  Args args;
  args.push(position).push(value);
  return args;
}

Args level_args(std::int64_t level) {
  Args args;
  args.push(level);
  return args;
}

// A document with values, elements, a nested box and a blob in its record.
void fill_rich(TestDocument &doc) {
  TestNumbers::declare();
  TestRoot &root = doc.use_root();
  root._flag = true;
  root._count = -5;
  root._shade = TestShade_DARK;
  root._gain = 0.25;
  root._name.set("root name");
  root._point._x = 1.5;
  Args a1 = elem_args(1.0, 10);
  TestElem &e1 = *root._elem_arr.insert(root._elem_arr.end(), a1);
  Args a2 = elem_args(2.0, 20);
  root._elem_arr.insert(root._elem_arr.end(), a2);
  Args a3 = elem_args(3.0, 30);
  root._elem_coll.insert(a3);
  root._elem_ref = &e1;
  Args l1 = level_args(1);
  TestBox &box = *root._box_arr.insert(root._box_arr.end(), l1);
  Args a4 = elem_args(4.0, 40);
  box._elem_arr.insert(box._elem_arr.end(), a4);
  Args l2 = level_args(2);
  TestNumbers &nums = dynamic_cast<TestNumbers &>(*root._box_coll.insert<TestNumbers>(l2));
  nums._i64_arr.insert(nums._i64_arr.end(), ClassDescription<Int64>::use());
  nums._i64_arr.back() = 7;
  nums._i64_coll.insert(ClassDescription<Int64>::use());
  nums._f64_arr.insert(nums._f64_arr.end(), ClassDescription<Float64>::use());
  nums._f64_arr.back() = 2.5;
  nums._f64_coll.insert(ClassDescription<Float64>::use());
  doc.commit();
}

TestNumbers &numbers_of(TestDocument &doc) {
  return dynamic_cast<TestNumbers &>(*doc.use_root()._box_coll.begin());
}

// --- Whole documents ---------------------------------------------------------

TEST(DocumentDifferentiator, IdenticalDocumentsGiveAnEmptyTransaction) {
  TestDocument doc;
  fill_rich(doc);
  const Outcome o = diff_after(doc, [](TestDocument &) {});
  ASSERT_EQ(o.rc, 0);
  EXPECT_TRUE(o.tx.empty());
  EXPECT_EQ(o.replayed, o.dst);
}

TEST(DocumentDifferentiator, ChangedValuesAreSetFromTheSourceToTheDestinationValue) {
  TestDocument doc;
  fill_rich(doc);
  const std::int64_t count_ref = doc.use_root()._count.get_ref();
  const Outcome o = diff_after(doc, [](TestDocument &d) {
    TestRoot &root = d.use_root();
    root._flag = false;
    root._count = 12;
    root._shade = TestShade_NONE;
    root._gain = -3.0;
    root._point._x = 0.0;
    root._elem_ref = nullptr;
    root._name.set("other name");
    root._elem_arr.front()._value = 11;
    root._box_arr.front()._level = 9;
    numbers_of(d)._i64_arr.front() = 8;
    numbers_of(d)._f64_arr.front() = -1.0;
  });
  ASSERT_EQ(o.rc, 0);
  EXPECT_EQ(o.replayed, o.dst);
  // Only sets, and the integer one carries both values.
  for (std::uint8_t code : opcodes(o.tx)) {
    EXPECT_EQ(code & 0x0F, MachineCode::Command_SET);
  }
  Bytes count_set;
  MachineCode::build_int64_set(count_set, count_ref, -5, 12);
  EXPECT_NE(std::search(o.tx.begin(), o.tx.end(), count_set.begin(), count_set.end()), o.tx.end());
}

TEST(DocumentDifferentiator, ElementsOfEveryKindAppearAndVanish) {
  TestDocument doc;
  fill_rich(doc);
  const Outcome o = diff_after(doc, [](TestDocument &d) {
    TestRoot &root = d.use_root();
    root._elem_arr.erase(root._elem_arr.begin());
    root._elem_ref = nullptr;
    Args a = elem_args(5.0, 50);
    root._elem_coll.insert<TestSubElem>(a);
    TestNumbers &nums = numbers_of(d);
    nums._i64_arr.erase(nums._i64_arr.begin());
    nums._i64_coll.insert(ClassDescription<Int64>::use());
    nums._f64_coll.erase(nums._f64_coll.begin());
    nums._f64_arr.insert(nums._f64_arr.end(), ClassDescription<Float64>::use());
    nums._f64_arr.back() = 4.0;
    Args l = level_args(3);
    TestBox &box = *root._box_arr.insert(root._box_arr.end(), l);
    Args e = elem_args(6.0, 60);
    box._elem_coll.insert(e);
  });
  ASSERT_EQ(o.rc, 0);
  EXPECT_EQ(o.replayed, o.dst);
}

// --- Moves ---------------------------------------------------------------------

TEST(DocumentDifferentiator, AnElementMovedInsideAnArrayIsOneMoveAndASetWhenItsValueChanged) {
  const BinaryKey k4 = key_of(0x20); // "0.4"
  const BinaryKey kc = key_of(0x60); // "0.c"
  for (const bool value_changed : {false, true}) {
    TestDocument doc;
    fill_rich(doc);
    TestNumbers &nums = numbers_of(doc);
    const std::int64_t arr_ref = nums._i64_arr.get_ref();
    const std::int64_t elem_ref = nums._i64_arr.get_element_ref(0);
    Bytes to_k4;
    MachineCode::build_array_move(to_k4, arr_ref, nums._i64_arr.get_element_key(0), arr_ref, k4);
    ASSERT_EQ(run_tx(doc, to_k4), 0);
    const Outcome o = diff_after(doc, [&](TestDocument &) {
      Bytes move;
      MachineCode::build_array_move(move, arr_ref, k4, arr_ref, kc);
      if (value_changed) {
        MachineCode::build_int64_set(move, elem_ref, 7, 9);
      }
      ASSERT_EQ(run_tx(doc, move), 0);
    });
    ASSERT_EQ(o.rc, 0);
    ASSERT_NE(o.src.find(" 0.4 "), std::string::npos);
    ASSERT_NE(o.dst.find(" 0.c "), std::string::npos);
    Bytes expected;
    MachineCode::build_array_move(expected, arr_ref, k4, arr_ref, kc);
    if (value_changed) {
      MachineCode::build_int64_set(expected, elem_ref, 7, 9);
    }
    EXPECT_EQ(o.tx, expected) << value_changed;
    EXPECT_EQ(o.replayed, o.dst);
  }
}

TEST(DocumentDifferentiator, AnElementThatChangedContainerIsMovedNotRecreated) {
  struct Case {
    const char *name;
    bool array_flag;
  } cases[] = {{"collection", false}, {"array", true}};
  for (const Case &c : cases) {
    TestDocument doc;
    fill_rich(doc);
    TestRoot &root = doc.use_root();
    TestBox &box = root._box_arr.front();
    Bytes expected;
    const Outcome o = diff_after(doc, [&](TestDocument &) {
      if (c.array_flag) {
        const BinaryKey src_key = root._elem_arr.get_element_key(1);
        auto second = root._elem_arr.begin();
        ++second;
        auto it = box._elem_arr.move(root._elem_arr, second, box._elem_arr.end());
        const BinaryKey dst_key = box._elem_arr.get_element_key(1);
        MachineCode::build_array_move(expected, root._elem_arr.get_ref(), src_key, box._elem_arr.get_ref(), dst_key);
        (void)it;
      } else {
        const std::int64_t elem_ref = root._elem_coll.begin()->get_ref();
        box._elem_coll.move(root._elem_coll, root._elem_coll.begin());
        MachineCode::build_collection_move(expected, root._elem_coll.get_ref(), elem_ref, box._elem_coll.get_ref());
      }
    });
    ASSERT_EQ(o.rc, 0) << c.name;
    EXPECT_EQ(o.tx, expected) << c.name;
    EXPECT_EQ(o.replayed, o.dst) << c.name;
  }
}

// --- New and removed object elements ---------------------------------------------

TEST(DocumentDifferentiator, ANewObjectElementIsInsertedAndFilled) {
  TestDocument doc;
  fill_rich(doc);
  TestRoot &root = doc.use_root();
  std::int64_t sub_ref = 0;
  const Outcome o = diff_after(doc, [&](TestDocument &) {
    Args a = elem_args(9.0, 90);
    TestSubElem &sub = dynamic_cast<TestSubElem &>(*root._elem_coll.insert<TestSubElem>(a));
    sub._extra = true;
    sub_ref = sub.get_ref();
  });
  ASSERT_EQ(o.rc, 0);
  const std::uint32_t sub_id = static_cast<std::uint32_t>(ClassDescription<TestSubElem>::use().get_class_id());
  Bytes expected;
  MachineCode::build_collection_insert(expected, root._elem_coll.get_ref(), sub_ref, sub_id);
  // The non-default members in declaration order; the empty name builds nothing.
  const ClassDescriptionMaster &cdm = ClassDescription<TestSubElem>::use();
  MachineCode::build_float64_set(expected, sub_ref + cdm.get_var_info("_position")->_var_offset, 0.0, 9.0);
  MachineCode::build_int64_set(expected, sub_ref + cdm.get_var_info("_value")->_var_offset, 0, 90);
  MachineCode::build_bool_set(expected, sub_ref + cdm.get_var_info("_extra")->_var_offset, false, true);
  EXPECT_EQ(o.tx, expected);
  EXPECT_EQ(o.replayed, o.dst);
}

TEST(DocumentDifferentiator, ANewBoxBringsItsOwnElementsAndARemovedOneEndsWithItsErase) {
  TestDocument doc;
  fill_rich(doc);
  TestRoot &root = doc.use_root();
  std::int64_t box_ref = 0;
  const Outcome added = diff_after(doc, [&](TestDocument &) {
    Args l = level_args(4);
    TestBox &box = *root._box_arr.insert(root._box_arr.end(), l);
    box_ref = box.get_ref();
    Args a = elem_args(1.0, 1);
    box._elem_arr.insert(box._elem_arr.end(), a);
    Args b = elem_args(2.0, 2);
    box._elem_coll.insert(b);
  });
  ASSERT_EQ(added.rc, 0);
  EXPECT_EQ(added.replayed, added.dst);
  const std::vector<std::uint8_t> add_ops = opcodes(added.tx);
  ASSERT_FALSE(add_ops.empty());
  EXPECT_EQ(add_ops.front(), op(MachineCode::Target_ARRAY, MachineCode::Command_INSERT));
  EXPECT_EQ(std::count(add_ops.begin(), add_ops.end(), op(MachineCode::Target_ARRAY, MachineCode::Command_INSERT)), 2);
  EXPECT_EQ(
      std::count(add_ops.begin(), add_ops.end(), op(MachineCode::Target_COLLECTION, MachineCode::Command_INSERT)), 1);

  // The way back: the inverse of the same instructions, the erase last.
  const Outcome removed = diff_after(doc, [&](TestDocument &) {
    auto last = root._box_arr.begin();
    ++last;
    root._box_arr.erase(last);
  });
  ASSERT_EQ(removed.rc, 0);
  EXPECT_EQ(removed.replayed, removed.dst);
  EXPECT_EQ(removed.dst, added.src);
  MachineCode code(added.tx.data(), static_cast<std::uint32_t>(added.tx.size()));
  Bytes inverse;
  code.inverse(inverse);
  EXPECT_EQ(removed.tx, inverse);
  const std::vector<std::uint8_t> rem_ops = opcodes(removed.tx);
  ASSERT_FALSE(rem_ops.empty());
  EXPECT_EQ(rem_ops.back(), op(MachineCode::Target_ARRAY, MachineCode::Command_ERASE));
  EXPECT_NE(box_ref, 0);
}

TEST(DocumentDifferentiator, AnElementMovedBetweenANewOrRemovedOwnerAndAnOldOneIsMovedNotRecreated) {
  // Each change returns the reference of the element that changed owner.
  struct Case {
    const char *name;
    std::function<std::int64_t(TestRoot &)> change;
  } cases[] = {
      {"out of a removed box",
       [](TestRoot &root) {
         TestBox &box = root._box_arr.front();
         const std::int64_t ref = box._elem_arr.front().get_ref();
         root._elem_arr.move(box._elem_arr, box._elem_arr.begin(), root._elem_arr.end());
         root._box_arr.erase(root._box_arr.begin());
         return ref;
       }},
      {"into a new box",
       [](TestRoot &root) {
         Args l = level_args(5);
         TestBox &box = *root._box_arr.insert(root._box_arr.end(), l);
         const std::int64_t ref = root._elem_arr.front().get_ref();
         box._elem_arr.move(root._elem_arr, root._elem_arr.begin(), box._elem_arr.end());
         box._elem_arr.front()._value = 77;
         box._pick = &box._elem_arr.front();
         return ref;
       }},
      {"into the collection of a new box, changed on the way",
       [](TestRoot &root) {
         Args l = level_args(6);
         TestBox &box = *root._box_coll.insert(l);
         const std::int64_t ref = root._elem_coll.begin()->get_ref();
         box._elem_coll.move(root._elem_coll, root._elem_coll.begin());
         box._elem_coll.begin()->_position = 0.5;
         return ref;
       }},
      {"out of a removed box into a new one",
       [](TestRoot &root) {
         TestBox &old_box = root._box_arr.front();
         const std::int64_t ref = old_box._elem_arr.front().get_ref();
         Args l = level_args(7);
         TestBox &box = *root._box_arr.insert(root._box_arr.end(), l);
         box._elem_arr.move(old_box._elem_arr, old_box._elem_arr.begin(), box._elem_arr.end());
         root._box_arr.erase(root._box_arr.begin());
         return ref;
       }},
      {"into a new box inside a new box",
       [](TestRoot &root) {
         Args l = level_args(8);
         TestNumbers &outer = dynamic_cast<TestNumbers &>(*root._box_coll.insert<TestNumbers>(l));
         TestBox &old_box = root._box_arr.front();
         const std::int64_t ref = old_box._elem_arr.front().get_ref();
         outer._elem_arr.move(old_box._elem_arr, old_box._elem_arr.begin(), outer._elem_arr.end());
         Args a = elem_args(8.5, 85);
         outer._elem_coll.insert(a);
         return ref;
       }},
  };
  for (const Case &c : cases) {
    TestDocument doc;
    fill_rich(doc);
    const std::string src = write_text(doc);
    const std::int64_t moved_ref = c.change(doc.use_root());
    doc.commit();
    const std::string dst = write_text(doc);
    DocumentDifferentiator dd;
    ASSERT_EQ(dd.load_src_no_copy(src), 0);
    ASSERT_EQ(dd.load_dst_no_copy(dst), 0);
    ASSERT_EQ(dd.differentiate(), 0) << c.name;

    TestDocument replica;
    DocumentReader reader;
    ASSERT_EQ(reader.load_no_copy(src), 0);
    ASSERT_EQ(reader.read(), 0);
    ASSERT_EQ(reader.exec(replica), 0);
    replica.commit();
    const Object *const moved_ptr = replica.get_object(moved_ref);
    ASSERT_NE(moved_ptr, nullptr) << c.name;
    ASSERT_EQ(dd.exec(replica), 0) << c.name;
    replica.commit();
    EXPECT_EQ(write_text(replica), dst) << c.name;
    // The same object, moved: neither erased nor created again.
    EXPECT_EQ(replica.get_object(moved_ref), moved_ptr) << c.name;
    const std::vector<std::uint8_t> ops = opcodes(*dd.get_tx_data());
    const auto nbr_moves = std::count(ops.begin(), ops.end(), op(MachineCode::Target_ARRAY, MachineCode::Command_MOVE)) +
                           std::count(ops.begin(), ops.end(), op(MachineCode::Target_COLLECTION, MachineCode::Command_MOVE));
    EXPECT_EQ(nbr_moves, 1) << c.name;
  }
}

// --- Blobs -------------------------------------------------------------------------

TEST(DocumentDifferentiator, ABlobFromEmptyToDataIsOneSetWithoutOldBytes) {
  TestDocument doc;
  TestRoot &root = doc.use_root();
  const Outcome o = diff_after(doc, [&](TestDocument &) { root._name.set("abc"); });
  ASSERT_EQ(o.rc, 0);
  const std::uint8_t abc[] = {'a', 'b', 'c'};
  Bytes expected;
  MachineCode::build_blob_set(expected, root._name.get_ref(), nullptr, 0, abc, 3);
  EXPECT_EQ(o.tx, expected);
  EXPECT_EQ(o.replayed, o.dst);
}

TEST(DocumentDifferentiator, AnInlineBlobWithDataCannotBeDifferentiated) {
  TestDocument doc;
  TestRoot &root = doc.use_root();
  Args a = elem_args(1.0, 1);
  TestElem &elem = *root._elem_arr.insert(root._elem_arr.end(), a);
  elem._name.set("abc"); // the element's name is written inline
  doc.commit();
  const Outcome o = diff_after(doc, [](TestDocument &) {});
  EXPECT_EQ(o.rc, Err_DOC_UNEXPECTED_KEYWORD);
}

// --- Exclusion ---------------------------------------------------------------------

TEST(DocumentDifferentiator, ExcludedObjectsKeepTheirValues) {
  TestDocument doc;
  fill_rich(doc);
  TestRoot &root = doc.use_root();
  const std::string src = write_text(doc);
  root._point._x = 8.0;
  root._count = 3;
  doc.commit();
  const std::string dst = write_text(doc);
  DocumentDifferentiator dd;
  dd.exclude(root._point);
  ASSERT_EQ(dd.load_src_no_copy(src), 0);
  ASSERT_EQ(dd.load_dst_no_copy(dst), 0);
  ASSERT_EQ(dd.differentiate(), 0);
  Bytes expected;
  MachineCode::build_int64_set(expected, root._count.get_ref(), -5, 3);
  EXPECT_EQ(*dd.get_tx_data(), expected);
}

// --- Failures ------------------------------------------------------------------------

// A text of hand-made records: each body holds the lines between "obj <<"
// and ">>"; offsets, table and trailer are computed.
std::string make_text(const std::vector<std::pair<std::int64_t, std::string>> &records, std::int64_t root_ref) {
  std::string t = "%KTF-1.0\n\n";
  std::vector<std::size_t> offsets;
  for (const auto &[ref, body] : records) {
    offsets.push_back(t.size());
    t += std::to_string(ref) + " obj <<\n" + body + ">>\nendobj\n\n";
  }
  const std::size_t xref = t.size();
  t += "xref\n" + std::to_string(offsets.size()) + "\n";
  for (std::size_t off : offsets) {
    char line[16];
    std::snprintf(line, sizeof line, "%010zu\n", off);
    t += line;
  }
  t += "trailer <<\n\t/Root " + std::to_string(root_ref) + "\n\t/Version kiv.test.Format.1\n>>\nstartxref\n" +
       std::to_string(xref) + "\n%%EOF";
  return t;
}

struct DiffResult {
  int rc;
  bool tx_empty;
  int exec_rc;
};

DiffResult diff_texts(const std::string &src, const std::string &dst) {
  DocumentDifferentiator dd;
  dd.load_src_no_copy(src);
  dd.load_dst_no_copy(dst);
  const int rc = dd.differentiate();
  TestDocument replica;
  const std::int64_t before = replica.use_root()._count;
  const int exec_rc = dd.exec(replica);
  EXPECT_EQ(replica.use_root()._count, before);
  return {rc, dd.get_tx_data()->empty(), exec_rc};
}

TEST(DocumentDifferentiator, TextsThatCannotBeTurnedIntoOneAnotherBuildNothing) {
  declare_test_schema();
  const std::string root_rec = "\t/ClassName kiv.test.TestRoot\n\t\t/AttributeName _count /Type /Int64 /Value 1\n";
  const std::string root_rec2 = "\t/ClassName kiv.test.TestRoot\n\t\t/AttributeName _count /Type /Int64 /Value 2\n";
  const std::string plain = make_text({{1, root_rec}}, 1);
  const std::string loop_elem = "\t/ClassName kiv.test.TestRoot\n"
                                "\t\t/AttributeName _elem_arr /Type /Array /Ref [ 0.8 1 ]\n";
  struct Case {
    const char *name;
    std::string src;
    std::string dst;
    int rc;
  } cases[] = {
      {"different roots", plain, make_text({{5, root_rec2}}, 5), Err_DIF_NOT_COALESCABLE},
      {"different root classes", plain, make_text({{1, "\t/ClassName kiv.test.TestPoint\n"}}, 1),
       Err_DIF_NOT_COALESCABLE},
      {"a member the other lacks", plain, make_text({{1, "\t/ClassName kiv.test.TestRoot\n"}}, 1),
       Err_DIF_NOT_COALESCABLE},
      {"members in another order",
       make_text({{1, root_rec + "\t\t/AttributeName _flag /Type /Bool /Value /true\n"}}, 1),
       make_text({{1, "\t/ClassName kiv.test.TestRoot\n\t\t/AttributeName _flag /Type /Bool /Value /true\n" +
                          root_rec.substr(root_rec.find("\t\t"))}},
                 1),
       Err_DIF_NOT_COALESCABLE},
      {"unknown class", make_text({{1, "\t/ClassName kiv.test.Nothing\n"}}, 1), plain, Err_DOC_CLASS_NOT_DECLARED},
      {"an element naming the root", plain, make_text({{1, loop_elem}}, 1), Err_DOC_BAD_REFERENCE},
      {"no end mark", plain, plain.substr(0, plain.size() - 1), Err_DS_EOF},
      {"nothing at all", "", plain, Err_DS_EOF},
  };
  for (const Case &c : cases) {
    const DiffResult r = diff_texts(c.src, c.dst);
    EXPECT_EQ(r.rc, c.rc) << c.name;
    EXPECT_TRUE(r.tx_empty) << c.name;
    EXPECT_EQ(r.exec_rc, c.rc) << c.name;
  }
}

TEST(DocumentDifferentiator, CutAndFlippedTextsGiveCodesAndRunAllOrNothing) {
  TestDocument doc;
  fill_rich(doc);
  const std::string src = write_text(doc);
  doc.use_root()._count = 4;
  Args a = elem_args(7.0, 70);
  doc.use_root()._elem_coll.insert(a);
  doc.commit();
  const std::string dst = write_text(doc);
  TestDocument replica;
  DocumentReader reader;
  ASSERT_EQ(reader.load_no_copy(src), 0);
  ASSERT_EQ(reader.read(), 0);
  ASSERT_EQ(reader.exec(replica), 0);
  replica.commit();
  auto check = [&](const std::string &bad, bool cut_flag, std::size_t at) {
    DocumentDifferentiator dd;
    dd.load_src_no_copy(src);
    dd.load_dst_no_copy(bad);
    const int rc = dd.differentiate();
    if (cut_flag) {
      EXPECT_NE(rc, 0) << "cut at " << at;
    }
    if (rc != 0) {
      EXPECT_EQ(dd.exec(replica), rc) << at;
      return;
    }
    // A text that still reads runs whole or not at all.
    if (dd.exec(replica) == 0) {
      replica.commit();
      EXPECT_EQ(write_text(replica).size() > 0, true);
      MachineCode code(dd.get_tx_data()->data(), static_cast<std::uint32_t>(dd.get_tx_data()->size()));
      Bytes back;
      code.inverse(back);
      if (!back.empty()) {
        ASSERT_EQ(run_tx(replica, back), 0) << at;
      }
    }
    EXPECT_EQ(write_text(replica), src) << at;
  };
  for (std::size_t len = 0; len < dst.size(); ++len) {
    check(dst.substr(0, len), true, len);
  }
  for (std::size_t at = 0; at < dst.size(); ++at) {
    std::string bad = dst;
    bad[at] = static_cast<char>(bad[at] ^ 0x01);
    check(bad, false, at);
  }
}

TEST(DocumentDifferentiator, NothingLoadedIsAMissingRoot) {
  DocumentDifferentiator dd;
  EXPECT_EQ(dd.differentiate(), Err_DOC_OBJECT_MISSING);
}

TEST(DocumentDifferentiator, OneKeyHoldingDifferentElementsCannotBeDifferentiated) {
  declare_test_schema();
  const std::string head = "\t/ClassName kiv.test.TestRoot\n\t\t/AttributeName _elem_arr /Type /Array /Ref [ 0.8 ";
  const std::string elem = "\t/ClassName kiv.test.TestElem\n";
  const std::string src = make_text({{1, head + "100 ]\n"}, {100, elem}}, 1);
  const std::string dst = make_text({{1, head + "200 ]\n"}, {200, elem}}, 1);
  const DiffResult r = diff_texts(src, dst);
  EXPECT_EQ(r.rc, Err_DIF_NOT_COALESCABLE);
}

TEST(DocumentDifferentiator, LoadsFilesFromDisk) {
  TestDocument doc;
  fill_rich(doc);
  const std::string src = write_text(doc);
  doc.use_root()._count = 77;
  doc.commit();
  const std::string dst = write_text(doc);
  kiv::test::TempDir dir;
  const std::string src_path = dir / "src.ktf";
  const std::string dst_path = dir / "dst.ktf";
  std::ofstream(src_path, std::ios::binary) << src;
  std::ofstream(dst_path, std::ios::binary) << dst;
  DocumentDifferentiator dd;
  ASSERT_EQ(dd.load_src(src_path), 0);
  ASSERT_EQ(dd.load_dst(dst_path), 0);
  ASSERT_EQ(dd.differentiate(), 0);
  Bytes expected;
  MachineCode::build_int64_set(expected, doc.use_root()._count.get_ref(), -5, 77);
  EXPECT_EQ(*dd.get_tx_data(), expected);
  DocumentDifferentiator missing;
  EXPECT_EQ(missing.load_src(dir / "none.ktf"), Err_DS_STREAM_OPEN_ERROR);
}

} // namespace
} // namespace kiv::vorl::test
