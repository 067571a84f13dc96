// The local user's sequencer and plug-in rack selections saved with each
// undo step as text, and given back by undo and redo; pasting notes.

#include "kiv/tessor/model/ClientData.h"

#include "kiv/odbg/Log.h"
#include "kiv/tessor/model/AutomationCurve.h"
#include "kiv/tessor/model/AutomationPoint.h"
#include "kiv/tessor/model/NoteKbd.h"
#include "kiv/tessor/model/PatternClassKbd.h"
#include "kiv/tessor/model/PatternClassTape.h"
#include "kiv/tessor/model/MusicTime.h"
#include "kiv/tessor/model/PatternInstance.h"
#include "kiv/tessor/model/PatternInstanceKbd.h"
#include "kiv/tessor/model/PatternInstanceTape.h"
#include "kiv/tessor/model/Plugin.h"
#include "kiv/tessor/model/Tape.h"
#include "kiv/tessor/model/Track.h"
#include "kiv/tessor/model/Root.h"
#include "kiv/tessor/model/TemporalEventGroupKbdNote.h"
#include "kiv/tessor/model/Trace.h"
#include "kiv/util/Base64.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/DocumentBase.h"
#include "kiv/vorl/object/ObjectMold.h"
#include "kiv/vorl/object/PasteBoard.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <list>

namespace kiv::tessor::model {

namespace {

constexpr int NBR_SAVED = 2;

} // namespace

void ClientData::save_selections(SelectionStorage &storage) const {
  storage.assign(NBR_SAVED, {});
  for (int i = 0; i < NBR_SAVED; ++i) {
    storage[static_cast<std::size_t>(i)] = use_selection(static_cast<SelectionType>(i)).get_object_ref_set();
  }
}

void ClientData::save_selections(std::string &text) const {
  // Every undo step saves this: sorted vectors rather than sets, and the
  // bytes reserved once.
  std::vector<std::vector<std::int64_t>> lists;
  std::size_t total = 0;
  for (int i = 0; i < NBR_SAVED; ++i) {
    lists.push_back(use_selection(static_cast<SelectionType>(i)).get_object_ref_list());
    total += 4 + 8 * lists.back().size();
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(total);
  kiv::util::BinaryStreamOutput out(bytes);
  for (const std::vector<std::int64_t> &refs : lists) {
    out.write(static_cast<std::uint32_t>(refs.size()));
    for (const std::int64_t ref : refs) {
      out.write(ref);
    }
  }
  text.clear();
  kiv::util::Base64::encode(text, bytes, 0, "");
}

void ClientData::restore_selections(const SelectionStorage &storage) {
  const kiv::vorl::DocumentBase &document = use_document();
  for (int i = 0; i < NBR_SAVED && static_cast<std::size_t>(i) < storage.size(); ++i) {
    std::vector<const kiv::vorl::Object *> objects;
    for (const std::int64_t ref : storage[static_cast<std::size_t>(i)]) {
      if (const kiv::vorl::Object *object = document.get_object(ref)) {
        objects.push_back(object);
      }
    }
    trace_op("kiv::tessor::model::Selection::tx_replace");
    if (!_tx_session_guard.start()) {
      continue;
    }
    use_selection(static_cast<SelectionType>(i)).ext_replace(objects);
    _tx_session_guard.commit();
  }
}

void ClientData::restore_selections(const std::string &text) {
  std::vector<std::uint8_t> bytes;
  try {
    kiv::util::Base64::decode(bytes, text);
  } catch (const std::exception &) {
    KIV_LOG(kiv::odbg::Debugger::Level_WARNING, "ClientData::restore_selections(): Selection text is not Base64.");
    return;
  }
  SelectionStorage storage(NBR_SAVED);
  kiv::util::BinaryStreamInput in(bytes);
  // A short text gives what it holds.
  for (std::set<std::int64_t> &refs : storage) {
    std::uint32_t count = 0;
    if (in.read(count) != 0) {
      break;
    }
    bool whole = true;
    for (std::uint32_t k = 0; k < count; ++k) {
      std::int64_t ref = 0;
      if (in.read(ref) != 0) {
        whole = false;
        break;
      }
      refs.insert(ref);
    }
    if (!whole) {
      break;
    }
  }
  restore_selections(storage);
}

void ClientData::ext_clear_all_selections() {
  _selection_sequence.ext_clear();
  _selection_plugin_rack.ext_clear();
  _selection_inspector.ext_clear();
}

void ClientData::tx_clear_all_selections() {
  trace_op("kiv::tessor::model::ClientData::tx_clear_all_selections");
  if (!_tx_session_guard.start()) {
    return;
  }
  ext_clear_all_selections();
  _tx_session_guard.commit();
}

void ClientData::undo(std::string &label) {
  Root *root = get_ancestor_ptr<Root>();
  if (root == nullptr) {
    return;
  }
  tx_clear_all_selections();
  std::string selection;
  if (root->undo(label, selection) != 0) {
    label = "Cannot Undo";
    return;
  }
  if (!selection.empty()) {
    restore_selections(selection);
  }
}

void ClientData::redo(std::string &label) {
  Root *root = get_ancestor_ptr<Root>();
  if (root == nullptr) {
    return;
  }
  tx_clear_all_selections();
  std::string selection;
  if (root->redo(label, selection) != 0) {
    label = "Cannot Redo";
    return;
  }
  if (!selection.empty()) {
    restore_selections(selection);
  }
}

// Paste -----------------------------------------------------------------------------

namespace {

// The position inside pi's class under the sequencer cursor; 0 when the
// cursor is elsewhere.
double class_position_under_cursor(const ViewSequenceInfo &view, const PatternInstance &pi) {
  const Track *track = view._cursor_track_ref;
  const Track *pi_track = pi.get_ancestor_ptr<Track>();
  const double x = view._cursor_x;
  if (track == nullptr || track != pi_track) {
    return 0.0;
  }
  const double start = pi._position;
  if (x < start || x >= start + static_cast<double>(pi._duration)) {
    return 0.0;
  }
  const double core = pi._core_duration;
  // A core duration of 0 or less would never leave the loop: offset 0.
  if (!(core > 0.0)) {
    return static_cast<double>(pi._class_offset);
  }
  double e = (x - start) + core - static_cast<double>(pi._loop_phase);
  e = std::fmod(e, core);
  if (e < 0.0) {
    e += core;
  }
  return e + static_cast<double>(pi._class_offset);
}

} // namespace

void ClientData::tx_paste(bool linked_flag) {
  trace_op("kiv::tessor::model::ClientData::tx_paste", std::string("linked_flag=") + (linked_flag ? "1" : "0") + " ");
  const kiv::vorl::PasteBoard &board = kiv::vorl::PasteBoard::use_instance();
  if (board.empty()) {
    return;
  }
  if ((*board.begin())->is_of_type<PatternInstance>()) {
    paste_pattern_instances(linked_flag);
    return;
  }
  if (!(*board.begin())->is_of_type<Note>() && !(*board.begin())->is_of_type<AutomationPoint>()) {
    return;
  }
  paste_pattern_events();
}

namespace {

// The target of an automation point's mold: its curve's identifier, scope
// and index as copied; false when the mold carries no curve.
bool curve_of(const kiv::vorl::ObjectMold &mold, std::string &identifier, PluginScope &scope, std::int64_t &index) {
  for (const auto &data : mold.get_data_list()) {
    if (data->is_of_type<AutomationCurve>()) {
      const auto bytes = data->get_value(&AutomationCurve::_dsp_identifier, "_dsp_identifier");
      identifier.assign(bytes.begin(), bytes.end());
      scope = data->get_value(&AutomationCurve::_plugin_scope, "_plugin_scope");
      index = data->get_value(&AutomationCurve::_param_index, "_param_index");
      return true;
    }
  }
  return false;
}

bool is_plain_note(const kiv::vorl::ObjectMold &mold) {
  return &mold.get_cdm() == &kiv::vorl::ClassDescription<NoteKbd>::use();
}

// The four values a plain keyboard note's mold holds (the index whole, not
// cut to the 32 bits of a note's record).
struct NoteValues {
  double _position = 0.0;
  double _duration = 0.0;
  std::int64_t _index = 0;
  double _velocity = 0.0;
};

NoteValues note_values_of(const kiv::vorl::ObjectMold &mold) {
  NoteValues values;
  // One pass over the copied values instead of a look-up per member.
  for (const auto &[path, value] : mold.get_data_list().front()->get_value_map()) {
    if (path == "_position") {
      values._position = value._f64;
    } else if (path == "_duration") {
      values._duration = value._f64;
    } else if (path == "_index") {
      values._index = value._i64;
    } else if (path == "_velocity") {
      values._velocity = value._f64;
    }
  }
  return values;
}

// A keyboard note has no sub-tree: its four copied values make the copy,
// which costs what adding a note costs instead of a replay of the mold.
kiv::vorl::Collection<TemporalEvent>::iterator paste_note(TemporalEventGroup &notes, const NoteValues &values) {
  kiv::vorl::Args none;
  auto it = notes._temporal_event_coll.insert<NoteKbd>(none);
  if (it.is_end()) {
    return it; // no free reference left
  }
  auto &note = static_cast<NoteKbd &>(*it);
  note._position = values._position;
  note._duration = values._duration;
  note._index = values._index;
  note._velocity = values._velocity;
  return it;
}

const char *event_paste_label(std::size_t note_cnt, std::size_t point_cnt) {
  if (note_cnt > 0 && point_cnt > 0) {
    return "Paste Pattern Events";
  }
  if (note_cnt > 0) {
    return note_cnt >= 2 ? "Paste Notes" : "Paste Note";
  }
  if (point_cnt > 0) {
    return point_cnt >= 2 ? "Paste Automation Points" : "Paste Automation Point";
  }
  return "";
}

} // namespace

void ClientData::paste_pattern_events() {
  PatternInstance *pi = get_current_pattern_instance_ptr();
  auto *pattern_class = pi != nullptr ? dynamic_cast<PatternClassKbd *>(static_cast<PatternClass *>(pi->_class_ref))
                                      : nullptr;
  Root *root = get_ancestor_ptr<Root>();
  if (pattern_class == nullptr || root == nullptr) {
    return;
  }
  TemporalEventGroupKbdNote *notes = nullptr;
  for (TemporalEventGroup &group : pattern_class->_temporal_event_group_coll) {
    if (auto *note_group = dynamic_cast<TemporalEventGroupKbdNote *>(&group)) {
      notes = note_group;
      break;
    }
  }
  _tx_session_guard.prepare_record(root->use_scribe());
  if (!_tx_session_guard.start()) {
    return;
  }
  const double offset = class_position_under_cursor(_view_sequence_info, *pi);
  const Plugin *plugin = pattern_class->get_ancestor_ptr<Plugin>();
  const std::string plugin_identifier = plugin != nullptr ? plugin->get_dsp_identifier() : std::string();
  std::vector<TemporalEvent *> pasted;
  std::size_t note_cnt = 0;
  std::size_t point_cnt = 0;
  double smallest = std::numeric_limits<double>::max();
  const kiv::vorl::PasteBoard &board = kiv::vorl::PasteBoard::use_instance();
  // The copies lie scattered in memory: read the plain notes' values in one
  // tight pass first, where the reads overlap, not one by one between the
  // inserts.
  std::vector<NoteValues> note_values;
  if (notes != nullptr) {
    for (const auto &mold_sptr : board) {
      if (is_plain_note(*mold_sptr)) {
        note_values.push_back(note_values_of(*mold_sptr));
      }
    }
  }
  auto next_note_values = note_values.cbegin();
  for (const auto &mold_sptr : board) {
    kiv::vorl::ObjectMold &mold = *mold_sptr;
    kiv::vorl::Collection<TemporalEvent>::iterator it;
    if (is_plain_note(mold) || mold.is_of_type<NoteKbd>()) {
      if (notes == nullptr) {
        continue;
      }
      it = is_plain_note(mold) ? paste_note(*notes, *next_note_values++) : notes->_temporal_event_coll.paste(mold);
      note_cnt += it.is_end() ? 0 : 1;
    } else if (mold.is_of_type<AutomationPoint>()) {
      std::string identifier;
      PluginScope scope = PluginScope_MAIN;
      std::int64_t index = 0;
      // Another processor's parameters mean nothing here.
      if (!curve_of(mold, identifier, scope, index) || identifier != plugin_identifier) {
        continue;
      }
      it = pattern_class->ext_use_automation_curve(scope, index)._temporal_event_coll.paste(mold);
      point_cnt += it.is_end() ? 0 : 1;
    } else {
      continue;
    }
    if (it.is_end()) {
      continue;
    }
    pasted.push_back(&*it);
    smallest = std::min(smallest, static_cast<double>(it->_position));
  }
  if (!pasted.empty() && offset - smallest != 0.0) {
    const double shift = offset - smallest;
    for (TemporalEvent *event : pasted) {
      event->_position = static_cast<double>(event->_position) + shift;
    }
  }
  std::vector<const kiv::vorl::Object *> objects(pasted.begin(), pasted.end());
  _selection_sequence.ext_replace(objects);
  root->set_scribe_metadata(event_paste_label(note_cnt, point_cnt));
  _tx_session_guard.commit();
}

void ClientData::paste_pattern_instances(bool linked_flag) {
  Root *root = get_ancestor_ptr<Root>();
  if (root == nullptr) {
    return;
  }
  _tx_session_guard.prepare_record(root->use_scribe());
  if (!_tx_session_guard.start()) {
    return;
  }
  ext_clear_all_selections();
  std::int64_t nbr = 0;
  root->cache_track_nbr(nbr);
  kiv::vorl::DocumentBase &document = use_document();
  std::list<PatternInstance *> pasted;
  // From the far end, so material copied late in the song lands at the
  // cursor too.
  double smallest_pos = std::numeric_limits<double>::max();
  std::int64_t smallest_track = std::numeric_limits<std::int64_t>::max();
  for (const auto &mold_sptr : kiv::vorl::PasteBoard::use_instance()) {
    kiv::vorl::ObjectMold &mold = *mold_sptr;
    const bool tape_flag = mold.is_of_type<PatternInstanceTape>();
    if (!tape_flag && !mold.is_of_type<PatternInstanceKbd>()) {
      continue;
    }
    Track *track = nullptr;
    try {
      track = document.get_object<Track>(mold.get<Track>().get_ref());
    } catch (const std::exception &) {
      track = nullptr;
    }
    auto *plugin = track != nullptr ? track->get_ancestor_ptr<Plugin>() : nullptr;
    if (plugin == nullptr || tape_flag != (dynamic_cast<Tape *>(plugin) != nullptr)) {
      continue;
    }
    auto it = track->_temporal_event_coll.paste(mold);
    auto *instance = it.is_end() ? nullptr : dynamic_cast<PatternInstance *>(&*it);
    if (instance == nullptr) {
      continue;
    }
    PatternClass *pattern_class = instance->_class_ref;
    if (!linked_flag || pattern_class == nullptr) {
      // The class as it was at copy time, not as it is now.
      auto class_it =
          tape_flag ? dynamic_cast<Tape &>(*plugin).ext_add_pattern_class() : plugin->ext_add_pattern_class();
      if (class_it != plugin->_pattern_class_coll.end()) {
        if (auto *tape_class = dynamic_cast<PatternClassTape *>(&*class_it)) {
          if (const auto *raw_data = mold.get_data<PatternClassTape::RawData>()) {
            tape_class->ext_set(*raw_data, PatternClassTape::MissingSample::skip);
          }
        } else if (auto *kbd_class = dynamic_cast<PatternClassKbd *>(&*class_it)) {
          if (const auto *raw_data = mold.get_data<PatternClassKbd::RawData>()) {
            kbd_class->ext_set(*raw_data);
          }
        }
        instance->_class_ref = &*class_it;
      }
    }
    smallest_pos = std::min(smallest_pos, static_cast<double>(instance->_position));
    smallest_track = std::min(smallest_track, track->get_track_nbr());
    pasted.push_back(instance);
  }
  if (!pasted.empty()) {
    const double dx = static_cast<double>(_view_sequence_info._cursor_x) - smallest_pos;
    const Track *cursor_track = _view_sequence_info._cursor_track_ref;
    const std::int64_t dtrack = cursor_track != nullptr ? cursor_track->get_track_nbr() - smallest_track : 0;
    for (PatternInstance *instance : pasted) {
      instance->_position = static_cast<double>(instance->_position) + dx;
    }
    if (dtrack != 0) {
      ext_move_track(*root, pasted, dtrack);
    }
    for (PatternInstance *instance : pasted) {
      if (Track *track = instance->get_ancestor_ptr<Track>()) {
        track->ext_die_cut(*instance, linked_flag);
      }
    }
  }
  std::vector<const kiv::vorl::Object *> objects(pasted.begin(), pasted.end());
  _selection_sequence.ext_replace(objects);
  root->set_scribe_metadata(pasted.size() > 1 ? "Paste Pattern Instances" : "Paste Pattern Instance");
  _tx_session_guard.commit();
}

void ClientData::copy_selection() {
  Selection *selection = use_focus_selection();
  kiv::vorl::PasteBoard &board = kiv::vorl::PasteBoard::use_instance();
  if (!board.empty()) {
    Selection::cleanup_pasteboard_data();
  }
  board.clear();
  if (selection != nullptr) {
    selection->copy_content();
  }
}

void ClientData::tx_delete_selection() {
  const int region = static_cast<int>(static_cast<FocusRegion>(_focus_region));
  if (region < FocusRegion_SEQUENCE || region > FocusRegion_MIX) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "ClientData::tx_delete_selection %1%", region);
    return;
  }
  Selection *selection = use_focus_selection();
  Root *root = get_ancestor_ptr<Root>();
  if (selection == nullptr || root == nullptr) {
    return;
  }
  trace_op("kiv::tessor::model::Selection::tx_delete_content");
  _tx_session_guard.prepare_record(root->use_scribe());
  if (!_tx_session_guard.start()) {
    return;
  }
  selection->ext_delete_content();
  root->set_scribe_metadata("Delete Selection");
  _tx_session_guard.commit();
}

void ClientData::tx_replicate() { trace_op("kiv::tessor::model::ClientData::tx_replicate"); }

void ClientData::update_selection_plugin_rack_to_match_selection_sequence() {
  const std::vector<kiv::vorl::Object *> selected = _selection_sequence.get_objects();
  if (selected.empty()) {
    kiv::vorl::TxSessionGuard &guard = _selection_plugin_rack.use_session_guard();
    trace_op("kiv::tessor::model::Selection::tx_clear");
    if (guard.start()) {
      _selection_plugin_rack.ext_clear();
      guard.commit();
    }
    return;
  }
  std::vector<const kiv::vorl::Object *> plugins;
  for (kiv::vorl::Object *object : selected) {
    if (auto *plugin = dynamic_cast<Plugin *>(object)) {
      plugins.push_back(plugin);
    } else if (dynamic_cast<PatternInstance *>(object) != nullptr || dynamic_cast<Track *>(object) != nullptr) {
      if (Plugin *owner = object->get_ancestor_ptr<Plugin>()) {
        plugins.push_back(owner);
      }
    }
  }
  if (!plugins.empty()) {
    _selection_plugin_rack.tx_select(plugins, false);
  }
}

} // namespace kiv::tessor::model
