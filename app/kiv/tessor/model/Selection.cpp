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

#include "kiv/util/BinaryStreamOutput.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>

namespace kiv::tessor::model {

Selection::Selection(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _coll(document), _tx_session_guard(document) {
  require_sync_operations();
}

namespace {

template <class T> bool is_exactly(const kiv::vorl::Object &object) {
  return object.get_cdm() == &kiv::vorl::ClassDescription<T>::use();
}

std::string ref_cdm(const char *what, const kiv::vorl::Object &object) {
  return std::string(what) + " ref=" + std::to_string(object.get_ref()) +
         " cdm=" + (object.get_cdm() != nullptr ? object.get_cdm()->get_name() : "");
}

} // namespace

Selection::Kind Selection::kind_of(const kiv::vorl::Object &object) {
  if (is_exactly<NoteKbd>(object)) {
    return Kind_NOTE_KBD;
  }
  if (is_exactly<MidiEvent>(object)) {
    return Kind_MIDI_EVENT;
  }
  if (is_exactly<NoteTape>(object)) {
    return Kind_NOTE_TAPE;
  }
  if (is_exactly<AutomationPoint>(object)) {
    return Kind_AUTOMATION_POINT;
  }
  if (is_exactly<PatternInstanceKbd>(object) || is_exactly<PatternInstanceTape>(object)) {
    return Kind_PATTERN_INSTANCE;
  }
  if (is_exactly<Sticky>(object)) {
    return Kind_STICKY;
  }
  if (is_exactly<Tempo>(object)) {
    return Kind_TEMPO;
  }
  if (is_exactly<Signature>(object)) {
    return Kind_SIGNATURE;
  }
  if (is_exactly<Track>(object)) {
    return Kind_TRACK;
  }
  if (is_exactly<Rack>(object) || is_exactly<RackAux>(object) || is_exactly<Master>(object)) {
    return Kind_RACK;
  }
  if (is_exactly<Plugin>(object) || is_exactly<Tape>(object)) {
    return Kind_PLUGIN;
  }
  if (is_exactly<ConnectionRack>(object)) {
    return Kind_CNX_RACK;
  }
  return Kind_NONE;
}

Selection::Group Selection::group_of(Kind kind) {
  switch (kind) {
  case Kind_NOTE_KBD:
  case Kind_MIDI_EVENT:
  case Kind_NOTE_TAPE:
  case Kind_AUTOMATION_POINT:
    return Group::EVENTS;
  case Kind_PATTERN_INSTANCE:
  case Kind_STICKY:
  case Kind_TEMPO:
  case Kind_SIGNATURE:
    return Group::TIMELINE;
  case Kind_TRACK:
    return Group::TRACKS;
  case Kind_RACK:
    return Group::RACKS;
  case Kind_PLUGIN:
    return Group::PLUGINS;
  case Kind_CNX_RACK:
    return Group::CABLES;
  case Kind_NONE:
    break;
  }
  return Group::NONE;
}

bool Selection::counts_any(std::initializer_list<Kind> kinds) const {
  for (Kind kind : kinds) {
    if (_cnt[kind] != 0) {
      return true;
    }
  }
  return false;
}

bool Selection::accepts_kind(Kind kind) const { return accepts_kind(kind, _coll.begin() == _coll.end()); }

bool Selection::accepts_kind(Kind kind, bool empty_flag) const {
  if (empty_flag) {
    return true;
  }
  switch (group_of(kind)) {
  case Group::EVENTS:
    return counts_any({Kind_NOTE_KBD, Kind_NOTE_TAPE, Kind_MIDI_EVENT, Kind_AUTOMATION_POINT});
  case Group::TIMELINE:
    return counts_any({Kind_PATTERN_INSTANCE, Kind_SIGNATURE, Kind_TEMPO, Kind_STICKY});
  case Group::TRACKS:
  case Group::RACKS:
  case Group::PLUGINS:
  case Group::CABLES:
    return _cnt[kind] != 0;
  case Group::NONE:
    break;
  }
  return false;
}

bool Selection::accepts(const kiv::vorl::Object &object) const { return accepts_kind(kind_of(object)); }

template <> bool Selection::contains<PatternInstance>() const { return _cnt[Kind_PATTERN_INSTANCE] != 0; }
template <> bool Selection::contains<Signature>() const { return _cnt[Kind_SIGNATURE] != 0; }
template <> bool Selection::contains<Tempo>() const { return _cnt[Kind_TEMPO] != 0; }
template <> bool Selection::contains<Sticky>() const { return _cnt[Kind_STICKY] != 0; }
template <> bool Selection::contains<Note>() const { return counts_any({Kind_NOTE_KBD, Kind_NOTE_TAPE}); }
template <> bool Selection::contains<NoteKbd>() const { return _cnt[Kind_NOTE_KBD] != 0; }
template <> bool Selection::contains<MidiEvent>() const { return _cnt[Kind_MIDI_EVENT] != 0; }
template <> bool Selection::contains<AutomationPoint>() const { return _cnt[Kind_AUTOMATION_POINT] != 0; }
template <> bool Selection::contains<Track>() const { return _cnt[Kind_TRACK] != 0; }
template <> bool Selection::contains<Rack>() const { return _cnt[Kind_RACK] != 0; }
template <> bool Selection::contains<Plugin>() const { return _cnt[Kind_PLUGIN] != 0; }
template <> bool Selection::contains<ConnectionRack>() const { return _cnt[Kind_CNX_RACK] != 0; }

template <> bool Selection::accepts<PatternInstance>() const { return accepts_kind(Kind_PATTERN_INSTANCE); }
template <> bool Selection::accepts<Signature>() const { return accepts_kind(Kind_SIGNATURE); }
template <> bool Selection::accepts<Tempo>() const { return accepts_kind(Kind_TEMPO); }
template <> bool Selection::accepts<Sticky>() const { return accepts_kind(Kind_STICKY); }
template <> bool Selection::accepts<Note>() const { return accepts_kind(Kind_NOTE_KBD); }
template <> bool Selection::accepts<MidiEvent>() const { return accepts_kind(Kind_MIDI_EVENT); }
template <> bool Selection::accepts<AutomationPoint>() const { return accepts_kind(Kind_AUTOMATION_POINT); }
template <> bool Selection::accepts<Track>() const { return accepts_kind(Kind_TRACK); }
template <> bool Selection::accepts<Rack>() const { return accepts_kind(Kind_RACK); }
template <> bool Selection::accepts<Plugin>() const { return accepts_kind(Kind_PLUGIN); }
template <> bool Selection::accepts<ConnectionRack>() const { return accepts_kind(Kind_CNX_RACK); }

bool Selection::match(const kiv::vorl::Object &a, const kiv::vorl::Object &b) {
  // Tape notes go with the other events either way round, so a box over
  // two tape notes selects both.
  const Group group = group_of(kind_of(a));
  return group != Group::NONE && group == group_of(kind_of(b));
}

void Selection::do_pre_sync() {
  for (auto it = _coll.begin(); it != _coll.end(); ++it) {
    const ObjectRef &element = *it;
    if (!element.is_invalid()) {
      continue;
    }
    if (element.was_inited()) {
      const kiv::vorl::Object *object = element.get_object_ptr();
      if (object == nullptr) {
        continue;
      }
      const Kind kind = kind_of(*object);
      if (kind == Kind_NONE || !_counted_kind.emplace(element.get_ref(), kind).second) {
        continue;
      }
      ++_cnt[kind];
      if (kind == Kind_NOTE_KBD) {
        _velocity_need_update_flag = true;
      }
    } else if (element.was_restored()) {
      auto counted = _counted_kind.find(element.get_ref());
      if (counted == _counted_kind.end()) {
        continue;
      }
      if (_cnt[counted->second] != 0) {
        --_cnt[counted->second];
      }
      if (counted->second == Kind_NOTE_KBD) {
        _velocity_need_update_flag = true;
      }
      _counted_kind.erase(counted);
    } else {
      // An element kept and pointed at another object (ext_replace reuses
      // elements): counted again as what it names now.
      auto counted = _counted_kind.find(element.get_ref());
      if (counted != _counted_kind.end()) {
        if (_cnt[counted->second] != 0) {
          --_cnt[counted->second];
        }
        _counted_kind.erase(counted);
      }
      const kiv::vorl::Object *object = element.get_object_ptr();
      const Kind kind = object != nullptr ? kind_of(*object) : Kind_NONE;
      if (kind != Kind_NONE) {
        _counted_kind.emplace(element.get_ref(), kind);
        ++_cnt[kind];
      }
      _velocity_need_update_flag = true;
    }
  }
}

void Selection::insert(const kiv::vorl::Object &object) {
  trace_op("kiv::tessor::model::Selection::ext_select", ref_cdm("insert", object));
  kiv::vorl::Args args;
  args.push(object.get_ref());
  _coll.insert(args);
}

void Selection::ext_select(const std::vector<const kiv::vorl::Object *> &objects, bool toggle_flag) {
  // Emptiness asked once: the collection answers it by a walk.
  const bool empty_flag = _coll.begin() == _coll.end();
  const bool all_accepted =
      std::all_of(objects.begin(), objects.end(), [this, empty_flag](const kiv::vorl::Object *object) {
        return object == nullptr || accepts_kind(kind_of(*object), empty_flag);
      });
  if (toggle_flag && all_accepted) {
    // Sorted pointers: the symmetric difference in n log n.
    std::vector<const kiv::vorl::Object *> range;
    range.reserve(objects.size());
    for (const kiv::vorl::Object *object : objects) {
      if (object != nullptr) {
        range.push_back(object);
      }
    }
    std::sort(range.begin(), range.end());
    range.erase(std::unique(range.begin(), range.end()), range.end());
    const kiv::vorl::Object *anchor = nullptr;
    std::vector<std::pair<const kiv::vorl::Object *, kiv::vorl::Collection<ObjectRef>::iterator>> held;
    for (auto it = _coll.begin(); it != _coll.end(); ++it) {
      if (const kiv::vorl::Object *object = it->get_object_ptr()) {
        if (anchor == nullptr) {
          anchor = object;
        }
        held.emplace_back(object, it);
      }
    }
    std::sort(held.begin(), held.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
    std::vector<const kiv::vorl::Object *> to_insert;
    auto r = range.begin();
    auto h = held.begin();
    while (r != range.end()) {
      if (h == held.end() || *r < h->first) {
        to_insert.push_back(*r++);
      } else if (h->first < *r) {
        ++h;
      } else {
        trace_op("kiv::tessor::model::Selection::ext_select", ref_cdm("erase", **r));
        // An object held twice goes with all its elements.
        const kiv::vorl::Object *object = *r++;
        for (; h != held.end() && h->first == object; ++h) {
          _coll.erase(h->second);
        }
      }
    }
    for (const kiv::vorl::Object *object : to_insert) {
      if (anchor == nullptr || match(*anchor, *object)) {
        insert(*object);
        anchor = object;
      }
    }
  } else {
    trace_op("kiv::tessor::model::Selection::ext_select", "clear");
    std::vector<const kiv::vorl::Object *> wanted;
    wanted.reserve(objects.size());
    const kiv::vorl::Object *reference = nullptr;
    for (const kiv::vorl::Object *object : objects) {
      if (object != nullptr && (reference == nullptr || match(*reference, *object))) {
        trace_op("kiv::tessor::model::Selection::ext_select", ref_cdm("insert", *object));
        wanted.push_back(object);
        reference = object;
      }
    }
    // The elements held are pointed at the new objects rather than erased
    // and made again; the result is the same set. It propagates too.
    ext_replace(wanted);
    return;
  }
  ext_propagate_selection_change();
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

void Selection::tx_select(const kiv::vorl::Object &object, bool toggle_flag) {
  trace_op("kiv::tessor::model::Selection::tx_select",
           "ref=" + std::to_string(object.get_ref()) +
               " cdm=" + (object.get_cdm() != nullptr ? object.get_cdm()->get_name() : "") + " " +
               (toggle_flag ? "toggle" : ""));
  if (!_tx_session_guard.start()) {
    return;
  }
  auto found = find(object);
  if (toggle_flag) {
    if (found != _coll.end()) {
      _coll.erase(found);
    } else {
      if (!accepts(object)) {
        _coll.clear();
      }
      insert(object);
    }
  } else if (found == _coll.end()) {
    // A plain click on a selected object keeps the others.
    _coll.clear();
    insert(object);
  }
  ext_propagate_selection_change();
  _tx_session_guard.commit();
}

void Selection::tx_clear() {
  trace_op("kiv::tessor::model::Selection::tx_clear");
  if (!_tx_session_guard.start()) {
    return;
  }
  _coll.clear();
  _tx_session_guard.commit();
}

void Selection::tx_replace(const kiv::vorl::Object &object) {
  trace_op("kiv::tessor::model::Selection::tx_replace", "ref=" + std::to_string(object.get_ref()));
  if (!_tx_session_guard.start()) {
    return;
  }
  ext_replace(object);
  _tx_session_guard.commit();
}

kiv::vorl::Collection<ObjectRef>::iterator Selection::find(const kiv::vorl::Object &object,
                                                           kiv::vorl::FindMask mask) {
  for (auto it = _coll.begin(mask); it != _coll.end(mask); ++it) {
    if (it->get_object_ptr() == &object) {
      return it;
    }
  }
  return _coll.end(mask);
}

kiv::vorl::Collection<ObjectRef>::const_iterator Selection::find(const kiv::vorl::Object &object,
                                                                 kiv::vorl::FindMask mask) const {
  for (auto it = _coll.begin(mask); it != _coll.end(mask); ++it) {
    if (it->get_object_ptr() == &object) {
      return it;
    }
  }
  return _coll.end(mask);
}

double Selection::get_position_min() const {
  double position = static_cast<double>(2e34F);
  for (const ObjectRef &element : _coll) {
    if (const auto *event = element.get_object_ptr<TemporalEvent>()) {
      position = std::min(position, event->get_position());
    }
  }
  return position;
}

void Selection::ext_propagate_selection_change() {
  std::map<Plugin *, std::vector<const TemporalEvent *>> by_plugin;
  for (const ObjectRef &element : _coll) {
    const kiv::vorl::Object *object = element.get_object_ptr();
    const auto *event = dynamic_cast<const TemporalEvent *>(object);
    if (event == nullptr || (dynamic_cast<const Note *>(event) == nullptr &&
                             dynamic_cast<const MidiEvent *>(event) == nullptr &&
                             dynamic_cast<const AutomationPoint *>(event) == nullptr)) {
      continue;
    }
    if (Plugin *plugin = event->get_ancestor_ptr<Plugin>()) {
      by_plugin[plugin].push_back(event);
    }
  }
  for (auto &[plugin, events] : by_plugin) {
    const TemporalEvent *chosen = nullptr;
    for (const TemporalEvent *event : events) {
      if (dynamic_cast<const Note *>(event) != nullptr || dynamic_cast<const MidiEvent *>(event) != nullptr) {
        chosen = event;
        break;
      }
    }
    if (chosen == nullptr) {
      chosen = events.front();
    }
    // Set only when it differs: an equal value would still travel.
    if (plugin->get_current_event_ptr() != chosen) {
      plugin->ext_update_current_event(*chosen);
    }
  }
}

void Selection::send(Signal signal) const {
  auto bytes = kiv::mem::SharedPtr<std::vector<std::uint8_t>>(new std::vector<std::uint8_t>());
  kiv::util::BinaryStreamOutput out(*bytes);
  out.write(_pattern_class_ref);
  send_signal(static_cast<std::uint32_t>(signal), bytes);
}

void Selection::signal_start() const { send(Signal_START); }

void Selection::signal_end() const { send(Signal_END); }

bool Selection::contains(const kiv::vorl::Object &object, kiv::vorl::FindMask mask) const {
  return find(object, mask) != _coll.end(mask);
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
  ext_propagate_selection_change();
}

std::vector<kiv::vorl::Object *> Selection::get_objects() const {
  std::vector<kiv::vorl::Object *> objects;
  for (const ObjectRef &element : _coll) {
    if (kiv::vorl::Object *object = element.get_object_ptr()) {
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
    if (const kiv::vorl::Object *object = element.get_object_ptr()) {
      refs.insert(object->get_ref());
    }
  }
  return refs;
}

std::vector<std::int64_t> Selection::get_object_ref_list() const {
  std::vector<std::int64_t> refs;
  for (const ObjectRef &element : _coll) {
    if (const kiv::vorl::Object *object = element.get_object_ptr()) {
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
