// Damaged transactions from elsewhere: every mutation of a valid transaction
// is compiled and executed in all five modes of the machine. Each gives a
// code; a failure leaves the replica as it was; the sanitizers watch that no
// byte outside the transaction is read.

#include "TestSchema.h"
#include "VmModes.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ArrayMaster.h"
#include "kiv/vorl/object/CollectionMaster.h"
#include "kiv/vorl/object/EnumMaster.h"
#include "kiv/vorl/tx/MachineCode.h"
#include "kiv/vorl/object/ObjectManager.h"
#include "kiv/vorl/object/ObjectRefMaster.h"
#include "kiv/vorl/tx/VirtualMachine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kiv::vorl;
using kiv::vorl::test::set_mode;
using kiv::vorl::test::TestDocument;
using kiv::vorl::test::TestRoot;
using Bytes = MachineCode::Buffer;
using Mode = VirtualMachine::Mode;

using kiv::vorl::test::all_modes;

// Every resident object with its value or its number of elements.
std::string snapshot(const TestDocument &doc) {
  std::ostringstream out;
  const ObjectManager &om = doc.use_object_manager();
  for (auto it = om.begin(); it != om.end(); ++it) {
    if (it.get_state() != ObjectManager::ObjectState_RESIDENT) {
      continue;
    }
    const Object *o = it.get_object_ptr();
    out << it.get_ref() << ':';
    if (auto *b = dynamic_cast<const Bool *>(o)) {
      out << static_cast<bool>(*b);
    } else if (auto *i = dynamic_cast<const Int64 *>(o)) {
      out << static_cast<std::int64_t>(*i);
    } else if (auto *f = dynamic_cast<const Float64 *>(o)) {
      out << static_cast<double>(*f);
    } else if (auto *e = dynamic_cast<const EnumMaster *>(o)) {
      out << e->get();
    } else if (auto *r = dynamic_cast<const ObjectRefMaster *>(o)) {
      out << r->get();
    } else if (auto *bl = dynamic_cast<const Blob *>(o)) {
      out << bl->to_string();
    } else if (auto *a = dynamic_cast<const ArrayMaster *>(o)) {
      out << 'a' << a->size(FindMask_CUR);
    } else if (auto *c = dynamic_cast<const CollectionMaster *>(o)) {
      out << 'c' << c->size(FindMask_CUR);
    }
    out << ';';
  }
  return out.str();
}

// A transaction of every instruction kind, recorded by another user's replica.
Bytes record_all_kinds() {
  TestDocument author(4, 1);
  TestRoot &a = author.use_root();
  a._flag = true;
  a._count = 5;
  a._shade = kiv::vorl::test::TestShade_DARK;
  a._gain = 0.5;
  a._name.set("hello");
  a._name.subset(1, reinterpret_cast<const std::uint8_t *>("EL"), 2);
  a._cue.fire(reinterpret_cast<const std::uint8_t *>("go"), 2);
  Args e1;
  e1.push(1.0).push(std::int64_t{7});
  auto it1 = a._elem_arr.insert(a._elem_arr.end(), e1);
  it1->_name.set("one");
  Args e2;
  e2.push(2.0).push(std::int64_t{8});
  a._elem_arr.insert(a._elem_arr.end(), e2);
  a._elem_arr.move(a._elem_arr.begin(), a._elem_arr.end());
  a._elem_ref = &a._elem_arr.front();
  Args box;
  box.push(std::int64_t{3});
  a._box_coll.insert(box);
  Args e3;
  e3.push(3.0).push(std::int64_t{9});
  a._elem_coll.insert(e3);
  a._box_coll.front()._elem_coll.move(a._elem_coll, a._elem_coll.begin());
  return author.commit();
}

struct Field {
  std::uint32_t pos; // of a 4-byte length field or of a key's first byte
  bool key_byte;
};

// Length fields (and key starts) of the instruction at pos.
void fields_of(const Bytes &tx, std::uint32_t pos, std::vector<Field> &out) {
  auto u32 = [&](std::uint32_t at) {
    return (std::uint32_t{tx[at]} << 24) | (std::uint32_t{tx[at + 1]} << 16) | (std::uint32_t{tx[at + 2]} << 8) |
           tx[at + 3];
  };
  switch (tx[pos]) {
  case 0x41:
    out.push_back({pos + 9, false});
    out.push_back({pos + 13 + u32(pos + 9), false});
    break;
  case 0x45:
    out.push_back({pos + 9, false}); // position
    out.push_back({pos + 13, false});
    break;
  case 0x52:
  case 0x53:
    out.push_back({pos + 9, false});
    out.push_back({pos + 13, true});
    break;
  case 0x54: {
    const std::uint32_t k1 = u32(pos + 9);
    out.push_back({pos + 9, false});
    out.push_back({pos + 13, true});
    out.push_back({pos + 21 + k1, false});
    out.push_back({pos + 25 + k1, true});
    break;
  }
  case 0x81:
    out.push_back({pos + 9, false});
    break;
  default:
    break;
  }
}

void set_u32(Bytes &tx, std::uint32_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    tx[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
  }
}

TEST(MachineCodeBadInput, EveryMutationGivesACodeAndAFailureChangesNothing) {
  const Bytes base = record_all_kinds();
  MachineCode probe(base.data(), static_cast<std::uint32_t>(base.size()));
  probe.set_mode_safe();
  ASSERT_EQ(probe.compile(), 0);
  ASSERT_GE(probe.get_nbr_opcodes(), 15u);

  std::vector<std::pair<std::string, Bytes>> mutations;
  for (std::size_t cut = 1; cut < base.size(); ++cut) {
    mutations.emplace_back("cut at " + std::to_string(cut), Bytes(base.begin(), base.begin() + cut));
  }
  for (std::uint32_t i = 0; i < probe.get_nbr_opcodes(); ++i) {
    const std::uint32_t pos = probe.get_opcode_pos(i);
    for (unsigned nibble = 0; nibble < 16; ++nibble) {
      Bytes type = base;
      type[pos] = static_cast<std::uint8_t>((nibble << 4) | (base[pos] & 0x0F));
      mutations.emplace_back("type " + std::to_string(nibble) + " at " + std::to_string(pos), type);
      Bytes command = base;
      command[pos] = static_cast<std::uint8_t>((base[pos] & 0xF0) | nibble);
      mutations.emplace_back("operation " + std::to_string(nibble) + " at " + std::to_string(pos), command);
    }
    std::vector<Field> fields;
    fields_of(base, pos, fields);
    for (const Field &f : fields) {
      if (f.key_byte) {
        Bytes top = base;
        top[f.pos] |= 0x80;
        mutations.emplace_back("key top bit at " + std::to_string(f.pos), top);
        continue;
      }
      const auto left = static_cast<std::uint32_t>(base.size() - (f.pos + 4));
      for (std::uint32_t v : {0u, 0xFFFFFFFFu, left + 1}) {
        Bytes len = base;
        set_u32(len, f.pos, v);
        mutations.emplace_back("length " + std::to_string(v) + " at " + std::to_string(f.pos), len);
      }
    }
  }

  std::unique_ptr<TestDocument> doc = std::make_unique<TestDocument>();
  const std::string before = snapshot(*doc);
  int failures = 0;
  for (const auto &[name, bytes] : mutations) {
    // Exactly the mutated bytes: a read past them is caught by the sanitizer.
    const std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[bytes.size()]);
    std::memcpy(exact.get(), bytes.data(), bytes.size());
    for (Mode mode : all_modes) {
      for (bool forward : {true, false}) {
        VirtualMachine vm(*doc, doc->use_object_manager(), VirtualMachine::Master::no);
        set_mode(vm, mode);
        vm.set_mode_direction(forward ? 1 : -1);
        MachineCode code(exact.get(), static_cast<std::uint32_t>(bytes.size()));
        vm.compile(code);
        const int rc = vm.execute(code);
        ASSERT_LE(rc, 0) << name;
        if (rc != 0) {
          ++failures;
          ASSERT_EQ(snapshot(*doc), before) << name << " mode " << mode << " forward " << forward << " rc " << rc;
          continue;
        }
        // It applied (a valid prefix, a harmless change) or marked: start again.
        doc.reset();
        doc = std::make_unique<TestDocument>();
      }
    }
  }
  EXPECT_GT(failures, 0);
}

} // namespace
