#pragma once

#include "kiv/mem/SharedPtr.h"
#include "kiv/vorl/object/IdPtrMapSmall.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kiv::vorl {

class Args;
class ClassDescriptionMaster;
class DocumentBase;
class ObjectManager;
class ObjectMold;

// Base of every object of the shared document: schema objects, their typed
// members and the containers. An object and its members take a run of
// successive 64-bit references; the object manager creates objects through
// their class descriptions, and every constructor asks it for its identity.
//
// Besides identity and place (parent, position), an object carries the marks
// of one change: added, removed, moved, and how many changes and conflicts
// happened on it (inner) and below it (total). Observers read them in the
// post phase; synchronize clears them. Used on the document's thread only.
class Object {
public:
  // Position of an object that has none: new objects, erased elements and
  // the members of a schema object.
  static constexpr std::uint32_t NO_ORDER = 0xFFFFFFFFu;

  struct ParentOrder {
    Object *_parent_ptr = nullptr;
    std::uint32_t _order = NO_ORDER;
  };

  // Only the class description calls it, while the object manager creates.
  explicit Object(DocumentBase &document);
  virtual ~Object();

  Object(const Object &) = delete;
  Object &operator=(const Object &) = delete;

  // Construction arguments. A class that takes some declares its own
  // `void ctor(Args &)`, which hides this one; the class description runs
  // the chain from the topmost base down, each class popping its own values.
  void ctor(Args &) {}

  // Base: nothing. Typed members reset themselves to their default through
  // the running transaction.
  void backup() { do_backup(); }
  // Makes the current state the old state and clears every mark below.
  void synchronize() { do_synchronize(); }
  void check_synchronized() const { do_check_synchronized(); }
  void check_inner_invalidation_cnt(std::uint32_t cnt) const { do_check_inner_invalidation_cnt(cnt); }
  // Three lines at level 4: reference, class name, inited change.
  void trace() const { do_trace(); }
  // Called before observers hear of a change, for registered invalid objects.
  void pre_sync() { do_pre_sync(); }
  // Called at the end of synchronize.
  void post_sync() { do_post_sync(); }

  // Signals addressed to this object: to every replica of the client master
  // (the sender's included), or to the server only; data may be null for no
  // payload. False, with the log "document_ptr is null!", on a document
  // that is no client.
  bool send_signal(std::uint32_t type, const kiv::mem::SharedPtr<std::vector<std::uint8_t>> &data_sptr) const;
  bool send_signal_server(std::uint32_t type, const kiv::mem::SharedPtr<std::vector<std::uint8_t>> &data_sptr) const;
  // From the server's document to one client; logs "Object::send_signal_client
  // failed" on any other document.
  void send_signal_client(const std::string &client, std::uint32_t type, const std::uint8_t *data_ptr,
                          std::uint32_t size) const;

  // Identity and place.
  std::int64_t get_ref() const { return _ref; }
  const ClassDescriptionMaster *get_cdm() const { return _cdm_ptr; }
  DocumentBase &use_document() const { return _document; }
  int get_user_id() const;
  bool is_self_created() const;

  Object *get_parent_ptr() { return _parent_order._parent_ptr; }
  const Object *get_parent_ptr() const { return _parent_order._parent_ptr; }
  Object *get_old_parent_ptr() { return _old_parent_order._parent_ptr; }
  const Object *get_old_parent_ptr() const { return _old_parent_order._parent_ptr; }
  std::uint32_t get_order() const { return _parent_order._order; }
  std::uint32_t get_old_order() const { return _old_parent_order._order; }

  // The parent as a T; raises when there is none or it is not a T.
  template <class T>
  T &get_parent() const {
    T *ptr = dynamic_cast<T *>(_parent_order._parent_ptr);
    if (ptr == nullptr) {
      throw std::runtime_error("kiv::vorl::Object::get_parent(): Parent is not of the requested class.");
    }
    return *ptr;
  }
  // The first of the object itself and its ancestors that is a T, or null.
  template <class T>
  T *get_ancestor_ptr() const {
    for (Object *obj = const_cast<Object *>(this); obj != nullptr; obj = obj->_parent_order._parent_ptr) {
      if (T *ptr = dynamic_cast<T *>(obj)) {
        return ptr;
      }
    }
    return nullptr;
  }
  template <class T>
  T &get_ancestor() const {
    T *ptr = get_ancestor_ptr<T>();
    if (ptr == nullptr) {
      throw std::runtime_error("kiv::vorl::Object::get_ancestor(): No ancestor of the requested class.");
    }
    return *ptr;
  }
  // The ancestor level parents up, as a T; null when it is not a T or when
  // the tree is not that deep.
  template <class T>
  T *get_ancestor_level_ptr(int level) const {
    Object *obj = const_cast<Object *>(this);
    for (int i = 0; i < level && obj != nullptr; ++i) {
      obj = obj->_parent_order._parent_ptr;
    }
    return dynamic_cast<T *>(obj);
  }
  template <class T>
  T &get_ancestor_level(int level) const {
    T *ptr = get_ancestor_level_ptr<T>(level);
    if (ptr == nullptr) {
      throw std::runtime_error("kiv::vorl::Object::get_ancestor_level(): No ancestor of the requested class.");
    }
    return *ptr;
  }

  // Pointers that observers attach, one per type; never owned.
  template <class T>
  T *get_data() const {
    return _id_ptr_map.get<T>();
  }
  template <class T>
  void reset_data(T *ptr) {
    _id_ptr_map.set<T>(ptr);
  }

  // State of the change being observed.
  bool is_inited() const { return _inited_flag; }
  bool was_inited() const { return !_old_inited_flag && _inited_flag; }
  bool was_restored() const { return _old_inited_flag && !_inited_flag; }
  bool did_parent_change() const { return _old_parent_order._parent_ptr != _parent_order._parent_ptr; }
  bool did_order_change() const {
    return did_parent_change() || _old_parent_order._order != _parent_order._order;
  }
  bool is_invalid() const { return _total_invalid_cnt != 0 || _total_conflict_cnt != 0; }
  bool has_conflict() const { return _total_conflict_cnt != 0; }

  std::uint32_t get_inner_invalid_cnt() const { return _inner_invalid_cnt; }
  std::uint32_t get_total_invalid_cnt() const { return _total_invalid_cnt; }
  std::uint32_t get_inner_conflict_cnt() const { return _inner_conflict_cnt; }
  std::uint32_t get_total_conflict_cnt() const { return _total_conflict_cnt; }

  // Change bookkeeping, called by members, containers and the virtual
  // machine. init only on an object that is not inited, restore only on one
  // that is; each counts the step away from (or back to) the old state.
  void init();
  void restore();
  // Stores the position; a move away counts one change, a move back takes it off.
  void change_order(std::uint32_t order);
  // Moves the object with every mark inside it under new_parent (both the
  // current and the new parent are set); the position is not touched.
  void change_parent(Object *new_parent_ptr);
  void set_conflict() { conflict(); }

  // One change mark on the object (inner and total) and on every ancestor
  // (total); validate takes exactly that mark off again. Members call them
  // when their value leaves or regains its old value.
  void invalidate();
  void validate();

  // Removes the object from the array or collection that holds it, as a
  // change of the running transaction; nothing under another parent.
  void erase_from_parent();

  // Registers the object so that its pre_sync runs before observers hear of
  // a change in which it is invalid.
  void require_sync_operations();

  // For diagnostics: "<root>", or the 16-digit reference, ": " and the place
  // in the parent.
  std::string who() const;

  // Appends a mold of the object and its sub-tree to the process's paste
  // board and returns it.
  ObjectMold &copy() const;

protected:
  ObjectManager &use_object_manager() const;

  void conflict();
  void propagate_invalidate(std::uint32_t cnt);
  void propagate_validate(std::uint32_t cnt);
  void propagate_conflict(std::uint32_t cnt);
  void propagate_resolve(std::uint32_t cnt);

  virtual void do_backup() {}
  // Typed members make their value the old value, then call this.
  virtual void do_synchronize();
  virtual void do_check_synchronized() const;
  virtual void do_check_inner_invalidation_cnt(std::uint32_t) const {}
  virtual void do_trace() const;
  virtual void do_pre_sync() {}
  virtual void do_post_sync() {}
  // Called on the parent when child goes from no marks to some, so that a
  // container can synchronise only the children that changed.
  virtual void do_child_marked(Object &child) { static_cast<void>(child); }

private:
  // Tells the parent when the object has just become marked.
  void tell_parent_if_marked(bool was_clean) {
    if (was_clean && _parent_order._parent_ptr != nullptr && is_invalid()) {
      _parent_order._parent_ptr->do_child_marked(*this);
    }
  }

  DocumentBase &_document;
  std::int64_t _ref = 0;
  const ClassDescriptionMaster *_cdm_ptr = nullptr;
  ParentOrder _old_parent_order;
  ParentOrder _parent_order;
  bool _old_inited_flag = false;
  bool _inited_flag = false;
  std::uint32_t _inner_invalid_cnt = 0;
  std::uint32_t _total_invalid_cnt = 0;
  std::uint32_t _inner_conflict_cnt = 0;
  std::uint32_t _total_conflict_cnt = 0;
  IdPtrMapSmall _id_ptr_map;
};

} // namespace kiv::vorl
