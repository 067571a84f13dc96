#pragma once

#include "kiv/tessor/model/ObjectRef.h"
#include "kiv/vorl/collab/TxSessionGuard.h"
#include "kiv/vorl/object/Collection.h"
#include "kiv/vorl/object/Object.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <unordered_map>
#include <vector>

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// A set of references to objects of the document; each user holds three
// in the client data.
class Selection : public kiv::vorl::Object {
public:
  enum Signal : int {
    Signal_START = 0,
    Signal_END = 1,
    Signal_CHANGE = 2,
  };

  explicit Selection(kiv::vorl::DocumentBase &document);
  Selection(const Selection &) = delete;
  Selection &operator=(const Selection &) = delete;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  // Some element the mask admits resolves to exactly object; elements that
  // resolve to nothing are passed over.
  bool contains(const kiv::vorl::Object &object, kiv::vorl::FindMask mask = kiv::vorl::FindMask_NATURAL) const;
  // The first element the mask admits that resolves to exactly object, or
  // the end.
  kiv::vorl::Collection<ObjectRef>::iterator find(const kiv::vorl::Object &object,
                                                  kiv::vorl::FindMask mask = kiv::vorl::FindMask_NATURAL);
  kiv::vorl::Collection<ObjectRef>::const_iterator
  find(const kiv::vorl::Object &object, kiv::vorl::FindMask mask = kiv::vorl::FindMask_NATURAL) const;
  kiv::vorl::Collection<ObjectRef> &use() { return _coll; }

  // Whether an object of T (PatternInstance, Signature, Tempo, Sticky, Note,
  // NoteKbd, MidiEvent, AutomationPoint, Track, Rack, Plugin,
  // ConnectionRack) is selected, as of the last synchronisation: inside a
  // transaction, what it inserted is not counted yet.
  template <class T> bool contains() const;
  // Whether an object of T may join: into an empty selection always, else
  // when its co-selection group is selected (as contains counts).
  template <class T> bool accepts() const;
  // The smallest position among the selected events, pattern instances and
  // other timed objects; 2e34 (as a float) when there is none.
  double get_position_min() const;

  // Selects obj (a plain click on a selected object keeps the others), or
  // toggles it (the selection is emptied first when it does not accept obj),
  // in the selection's own session, never an undo step; nothing when a
  // session is open.
  void tx_select(const kiv::vorl::Object &object, bool toggle_flag);
  // Empties the selection in its own session (no undo step).
  void tx_clear();
  // ext_replace in its own session (no undo step).
  void tx_replace(const kiv::vorl::Object &object);
  // Inside an open transaction: each plug-in owning selected events makes
  // the first selected note or MIDI event, else the first selected
  // automation point, the local user's current event.
  void ext_propagate_selection_change();

  // The bracket of an edit gesture, carrying the pattern class the session
  // edits (0 when none) as 8 big-endian bytes.
  void signal_start() const;
  void signal_end() const;
  std::int64_t get_pattern_class_ref() const { return _pattern_class_ref; }
  void set_pattern_class_ref(std::int64_t ref) { _pattern_class_ref = ref; }

  // Inside a session: object becomes the only selected one.
  void ext_replace(const kiv::vorl::Object &object);
  void ext_clear() { _coll.clear(); }

  // Whether obj may join what is selected: always into an empty selection,
  // else only when an object of its co-selection group (events, timeline
  // objects, tracks, racks, plug-ins, cables; by exact class) is selected.
  bool accepts(const kiv::vorl::Object &object) const;
  // Whether a and b may be selected together.
  static bool match(const kiv::vorl::Object &a, const kiv::vorl::Object &b);
  // Inside a session: toggling, when every object is accepted, flips each
  // object of the range in or out; else the selection becomes the range,
  // kept to the group of its first object. Each object once.
  void ext_select(const std::vector<const kiv::vorl::Object *> &objects, bool toggle_flag);
  // ext_select in the selection's own session, never an undo step; nothing
  // when a session is open.
  void tx_select(const std::vector<const kiv::vorl::Object *> &objects, bool toggle_flag);
  kiv::vorl::TxSessionGuard &use_session_guard() { return _tx_session_guard; }
  // Inside a session: exactly these objects, each once, in this order.
  void ext_replace(const std::vector<const kiv::vorl::Object *> &objects);
  // The selected objects that still exist, in selection order.
  std::vector<kiv::vorl::Object *> get_objects() const;
  // Puts a mold of each selected object on the process's paste board (the
  // caller cleared it); a pattern instance's mold gets a snapshot of its
  // class, so a paste plays what was copied whatever became of the class.
  void copy_content() const;
  // Frees the class snapshots copy_content attached to the paste board's
  // molds; before the board is cleared (the molds do not own them).
  static void cleanup_pasteboard_data();
  // Inside an open transaction: erases the selected objects from the
  // document (one inside another goes with it).
  void ext_delete_content();

  // The references of the selected objects that still exist.
  std::set<std::int64_t> get_object_ref_set() const;
  // The same, ascending, each once.
  std::vector<std::int64_t> get_object_ref_list() const;

  kiv::vorl::Collection<ObjectRef> _coll;

private:
  // The counted kinds; the groups of co-selection gather them.
  enum Kind : int {
    Kind_NOTE_KBD,
    Kind_MIDI_EVENT,
    Kind_NOTE_TAPE,
    Kind_AUTOMATION_POINT,
    Kind_PATTERN_INSTANCE,
    Kind_STICKY,
    Kind_TEMPO,
    Kind_SIGNATURE,
    Kind_TRACK,
    Kind_RACK,
    Kind_PLUGIN,
    Kind_CNX_RACK,
    Kind_COUNT,
    Kind_NONE = Kind_COUNT,
  };
  // The co-selection groups; objects of other classes are never selected
  // with anything.
  enum class Group { NONE, EVENTS, TIMELINE, TRACKS, RACKS, PLUGINS, CABLES };
  static Kind kind_of(const kiv::vorl::Object &object);
  static Group group_of(Kind kind);
  bool counts_any(std::initializer_list<Kind> kinds) const;
  bool accepts_kind(Kind kind) const;
  bool accepts_kind(Kind kind, bool empty_flag) const;

  void insert(const kiv::vorl::Object &object);
  void send(Signal signal) const;
  // Counts the elements the change added and removed.
  void do_pre_sync() override;

  kiv::vorl::TxSessionGuard _tx_session_guard;
  std::array<std::uint32_t, Kind_COUNT> _cnt{};
  // What each counted element was counted as, by element reference: an
  // element removed with the object it named still uncounts.
  std::unordered_map<std::int64_t, Kind> _counted_kind;
  bool _velocity_need_update_flag = false;
  std::int64_t _pattern_class_ref = 0;
};

} // namespace kiv::tessor::model
