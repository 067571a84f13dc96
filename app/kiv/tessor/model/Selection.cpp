#include "kiv/tessor/model/Selection.h"

#include "kiv/tessor/model/AutomationPoint.h"
#include "kiv/tessor/model/ConnectionRack.h"
#include "kiv/tessor/model/Master.h"
#include "kiv/tessor/model/MidiEvent.h"
#include "kiv/tessor/model/NoteKbd.h"
#include "kiv/tessor/model/NoteTape.h"
#include "kiv/tessor/model/PatternClassKbd.h"
#include "kiv/tessor/model/PatternClassTape.h"
#include "kiv/tessor/model/PatternInstanceKbd.h"
#include "kiv/tessor/model/PatternInstanceTape.h"
#include "kiv/tessor/model/Plugin.h"
#include "kiv/tessor/model/Rack.h"
#include "kiv/tessor/model/RackAux.h"
#include "kiv/tessor/model/Signature.h"
#include "kiv/tessor/model/Sticky.h"
#include "kiv/tessor/model/Tape.h"
#include "kiv/tessor/model/Tempo.h"
#include "kiv/tessor/model/Trace.h"
#include "kiv/tessor/model/Track.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/DocumentBase.h"
#include "kiv/vorl/object/ObjectMold.h"
#include "kiv/vorl/object/PasteBoard.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>

namespace kiv::tessor::model {

Selection::Selection(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _coll(document), _tx_session_guard(document) {}

namespace {

// The co-selection groups; objects of other classes are never selected
// with anything.
enum class Group { NONE, EVENTS, TIMELINE, TRACKS, RACKS, PLUGINS, CABLES };

template <class T> bool is_exactly(const kiv::vorl::Object &object) {
  return object.get_cdm() == &kiv::vorl::ClassDescription<T>::use();
}

Group group_of(const kiv::vorl::Object &object) {
  if (is_exactly<NoteKbd>(object) || is_exactly<NoteTape>(object) || is_exactly<MidiEvent>(object) ||
      is_exactly<AutomationPoint>(object)) {
    return Group::EVENTS;
  }
  if (is_exactly<PatternInstanceKbd>(object) || is_exactly<PatternInstanceTape>(object) ||
      is_exactly<Sticky>(object) || is_exactly<Tempo>(object) || is_exactly<Signature>(object)) {
    return Group::TIMELINE;
  }
  if (is_exactly<Track>(object)) {
    return Group::TRACKS;
  }
  if (is_exactly<Rack>(object) || is_exactly<RackAux>(object) || is_exactly<Master>(object)) {
    return Group::RACKS;
  }
  if (is_exactly<Plugin>(object) || is_exactly<Tape>(object)) {
    return Group::PLUGINS;
  }
  if (is_exactly<ConnectionRack>(object)) {
    return Group::CABLES;
  }
  return Group::NONE;
}

std::string ref_cdm(const char *what, const kiv::vorl::Object &object) {
  return std::string(what) + " ref=" + std::to_string(object.get_ref()) +
         " cdm=" + (object.get_cdm() != nullptr ? object.get_cdm()->get_name() : "");
}

} // namespace

bool Selection::accepts(const kiv::vorl::Object &object) const {
  if (_coll.begin() == _coll.end()) {
    return true;
  }
  const Group group = group_of(object);
  if (group == Group::NONE) {
    return false;
  }
  for (const kiv::vorl::Object *selected : get_objects()) {
    if (group_of(*selected) == group) {
      return true;
    }
  }
  return false;
}

bool Selection::match(const kiv::vorl::Object &a, const kiv::vorl::Object &b) {
  const Group group = group_of(a);
  // A tape note follows other events but leads none.
  if (group == Group::EVENTS && is_exactly<NoteTape>(b)) {
    return false;
  }
  return group != Group::NONE && group == group_of(b);
}

void Selection::insert(const kiv::vorl::Object &object) {
  trace_op("kiv::tessor::model::Selection::ext_select", ref_cdm("insert", object));
  kiv::vorl::Args args;
  args.push(object.get_ref());
  _coll.insert(args);
}

void Selection::ext_select(const std::vector<const kiv::vorl::Object *> &objects, bool toggle_flag) {
  const bool all_accepted = std::all_of(objects.begin(), objects.end(), [this](const kiv::vorl::Object *object) {
    return object == nullptr || accepts(*object);
  });
  if (toggle_flag && all_accepted) {
    const std::vector<kiv::vorl::Object *> selected = get_objects();
    const kiv::vorl::Object *anchor = selected.empty() ? nullptr : selected.front();
    std::set<const kiv::vorl::Object *> range;
    for (const kiv::vorl::Object *object : objects) {
      if (object != nullptr) {
        range.insert(object);
      }
    }
    std::set<const kiv::vorl::Object *> held;
    for (auto it = _coll.begin(); it != _coll.end();) {
      auto current = it++;
      const kiv::vorl::Object *object = current->_object_ref;
      if (object == nullptr) {
        continue;
      }
      held.insert(object);
      if (range.count(object) != 0) {
        trace_op("kiv::tessor::model::Selection::ext_select", ref_cdm("erase", *object));
        _coll.erase(current);
      }
    }
    for (const kiv::vorl::Object *object : range) {
      if (held.count(object) == 0 && (anchor == nullptr || match(*anchor, *object))) {
        insert(*object);
        anchor = object;
      }
    }
    return;
  }
  trace_op("kiv::tessor::model::Selection::ext_select", "clear");
  _coll.clear();
  const kiv::vorl::Object *reference = nullptr;
  std::set<const kiv::vorl::Object *> inserted;
  for (const kiv::vorl::Object *object : objects) {
    if (object == nullptr || inserted.count(object) != 0) {
      continue;
    }
    if (reference == nullptr || match(*reference, *object)) {
      insert(*object);
      inserted.insert(object);
      reference = object;
    }
  }
}

void Selection::tx_select(const std::vector<const kiv::vorl::Object *> &objects, bool toggle_flag) {
  trace_op("kiv::tessor::model::Selection::tx_select", toggle_flag ? "toggle" : "");
  // Selecting is never an undo step.
  if (!_tx_session_guard.start()) {
    return;
  }
  ext_select(objects, toggle_flag);
  _tx_session_guard.commit();
}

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
  std::vector<const kiv::vorl::Object *> wanted;
  wanted.reserve(objects.size());
  for (const kiv::vorl::Object *object : objects) {
    if (object != nullptr) {
      wanted.push_back(object);
    }
  }
  // Repeats are rare: one sorted copy finds them without a set node per
  // object; only then is each kept at its first place.
  std::vector<const kiv::vorl::Object *> sorted(wanted);
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
    std::unordered_set<const kiv::vorl::Object *> held;
    held.reserve(wanted.size());
    std::erase_if(wanted, [&](const kiv::vorl::Object *object) { return !held.insert(object).second; });
  }
  // The elements already there take the new references in order: a set
  // costs far less than erasing an element and making another.
  auto it = _coll.begin();
  std::size_t i = 0;
  for (; !it.is_end() && i < wanted.size(); ++it, ++i) {
    if (it->_object_ref.get() != wanted[i]->get_ref()) {
      it->_object_ref = wanted[i];
    }
  }
  while (!it.is_end()) {
    auto current = it;
    ++it;
    _coll.erase(current);
  }
  for (; i < wanted.size(); ++i) {
    kiv::vorl::Args args;
    args.push(wanted[i]->get_ref());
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
      // Made first: a dangling sample throws, and the mold keeps its record.
      auto raw_data = std::make_unique<PatternClassTape::RawData>(*tape);
      delete mold.get_data<PatternClassTape::RawData>();
      mold.reset_data(raw_data.release());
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

std::vector<std::int64_t> Selection::get_object_ref_list() const {
  std::vector<std::int64_t> refs;
  for (const ObjectRef &element : _coll) {
    if (const kiv::vorl::Object *object = element._object_ref) {
      refs.push_back(object->get_ref());
    }
  }
  std::sort(refs.begin(), refs.end());
  refs.erase(std::unique(refs.begin(), refs.end()), refs.end());
  return refs;
}

void Selection::declare() {
  kiv::vorl::ClassDescription<Selection> &cdm = kiv::vorl::ClassDescription<Selection>::use();
  cdm.set_name("kiv.tessor.Selection");
  cdm.push_var_desc(&Selection::_coll, "_coll");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
