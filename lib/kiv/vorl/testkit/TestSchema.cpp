#include "TestSchema.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/EnumDescManager.h"
#include "kiv/vorl/object/EnumDescription.h"
#include "kiv/vorl/object/ObjectManager.h"

namespace kiv::vorl::test {

void declare_test_schema() {
  static const bool declared = [] {
    ClassDescManager::declare_basic_types();
    EnumDescription<TestShade> &shade = EnumDescription<TestShade>::use();
    shade.set_name("kiv.test.TestRoot.TestShade");
    shade.push_enum_desc(TestShade_LIGHT, "TestShade_LIGHT");
    shade.push_enum_desc(TestShade_DARK, "TestShade_DARK");
    shade.push_enum_desc(TestShade_NONE, "TestShade_NONE");
    EnumDescManager::declare(shade);
    TestPoint::declare();
    TestElem::declare();
    TestSubElem::declare();
    TestBox::declare();
    TestRoot::declare();
    return true;
  }();
  (void)declared;
}

void append_be(std::vector<std::uint8_t> &bytes, std::uint64_t v, int byte_cnt) {
  for (int i = byte_cnt - 1; i >= 0; --i) {
    bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
}

TestPoint::TestPoint(DocumentBase &document) : Object(document), _x(document), _y(document) {}

void TestPoint::ctor(Args &args) {
  _x.ctor(args);
  _y.ctor(args);
}

void TestPoint::declare() {
  ClassDescription<TestPoint> &cdm = ClassDescription<TestPoint>::use();
  cdm.set_name("kiv.test.TestPoint");
  cdm.push_var_desc(&TestPoint::_x, "_x");
  cdm.push_var_desc(&TestPoint::_y, "_y");
  ClassDescManager::declare(cdm);
}

TestElem::TestElem(DocumentBase &document)
    : Object(document), _position(document), _value(document), _name(document) {
  _name.set_inline(true);
  _name.push_encoder_escaped_ascii();
}

void TestElem::ctor(Args &args) {
  _position.ctor(args);
  _value.ctor(args);
}

bool TestElem::operator<(const TestElem &other) const {
  if (_position != other._position) {
    return _position < other._position;
  }
  return get_ref() < other.get_ref();
}

void TestElem::declare() {
  ClassDescription<TestElem> &cdm = ClassDescription<TestElem>::use();
  cdm.set_name("kiv.test.TestElem");
  cdm.push_var_desc(&TestElem::_position, "_position");
  cdm.push_var_desc(&TestElem::_value, "_value");
  cdm.push_var_desc(&TestElem::_name, "_name");
  ClassDescManager::declare(cdm);
}

TestSubElem::TestSubElem(DocumentBase &document) : TestElem(document), _extra(document) {}

void TestSubElem::ctor(Args &args) { _extra.ctor(args); }

void TestSubElem::declare() {
  ClassDescription<TestSubElem> &cdm = ClassDescription<TestSubElem>::use();
  cdm.set_name("kiv.test.TestSubElem");
  cdm.inherit<TestElem>();
  cdm.push_var_desc(&TestSubElem::_extra, "_extra");
  ClassDescManager::declare(cdm);
}

TestBox::TestBox(DocumentBase &document)
    : Object(document), _level(document), _elem_arr(document), _elem_coll(document), _pick(document) {}

void TestBox::ctor(Args &args) { _level.ctor(args); }

void TestBox::declare() {
  ClassDescription<TestBox> &cdm = ClassDescription<TestBox>::use();
  cdm.set_name("kiv.test.TestBox");
  cdm.push_var_desc(&TestBox::_level, "_level");
  cdm.push_var_desc(&TestBox::_elem_arr, "_elem_arr");
  cdm.push_var_desc(&TestBox::_elem_coll, "_elem_coll");
  cdm.push_var_desc(&TestBox::_pick, "_pick");
  ClassDescManager::declare(cdm);
}

TestNumbers::TestNumbers(DocumentBase &document)
    : TestBox(document), _i64_arr(document), _i64_coll(document), _f64_arr(document), _f64_coll(document) {}

void TestNumbers::ctor(Args &) {}

void TestNumbers::declare() {
  static const bool declared = [] {
    declare_test_schema();
    ClassDescription<TestNumbers> &cdm = ClassDescription<TestNumbers>::use();
    cdm.set_name("kiv.test.TestNumbers");
    cdm.inherit<TestBox>();
    cdm.push_var_desc(&TestNumbers::_i64_arr, "_i64_arr");
    cdm.push_var_desc(&TestNumbers::_i64_coll, "_i64_coll");
    cdm.push_var_desc(&TestNumbers::_f64_arr, "_f64_arr");
    cdm.push_var_desc(&TestNumbers::_f64_coll, "_f64_coll");
    ClassDescManager::declare(cdm);
    return true;
  }();
  (void)declared;
}

TestRoot::TestRoot(DocumentBase &document)
    : Object(document), _flag(document), _count(document), _shade(document), _gain(document), _name(document),
      _cue(document), _elem_ref(document), _point(document), _elem_arr(document), _elem_coll(document),
      _box_arr(document), _box_coll(document) {}

void TestRoot::declare() {
  ClassDescription<TestRoot> &cdm = ClassDescription<TestRoot>::use();
  cdm.set_name("kiv.test.TestRoot");
  cdm.push_var_desc(&TestRoot::_flag, "_flag");
  cdm.push_var_desc(&TestRoot::_count, "_count");
  cdm.push_var_desc(&TestRoot::_shade, "_shade");
  cdm.push_var_desc(&TestRoot::_gain, "_gain");
  cdm.push_var_desc(&TestRoot::_name, "_name");
  cdm.push_var_desc(&TestRoot::_cue, "_cue");
  cdm.push_var_desc(&TestRoot::_elem_ref, "_elem_ref");
  cdm.push_var_desc(&TestRoot::_point, "_point");
  cdm.push_var_desc(&TestRoot::_elem_arr, "_elem_arr");
  cdm.push_var_desc(&TestRoot::_elem_coll, "_elem_coll");
  cdm.push_var_desc(&TestRoot::_box_arr, "_box_arr");
  cdm.push_var_desc(&TestRoot::_box_coll, "_box_coll");
  cdm.enable_root("kiv.test.Format.1");
  ClassDescManager::declare(cdm);
}

TestDocument::TestDocument(int user_id, int thread_id) : DocumentBase("tester", thread_id) {
  declare_test_schema();
  set_user_id("tester", user_id);
  use_object_manager().create_root(ClassDescription<TestRoot>::use());
  // The root starts synchronized, with no transaction pending.
  commit();
}

TestDocument::~TestDocument() {
  if (!has_object_manager() || get_root() == nullptr) {
    return;
  }
  set_controller(Controller_DOC_RELEASE);
  use_object_manager().release_root();
  enable_post(true);
  use_object_manager().empty_recycle_bin();
  enable_post(false);
}

TestRoot &TestDocument::use_root() { return *dynamic_cast<TestRoot *>(get_root()); }

DocumentBase::Bytes TestDocument::commit() {
  std::unique_ptr<Bytes> tx_aptr = get_tx_data_aptr();
  post();
  return tx_aptr != nullptr ? *tx_aptr : Bytes();
}

void TestDocument::post() {
  enable_post(true);
  post_reorder_containers();
  pre_sync();
  if (_observer && get_root() != nullptr) {
    _observer(*get_root());
  }
  use_object_manager().empty_recycle_bin();
  if (get_controller() != Controller_DOC_RELEASE && get_root() != nullptr) {
    get_root()->synchronize();
  }
  enable_post(false);
  set_controller(Controller_NONE);
}

} // namespace kiv::vorl::test
