#pragma once

// A small schema and document for the document model's own tests: every
// basic member, a compound member, a subclass, elements with a position and
// an order, and a document whose post phase runs the document base's steps.
// The class registry is process-wide: declare_test_schema() declares the
// basic types and these classes once per test executable.

#include "kiv/vorl/object/Array.h"
#include "kiv/vorl/object/Blob.h"
#include "kiv/vorl/object/Bool.h"
#include "kiv/vorl/object/Collection.h"
#include "kiv/vorl/object/Cue.h"
#include "kiv/vorl/object/DocumentBase.h"
#include "kiv/vorl/object/Enum.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/object/Object.h"
#include "kiv/vorl/object/ObjectRef.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kiv::vorl {
class Args;
}

namespace kiv::vorl::test {

enum TestShade : int {
  TestShade_LIGHT = 0,
  TestShade_DARK = 1,
  TestShade_NONE = 2,
};

// Declares the basic types, the enumeration and every class below, once.
void declare_test_schema();

// Appends the low byte_cnt bytes of v, most significant first (the byte
// order of instructions).
void append_be(std::vector<std::uint8_t> &bytes, std::uint64_t v, int byte_cnt);

// A compound member: a schema object held directly by its owner. Creation
// arguments: x, y.
class TestPoint : public Object {
public:
  explicit TestPoint(DocumentBase &document);
  void ctor(Args &args);
  static void declare();

  Float64 _x;
  Float64 _y;
};

// An element of the root's containers, ordered by position, then reference.
// Creation arguments: position, value.
class TestElem : public Object {
public:
  explicit TestElem(DocumentBase &document);
  void ctor(Args &args);
  bool operator<(const TestElem &other) const;
  static void declare();

  Float64 _position;
  Int64 _value;
  Blob _name;
};

// A subclass that adds one member. Creation arguments: those of TestElem,
// then extra.
class TestSubElem : public TestElem {
public:
  explicit TestSubElem(DocumentBase &document);
  void ctor(Args &args);
  static void declare();

  Bool _extra;
};

// An element that holds containers of its own, and a reference that may
// point into them. Creation arguments: level.
class TestBox : public Object {
public:
  explicit TestBox(DocumentBase &document);
  void ctor(Args &args);
  static void declare();

  Int64 _level;
  Array<TestElem> _elem_arr;
  Collection<TestElem> _elem_coll;
  ObjectRef<TestElem> _pick;
};

// A box that also holds containers of numbers, the value-element kinds the
// classes here otherwise leave out. Not declared by declare_test_schema():
// declare() declares it (and the test schema) once, for the tests that use
// it. No creation arguments.
class TestNumbers : public TestBox {
public:
  explicit TestNumbers(DocumentBase &document);
  void ctor(Args &args);
  static void declare();

  Array<Int64> _i64_arr;
  Collection<Int64> _i64_coll;
  Array<Float64> _f64_arr;
  Collection<Float64> _f64_coll;
};

// The root class of the test document.
class TestRoot : public Object {
public:
  explicit TestRoot(DocumentBase &document);
  static void declare();

  Bool _flag;
  Int64 _count;
  Enum<TestShade, 0, 3> _shade;
  Float64 _gain;
  Blob _name;
  Cue _cue;
  ObjectRef<TestElem> _elem_ref;
  TestPoint _point;
  Array<TestElem> _elem_arr;
  Collection<TestElem> _elem_coll;
  Array<TestBox> _box_arr;
  Collection<TestBox> _box_coll;
};

// A client replica of user 3, thread 1 (by default) with the test root. Edits
// record into the document's transaction; commit() hands that transaction
// over and runs the post phase.
class TestDocument : public DocumentBase {
public:
  explicit TestDocument(int user_id = 3, int thread_id = 1);
  ~TestDocument() override;

  TestRoot &use_root();

  // The bytes recorded since the last commit (empty when none), then the
  // post phase: reorder containers, pre_sync, the observer with the root,
  // empty the recycle bin, synchronize the root. The controller goes back to
  // Controller_NONE.
  Bytes commit();
  // The post phase alone.
  void post();

  // Told with the root during the post phase.
  std::function<void(Object &)> _observer;

  using DocumentBase::enable_post;
  using DocumentBase::set_controller;

protected:
  std::int64_t do_get_rev_id() const override { return 0; }
};

} // namespace kiv::vorl::test
