#include "kiv/tessor/model/Selection.h"

#include "kiv/tessor/model/PatternClassKbd.h"
#include "kiv/tessor/model/PatternClassTape.h"
#include "kiv/tessor/model/PatternInstance.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/DocumentBase.h"
#include "kiv/vorl/object/ObjectMold.h"
#include "kiv/vorl/object/PasteBoard.h"

namespace kiv::tessor::model {

Selection::Selection(kiv::vorl::DocumentBase &document) : kiv::vorl::Object(document), _coll(document) {}

bool Selection::contains(const kiv::vorl::Object &object, kiv::vorl::FindMask mask) const {
  for (auto it = _coll.begin(mask); it != _coll.end(mask); ++it) {
    const kiv::vorl::Object *selected_ptr = it->_object_ref;
    if (selected_ptr == &object) {
      return true;
    }
  }
  return false;
}

void Selection::ext_replace(const kiv::vorl::Object &object) {
  _coll.clear();
  kiv::vorl::Args args;
  args.push(object.get_ref());
  _coll.insert(args);
}

void Selection::ext_replace(const std::vector<const kiv::vorl::Object *> &objects) {
  _coll.clear();
  std::set<const kiv::vorl::Object *> held;
  for (const kiv::vorl::Object *object : objects) {
    if (object == nullptr || !held.insert(object).second) {
      continue;
    }
    kiv::vorl::Args args;
    args.push(object->get_ref());
    _coll.insert(args);
  }
}

std::vector<kiv::vorl::Object *> Selection::get_objects() const {
  std::vector<kiv::vorl::Object *> objects;
  for (const ObjectRef &element : _coll) {
    if (kiv::vorl::Object *object = element._object_ref) {
      objects.push_back(object);
    }
  }
  return objects;
}

void Selection::copy_content() const {
  for (const kiv::vorl::Object *object : get_objects()) {
    kiv::vorl::ObjectMold &mold = object->copy();
    const auto *instance = dynamic_cast<const PatternInstance *>(object);
    const PatternClass *pattern_class = instance != nullptr ? static_cast<PatternClass *>(instance->_class_ref) : nullptr;
    if (const auto *kbd = dynamic_cast<const PatternClassKbd *>(pattern_class)) {
      delete mold.get_data<PatternClassKbd::RawData>();
      mold.reset_data(new PatternClassKbd::RawData(*kbd));
    } else if (const auto *tape = dynamic_cast<const PatternClassTape *>(pattern_class)) {
      delete mold.get_data<PatternClassTape::RawData>();
      mold.reset_data(new PatternClassTape::RawData(*tape));
    }
  }
}

void Selection::cleanup_pasteboard_data() {
  for (const auto &mold_sptr : kiv::vorl::PasteBoard::use_instance()) {
    kiv::vorl::ObjectMold &mold = *mold_sptr;
    delete mold.get_data<PatternClassKbd::RawData>();
    mold.reset_data<PatternClassKbd::RawData>(nullptr);
    delete mold.get_data<PatternClassTape::RawData>();
    mold.reset_data<PatternClassTape::RawData>(nullptr);
  }
}

void Selection::ext_delete_content() {
  std::vector<std::int64_t> refs;
  for (const kiv::vorl::Object *object : get_objects()) {
    refs.push_back(object->get_ref());
  }
  // Resolved again each time: an object inside one erased before is gone.
  for (std::int64_t ref : refs) {
    if (kiv::vorl::Object *object = use_document().get_object<kiv::vorl::Object>(ref)) {
      object->erase_from_parent();
    }
  }
}

std::set<std::int64_t> Selection::get_object_ref_set() const {
  std::set<std::int64_t> refs;
  for (const ObjectRef &element : _coll) {
    if (const kiv::vorl::Object *object = element._object_ref) {
      refs.insert(object->get_ref());
    }
  }
  return refs;
}

void Selection::declare() {
  kiv::vorl::ClassDescription<Selection> &cdm = kiv::vorl::ClassDescription<Selection>::use();
  cdm.set_name("kiv.tessor.Selection");
  cdm.push_var_desc(&Selection::_coll, "_coll");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
