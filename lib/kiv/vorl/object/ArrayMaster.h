#pragma once

#include "kiv/vorl/object/FindMask.h"
#include "kiv/vorl/object/Object.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace kiv::vorl {

class BinaryKey;
class ClassDescriptionMaster;
class DocumentBase;

// The untyped face of every ordered array, for the code that handles arrays
// without knowing their element class (virtual machine, reader, writer,
// walkers). The typed Array<T> implements the operations; the versions here
// are the empty defaults.
class ArrayMaster : public Object {
public:
  explicit ArrayMaster(DocumentBase &document);
  ~ArrayMaster() override;

  ArrayMaster(const ArrayMaster &) = delete;
  ArrayMaster &operator=(const ArrayMaster &) = delete;

  // Number of entries that pass the mask.
  unsigned size(FindMask mask) const { return do_size(mask); }
  // Erases every element of the natural view through the running transaction.
  void clear() { do_clear(); }
  // Erases the current element with that reference through the running transaction.
  void erase(std::int64_t element_ref) { do_erase(element_ref); }
  // Appends a new element of that class; returns its reference.
  std::int64_t push_back(const ClassDescriptionMaster &cdm) { return do_push_back(cdm); }

  // Changes that arrive as instructions: they record nothing and return 0 or
  // an Err_VM_ARRAY_... code (or the object manager's creation error).
  int insert_no_notification(const BinaryKey &key, std::int64_t ref, int class_id, bool tolerant) {
    return do_insert_no_notification(key, ref, class_id, tolerant);
  }
  int erase_no_notification(const BinaryKey &key, std::int64_t ref, bool tolerant) {
    return do_erase_no_notification(key, ref, tolerant);
  }
  // Called on the source array; the destination may be this array.
  int move_no_notification(ArrayMaster *destination, const BinaryKey &destination_key, const BinaryKey &source_key,
                           bool tolerant) {
    return do_move_no_notification(destination, destination_key, source_key, tolerant);
  }

  // Gives every element its position (0xFFFFFFFF when removed); 0 on success.
  int broadcast_order_change() { return do_broadcast_order_change(); }

  // Reference and key of the element at that index of the natural view; 0 and
  // the empty key past the end.
  std::int64_t get_element_ref(unsigned index) const { return do_get_element_ref(index); }
  const BinaryKey &get_element_key(unsigned index) const { return do_get_element_key(index); }
  // Appends the references of the natural view in order, in one pass: a walk
  // that indexed each element would cost a step per element before it.
  void get_element_refs(std::vector<std::int64_t> &ref_arr) const { do_get_element_refs(ref_arr); }
  // The same with each element's key; the keys point into the array and
  // stay valid until it changes.
  void get_element_key_refs(std::vector<std::pair<const BinaryKey *, std::int64_t>> &key_ref_arr) const {
    do_get_element_key_refs(key_ref_arr);
  }
  // Class id that every element has or inherits from.
  int get_element_class_id() const { return do_get_element_class_id(); }

protected:
  // The empty key shared by every array, answered past the end.
  static const BinaryKey &empty_key();

  virtual unsigned do_size(FindMask mask) const;
  virtual void do_clear();
  virtual void do_erase(std::int64_t element_ref);
  virtual std::int64_t do_push_back(const ClassDescriptionMaster &cdm);
  virtual int do_insert_no_notification(const BinaryKey &key, std::int64_t ref, int class_id, bool tolerant);
  virtual int do_erase_no_notification(const BinaryKey &key, std::int64_t ref, bool tolerant);
  virtual int do_move_no_notification(ArrayMaster *destination, const BinaryKey &destination_key,
                                      const BinaryKey &source_key, bool tolerant);
  virtual int do_broadcast_order_change();
  virtual std::int64_t do_get_element_ref(unsigned index) const;
  virtual void do_get_element_refs(std::vector<std::int64_t> &ref_arr) const;
  virtual const BinaryKey &do_get_element_key(unsigned index) const;
  virtual void do_get_element_key_refs(std::vector<std::pair<const BinaryKey *, std::int64_t>> &key_ref_arr) const;
  virtual int do_get_element_class_id() const;
};

} // namespace kiv::vorl
