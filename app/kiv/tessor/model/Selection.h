#pragma once

#include "kiv/tessor/model/ObjectRef.h"
#include "kiv/vorl/collab/TxSessionGuard.h"
#include "kiv/vorl/object/Collection.h"
#include "kiv/vorl/object/Object.h"

#include <cstdint>
#include <set>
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
  explicit Selection(kiv::vorl::DocumentBase &document);
  Selection(const Selection &) = delete;
  Selection &operator=(const Selection &) = delete;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  // Some element the mask admits resolves to exactly object; elements that
  // resolve to nothing are passed over.
  bool contains(const kiv::vorl::Object &object, kiv::vorl::FindMask mask = kiv::vorl::FindMask_NATURAL) const;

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
  void insert(const kiv::vorl::Object &object);

  kiv::vorl::TxSessionGuard _tx_session_guard;
};

} // namespace kiv::tessor::model
