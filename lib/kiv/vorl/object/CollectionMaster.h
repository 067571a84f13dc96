#pragma once

#include "kiv/vorl/object/FindMask.h"
#include "kiv/vorl/object/Object.h"

#include <cstdint>
#include <vector>

namespace kiv::vorl {

class ClassDescriptionMaster;
class DocumentBase;

// The untyped face of every collection, for the code that handles collections
// without knowing their element class. The typed Collection<T> implements the
// operations; the versions here are the empty defaults.
class CollectionMaster : public Object {
public:
  explicit CollectionMaster(DocumentBase &document);
  ~CollectionMaster() override;

  CollectionMaster(const CollectionMaster &) = delete;
  CollectionMaster &operator=(const CollectionMaster &) = delete;

  // Number of entries that pass the mask.
  unsigned size(FindMask mask) const { return do_size(mask); }
  // Erases every element of the natural view through the running transaction.
  void clear() { do_clear(); }
  // Erases the current element with that reference through the running transaction.
  void erase(std::int64_t element_ref) { do_erase(element_ref); }
  // Appends a new element of that class; returns its reference.
  std::int64_t insert(const ClassDescriptionMaster &cdm) { return do_insert(cdm); }

  // Changes that arrive as instructions: they record nothing and return 0 or
  // an Err_VM_COLLECTION_... code (or the object manager's creation error).
  int insert_no_notification(std::int64_t ref, int class_id, bool tolerant) {
    return do_insert_no_notification(ref, class_id, tolerant);
  }
  int erase_no_notification(std::int64_t ref, bool tolerant) { return do_erase_no_notification(ref, tolerant); }
  // Called on the source collection; the destination may be this collection.
  int move_no_notification(CollectionMaster *destination, Object *element, bool tolerant) {
    return do_move_no_notification(destination, element, tolerant);
  }

  // Sorts the elements and gives each its position (0xFFFFFFFF when removed).
  int broadcast_order_change() { return do_broadcast_order_change(); }

  // Reference of the element at that index of the natural view; 0 past the end.
  std::int64_t get_element_ref(unsigned index) const { return do_get_element_ref(index); }
  // Appends the references of the natural view in order, in one pass: a walk
  // that indexed each element would cost a step per element before it.
  void get_element_refs(std::vector<std::int64_t> &ref_arr) const { do_get_element_refs(ref_arr); }
  // Appends the references of the current elements in ascending order (the
  // natural view outside the post phase, sorted) without walking the entries.
  void get_cur_refs_ascending(std::vector<std::int64_t> &ref_arr) const { do_get_cur_refs_ascending(ref_arr); }
  // Class id that every element has or inherits from.
  int get_element_class_id() const { return do_get_element_class_id(); }

protected:
  virtual unsigned do_size(FindMask mask) const;
  virtual void do_clear();
  virtual void do_erase(std::int64_t element_ref);
  virtual std::int64_t do_insert(const ClassDescriptionMaster &cdm);
  virtual int do_insert_no_notification(std::int64_t ref, int class_id, bool tolerant);
  virtual int do_erase_no_notification(std::int64_t ref, bool tolerant);
  virtual int do_move_no_notification(CollectionMaster *destination, Object *element, bool tolerant);
  virtual int do_broadcast_order_change();
  virtual std::int64_t do_get_element_ref(unsigned index) const;
  virtual void do_get_element_refs(std::vector<std::int64_t> &ref_arr) const;
  virtual void do_get_cur_refs_ascending(std::vector<std::int64_t> &ref_arr) const;
  virtual int do_get_element_class_id() const;
};

} // namespace kiv::vorl
