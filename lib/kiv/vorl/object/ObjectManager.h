#pragma once

#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/DocumentBase.h"
#include "kiv/vorl/object/RefTable.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

namespace kiv::vorl {

class Args;
class DocumentBase;
class Object;

// Owns the identity of every object of one document: plans and hands out
// references, maps references to objects, creates objects through their
// class descriptions, and keeps removed sub-trees in a recycle bin until the
// post phase ends, so that observers still see them and a removal rolled
// back in the same change finds the very same objects again.
// Used on the document's thread only.
class ObjectManager {
public:
  enum ObjectState {
    ObjectState_RESIDENT = 0, // in the document
    ObjectState_RECYCLED = 1, // in a sub-tree of the recycle bin
  };

  struct RefInfo {
    std::int64_t _ref = 0;
    std::int64_t _parent_ref = 0; // 0 for none
    const ClassDescriptionMaster *_cdm_ptr = nullptr;
  };

  struct ObjectInfo {
    Object *_object_ptr = nullptr;
    ObjectState _state = ObjectState_RESIDENT;
    std::uint32_t _align = 0;
    void *_mem = nullptr; // the allocation, for objects the manager allocated (not members)
  };

  using RefObjectInfoMap = RefTable<ObjectInfo>;

  // Every registered object in ascending reference order, recycled included.
  // Creating or destroying an object invalidates it.
  class iterator {
  public:
    explicit iterator(RefObjectInfoMap::const_iterator it) : _it(it) {}
    virtual ~iterator() = default;
    std::int64_t get_ref() const { return _it.ref(); }
    Object *get_object_ptr() const { return _it.value()._object_ptr; }
    ObjectState get_state() const { return _it.value()._state; }
    iterator &operator++() {
      ++_it;
      return *this;
    }
    bool operator!=(const iterator &other) const { return _it != other._it; }

  private:
    RefObjectInfoMap::const_iterator _it;
  };

  ObjectManager(DocumentBase &document, int user_id, int thread_id);
  // Destroys what is left in the recycle bin; resident objects are the
  // document's to release first (release_root and a post phase).
  virtual ~ObjectManager();
  ObjectManager(const ObjectManager &) = delete;
  ObjectManager &operator=(const ObjectManager &) = delete;

  // The reference the next object created for the local user receives.
  std::int64_t get_planned_ref() const { return _cur_object_ref; }
  // The planned reference when an object of cdm fits there: free and its
  // run inside this user's and thread's range. Otherwise the counter moves
  // past the references taken (a forged element, a stored document) to the
  // next run that fits; 0 (logged) when the range has none left.
  std::int64_t plan_free_ref(const ClassDescriptionMaster &cdm) {
    const std::int64_t ref = _cur_object_ref;
    if (cdm.get_nbr_ref() <= _range_end - ref && _ref_object_info_map.find(ref) == nullptr) [[likely]] {
      return ref;
    }
    return skip_taken_refs(cdm);
  }
  Object *get_root() const { return _root_ptr; }
  bool is_recycle_bin_empty() const { return _recycle_bin.empty(); }
  iterator begin() const { return iterator(_ref_object_info_map.begin()); }
  iterator end() const { return iterator(_ref_object_info_map.end()); }

  // Null for 0 and unknown references; a recycled object only in post.
  Object *get_object(std::int64_t ref) const {
    const ObjectInfo *info_ptr = ref != 0 ? _ref_object_info_map.find(ref) : nullptr;
    if (info_ptr == nullptr || (info_ptr->_state == ObjectState_RECYCLED && !_document.is_in_post())) {
      return nullptr;
    }
    return info_ptr->_object_ptr;
  }

  // 0 when an object of that class may be created under ref (every planned
  // reference non-zero and free or recycled, every class id above 0), else
  // Err_VM_BAD_ACCESS, Err_VM_REF_EXISTS or Err_VM_BAD_TYPE. The flag does
  // not change the result.
  int check_creation(const ClassDescriptionMaster &cdm, std::int64_t ref, bool flag) const;

  // Creates the object under ref below parent_ptr, or takes back the
  // recycled object of that reference (re-parented if needed) with the
  // values it had. Callers check_creation first; null on failure.
  Object *create(const ClassDescriptionMaster &cdm, Object *parent_ptr, std::int64_t ref);
  // The same, passing args to the class's construction-argument chain.
  Object *create(const ClassDescriptionMaster &cdm, Object *parent_ptr, std::int64_t ref, Args &args);
  // Creates under a reference plan_free_ref just gave, which is known free
  // (no second look-up); args_ptr may be null.
  Object *create_planned(const ClassDescriptionMaster &cdm, Object *parent_ptr, std::int64_t ref, Args *args_ptr);

  // Creates the root under reference 1 and inits it with all its members.
  Object *create_root(const ClassDescriptionMaster &cdm);
  // With the registry's root class; null (logged) when there is none.
  Object *create_root();
  template <class T>
  T *create_root() {
    return dynamic_cast<T *>(create_root(ClassDescription<T>::use()));
  }
  // Empties and restores the whole tree and recycles the root; the next
  // empty_recycle_bin destroys it.
  void release_root();

  // Called by every Object constructor: the reference planned for it, with
  // its parent and class description.
  std::int64_t assign_ref(Object *&parent_ptr, const ClassDescriptionMaster *&cdm_ptr, Object &object);
  // Called by every Object destructor.
  void unassign_ref(std::int64_t ref);
  // Objects destroyed so far by every manager of the process (any thread):
  // while it has not moved, no object anywhere has gone, so a cache of
  // object pointers taken earlier on this thread is still good.
  static std::uint64_t get_destroy_count() { return s_destroy_count.load(std::memory_order_relaxed); }

  // Walks over the sub-tree at ref, containers' elements included where
  // said. Each object's init, members before their owner:
  void init_tree(std::int64_t ref);
  // each object's restore, in the reverse of that order:
  void restore_tree(std::int64_t ref);
  // each object's backup, owners first, elements entered:
  void backup_tree(std::int64_t ref);
  // every container emptied and every member reset through the running
  // transaction (elements entered, last first), then restore_tree.
  void dismantle_tree(std::int64_t ref);

  // True when no container of the sub-tree holds an element in its natural view.
  bool can_recycle(Object *object_ptr);
  // Marks the object's range recycled and puts it into the bin.
  void recycle(Object *object_ptr);
  // Destroys every recycled sub-tree.
  void empty_recycle_bin();

  void trace() const;
  void trace_recycle_bin() const;

private:
  // Plans the references of cdm from ref, depth first, for assign_ref.
  void clear_ref_info_pool() {
    _ref_info_pool.clear();
    _ref_info_next = 0;
  }
  void make_ref_info_pool(const ClassDescriptionMaster &cdm, std::int64_t ref, const Object *parent_ptr);
  std::int64_t plan(const ClassDescriptionMaster &cdm, std::int64_t ref, std::int64_t parent_ref);
  Object *construct(const ClassDescriptionMaster &cdm, Args *args_ptr);
  Object *take_back(Object *object_ptr, Object *parent_ptr);
  std::int64_t skip_taken_refs(const ClassDescriptionMaster &cdm);
  void destroy(Object *object_ptr);

  DocumentBase &_document;
  const int _user_id;
  const int _thread_id;
  std::int64_t _cur_object_ref;
  // One past the last reference of this user's and thread's range.
  const std::int64_t _range_end;
  bool _in_create_flag = false;
  // Planned references, handed out from _ref_info_next on.
  std::vector<RefInfo> _ref_info_pool;
  std::size_t _ref_info_next = 0;
  RefObjectInfoMap _ref_object_info_map;
  static std::atomic<std::uint64_t> s_destroy_count;
  std::list<Object *> _recycle_bin; // in the order of recycling, which is the order of destruction
  // Where each object of the bin sits in it: a large erase or its undo stays linear.
  std::unordered_map<const Object *, std::list<Object *>::iterator> _recycle_bin_index;
  Object *_root_ptr = nullptr;
};

} // namespace kiv::vorl
