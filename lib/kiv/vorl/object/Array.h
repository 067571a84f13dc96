#pragma once

#include "kiv/odbg/Log.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ArrayIteratorBase.h"
#include "kiv/vorl/object/ArrayMaster.h"
#include "kiv/vorl/object/BinaryKey.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/DocumentBase.h"
#include "kiv/vorl/object/Err.h"
#include "kiv/vorl/tx/MachineCode.h"
#include "kiv/vorl/object/ObjectManager.h"
#include "kiv/vorl/object/ObjectMold.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <stdexcept>
#include <utility>

namespace kiv::vorl {

// The ordered container member: child objects of class T (or derived), each
// filed under a BinaryKey; key order is array order. Every edit records one
// array instruction in the running transaction and changes the replica at
// once; instructions from elsewhere arrive through the _no_notification
// operations. Between two synchronisations each entry remembers how it
// changed, so that observers can see the current content, the old one or
// both. Used on the document's thread only. The object manager owns the
// elements; the array owns its entries.
template <class T> class Array : public ArrayMaster {
public:
  enum State : int {
    State_RESIDENT = 0, // was here and still is
    State_ADDED = 1,    // arrived here in the running change
    State_REMOVED = 2,  // was here and was erased
    State_MOVED = 3,    // was here and was moved to another key
  };

  struct ObjectPtrState {
    Object *_object_ptr = nullptr;
    State _state = State_ADDED;

    bool is_added() const { return _state == State_ADDED; }
    bool is_resident() const { return _state == State_RESIDENT; }
    bool is_gone() const { return _state == State_REMOVED || _state == State_MOVED; }
  };

  using KeyPtrMap = std::map<BinaryKey, ObjectPtrState>;
  using iterator = ArrayIteratorBase<T, typename KeyPtrMap::iterator>;
  using const_iterator = ArrayIteratorBase<const T, typename KeyPtrMap::const_iterator>;
  using reverse_iterator = ArrayIteratorBase<T, typename KeyPtrMap::reverse_iterator>;
  using const_reverse_iterator = ArrayIteratorBase<const T, typename KeyPtrMap::const_reverse_iterator>;
  // Pairs (copied reference, new reference) that a paste fills.
  using TranslationList = ObjectMold::TranslationList;

  explicit Array(DocumentBase &document) : ArrayMaster(document) {}
  // Frees the entries, not the elements.
  ~Array() override = default;

  // Views -------------------------------------------------------------------

  iterator begin(FindMask mask = FindMask_NATURAL) { return make_begin<iterator>(_key_ptr_map, mask); }
  const_iterator begin(FindMask mask = FindMask_NATURAL) const {
    return make_begin<const_iterator>(_key_ptr_map, mask);
  }
  iterator end(FindMask mask = FindMask_NATURAL) {
    return iterator(_key_ptr_map.end(), _key_ptr_map.end(), mask, in_post());
  }
  const_iterator end(FindMask mask = FindMask_NATURAL) const {
    return const_iterator(_key_ptr_map.end(), _key_ptr_map.end(), mask, in_post());
  }
  reverse_iterator rbegin(FindMask mask = FindMask_NATURAL) { return make_rbegin<reverse_iterator>(_key_ptr_map, mask); }
  const_reverse_iterator rbegin(FindMask mask = FindMask_NATURAL) const {
    return make_rbegin<const_reverse_iterator>(_key_ptr_map, mask);
  }
  reverse_iterator rend(FindMask mask = FindMask_NATURAL) {
    return reverse_iterator(_key_ptr_map.rend(), _key_ptr_map.rend(), mask, in_post());
  }
  const_reverse_iterator rend(FindMask mask = FindMask_NATURAL) const {
    return const_reverse_iterator(_key_ptr_map.rend(), _key_ptr_map.rend(), mask, in_post());
  }

  iterator find(const T &element, FindMask mask = FindMask_NATURAL) {
    return find_if_impl<iterator>(*this, mask, [&element](const T &e) { return &e == &element; });
  }
  const_iterator find(const T &element, FindMask mask = FindMask_NATURAL) const {
    return find_if_impl<const_iterator>(*this, mask, [&element](const T &e) { return &e == &element; });
  }
  template <class Predicate> iterator find(const Predicate &pred, FindMask mask = FindMask_NATURAL) {
    return find_if_impl<iterator>(*this, mask, pred);
  }
  template <class Predicate> const_iterator find(const Predicate &pred, FindMask mask = FindMask_NATURAL) const {
    return find_if_impl<const_iterator>(*this, mask, pred);
  }

  using ArrayMaster::size;
  unsigned size() const { return size(FindMask_NATURAL); }
  bool empty(FindMask mask = FindMask_NATURAL) const { return size(mask) == 0; }

  // The array must hold a matching entry.
  T &front(FindMask mask = FindMask_NATURAL) { return *checked(begin(mask), end(mask), "front"); }
  const T &front(FindMask mask = FindMask_NATURAL) const { return *checked(begin(mask), end(mask), "front"); }
  T &back(FindMask mask = FindMask_NATURAL) { return *checked(rbegin(mask), rend(mask), "back"); }
  const T &back(FindMask mask = FindMask_NATURAL) const { return *checked(rbegin(mask), rend(mask), "back"); }

  // Element at that position of the natural view (index < size()).
  T &operator[](unsigned index) { return *checked(nth(index), end(), "operator[]"); }
  const T &operator[](unsigned index) const { return *checked(nth(index), end(), "operator[]"); }

  bool did_value_change() const { return !_old_cur_equal_flag; }
  bool did_child_order_change() const { return _child_order_changed_flag; }

  // Editing (recorded in the running transaction) ---------------------------

  // New element of the class cdm describes (T or derived) just before
  // position; returns its reference, 0 (logged, nothing recorded) when this
  // user has no free reference left.
  std::int64_t insert(iterator position, const ClassDescriptionMaster &cdm) {
    auto it = insert_impl(position, cdm, nullptr);
    return it != _key_ptr_map.end() ? it->second._object_ptr->get_ref() : 0;
  }

  // New element of class U with construction arguments just before
  // position; the end when no reference is free.
  template <class U = T> iterator insert(iterator position, Args &args) {
    static_assert(std::is_base_of_v<T, U>, "element class must derive from the array's");
    auto it = insert_impl(position, ClassDescription<U>::use(), &args);
    return make_cur(it);
  }

  // Inserts an element of the mold's class and fills it from the mold;
  // translations gets (copied ref, new ref) pairs. The end when the new
  // element cannot be found.
  iterator paste(iterator position, ObjectMold &mold, TranslationList &translations) {
    auto it = insert_impl(position, mold.get_cdm(), nullptr);
    if (it == _key_ptr_map.end()) {
      return end(FindMask_CUR);
    }
    const std::int64_t ref = it->second._object_ptr->get_ref();
    mold.execute(use_document(), ref, translations);
    for (auto jt = _key_ptr_map.begin(); jt != _key_ptr_map.end(); ++jt) {
      if (!jt->second.is_gone() && jt->second._object_ptr->get_ref() == ref) {
        return make_cur(jt);
      }
    }
    return end(FindMask_CUR);
  }

  using ArrayMaster::erase;
  // Erases that element and everything below it.
  void erase(iterator position) { erase_entry(position._it); }
  // Erases from first up to last (not included), stepping with first's flags.
  void erase(iterator first, iterator last) {
    while (first != last && !first.is_end()) {
      auto cur = first;
      ++first;
      erase_entry(cur._it);
    }
  }

  // Moves the element at source to just before position in this array.
  iterator move(iterator source, iterator position) { return move(*this, source, position); }
  // Moves the element at source of from to just before position in this array.
  iterator move(Array &from, iterator source, iterator position) {
    if (&from == this) {
      if (source == position) {
        return source;
      }
      auto next = source;
      ++next;
      if (next == position) {
        return source;
      }
    }
    Object *element = source._it->second._object_ptr;
    const BinaryKey src_key = source._it->first;
    BinaryKey key = compute_key(position);
    MachineCode::build_array_move(use_document().use_transaction(), from.get_ref(), src_key, get_ref(), key);

    from.leave_entry(source._it, State_MOVED);
    if (&from != this) {
      from.array_changed();
      element->change_order(NO_ORDER);
    }
    auto it = _key_ptr_map.emplace(key, ObjectPtrState{element, State_ADDED}).first;
    ++_unsettled_count;
    changed_invalidate();
    if (&from != this) {
      element->change_parent(this);
      use_document().notify_order_changed(from);
    }
    use_document().notify_order_changed(*this);
    return make_cur(it);
  }

  // Document cycle ------------------------------------------------------------

  // Described by the master class: every Array<T> is one basic type.
  using CdmClass = ArrayMaster;

protected:
  void do_synchronize() override {
    for (auto it = _key_ptr_map.begin(); it != _key_ptr_map.end();) {
      if (it->second.is_gone()) {
        // Removed elements may be destroyed already: do not touch them.
        it = _key_ptr_map.erase(it);
        continue;
      }
      if (it->second._object_ptr->is_invalid()) {
        it->second._object_ptr->synchronize();
      }
      it->second._state = State_RESIDENT;
      ++it;
    }
    _unsettled_count = 0;
    _old_cur_equal_flag = true;
    _child_order_changed_flag = false;
    ArrayMaster::do_synchronize();
  }

  void do_check_synchronized() const override {
    for (const auto &entry : _key_ptr_map) {
      entry.second._object_ptr->check_synchronized();
    }
    ArrayMaster::do_check_synchronized();
  }

  unsigned do_size(FindMask mask) const override {
    unsigned n = 0;
    for (auto it = begin(mask), e = end(mask); it != e; ++it) {
      ++n;
    }
    return n;
  }

  void do_clear() override {
    for (auto it = begin(FindMask_NATURAL); !it.is_end();) {
      auto cur = it;
      ++it;
      // A post-phase view also yields gone entries: only current ones are erased.
      if (!cur._it->second.is_gone()) {
        erase_entry(cur._it);
      }
    }
  }

  // Takes the current entry of that element, never a stale moved or removed one.
  void do_erase(std::int64_t element_ref) override {
    for (auto it = _key_ptr_map.begin(); it != _key_ptr_map.end(); ++it) {
      if (!it->second.is_gone() && it->second._object_ptr->get_ref() == element_ref) {
        erase_entry(it);
        return;
      }
    }
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "Array::erase(): No current element %1m16rw0X%.", element_ref);
  }

  std::int64_t do_push_back(const ClassDescriptionMaster &cdm) override {
    auto it = insert_impl(end(FindMask_NATURAL), cdm, nullptr);
    return it != _key_ptr_map.end() ? it->second._object_ptr->get_ref() : 0;
  }

  int do_insert_no_notification(const BinaryKey &key, std::int64_t ref, int class_id, bool tolerant) override {
    auto found = _key_ptr_map.find(key);
    if (found != _key_ptr_map.end() && !found->second.is_gone()) {
      return Err_VM_ARRAY_KEY_EXISTS;
    }
    // The class id comes from another user: check it before any lookup or creation.
    const int ret = check_element_class(class_id, Err_VM_ARRAY_BAD_ELEMENT_TYPE);
    if (ret != 0) {
      return ret;
    }
    const ClassDescriptionMaster &cdm = ClassDescManager::use_instance().get(class_id);
    ObjectManager &om = use_document().use_object_manager();
    const int err = om.check_creation(cdm, ref, tolerant);
    if (err != 0) {
      return err;
    }
    Object *element = om.create(cdm, this, ref);
    if (element == nullptr) {
      return Err_VM_BAD_TYPE;
    }
    if (found == _key_ptr_map.end()) {
      _key_ptr_map.emplace(key, ObjectPtrState{element, State_ADDED});
      ++_unsettled_count;
    } else if (found->second._object_ptr == element) {
      found->second._state = State_RESIDENT;
      --_unsettled_count;
    } else {
      // Another element under a gone entry's key: keep the new one reachable.
      found->second = ObjectPtrState{element, State_ADDED};
    }
    array_changed();
    om.init_tree(ref);
    use_document().notify_order_changed(*this);
    return 0;
  }

  int do_erase_no_notification(const BinaryKey &key, std::int64_t ref, bool) override {
    auto found = _key_ptr_map.find(key);
    // A reference that is not the element's would restore some other sub-tree.
    if (found == _key_ptr_map.end() || found->second.is_gone() || found->second._object_ptr->get_ref() != ref) {
      return Err_VM_ARRAY_KEY_DOES_NOT_EXIST;
    }
    Object *element = found->second._object_ptr;
    ObjectManager &om = use_document().use_object_manager();
    if (!om.can_recycle(element)) {
      return Err_VM_ARRAY_OBJECT_CANNOT_BE_RELEASED;
    }
    om.restore_tree(ref);
    om.recycle(element);
    leave_entry(found, State_REMOVED);
    array_changed();
    element->change_order(NO_ORDER);
    use_document().notify_order_changed(*this);
    return 0;
  }

  int do_move_no_notification(ArrayMaster *destination, const BinaryKey &destination_key, const BinaryKey &source_key,
                              bool) override {
    auto src = _key_ptr_map.find(source_key);
    if (src == _key_ptr_map.end() || src->second.is_gone()) {
      return Err_VM_ARRAY_KEY_DOES_NOT_EXIST;
    }
    auto *dst = dynamic_cast<Array *>(destination);
    if (dst == nullptr) {
      return Err_VM_ARRAY_BAD_ELEMENT_TYPE;
    }
    auto dst_found = dst->_key_ptr_map.find(destination_key);
    if (dst_found != dst->_key_ptr_map.end() && !dst_found->second.is_gone()) {
      return Err_VM_ARRAY_KEY_EXISTS;
    }
    Object *element = src->second._object_ptr;
    leave_entry(src, State_MOVED);
    if (dst != this) {
      array_changed();
      element->change_order(NO_ORDER);
      use_document().notify_order_changed(*this);
      element->change_parent(dst);
    }
    // Looked up again: leaving the source entry may have erased it.
    dst_found = dst->_key_ptr_map.find(destination_key);
    if (dst_found == dst->_key_ptr_map.end()) {
      dst->_key_ptr_map.emplace(destination_key, ObjectPtrState{element, State_ADDED});
      ++dst->_unsettled_count;
    } else if (dst_found->second._object_ptr == element) {
      dst_found->second._state = State_RESIDENT;
      --dst->_unsettled_count;
    } else {
      dst_found->second = ObjectPtrState{element, State_ADDED};
    }
    dst->array_changed();
    use_document().notify_order_changed(*dst);
    return 0;
  }

  int do_broadcast_order_change() override {
    std::uint32_t counter = 0;
    for (auto &entry : _key_ptr_map) {
      if (entry.second._state == State_MOVED) {
        continue;
      }
      std::uint32_t order = NO_ORDER;
      if (entry.second._state != State_REMOVED) {
        order = counter++;
      }
      Object *element = entry.second._object_ptr;
      if (element->get_order() != order) {
        _child_order_changed_flag = true;
        element->change_order(order);
      }
    }
    return 0;
  }

  std::int64_t do_get_element_ref(unsigned index) const override {
    auto it = nth(index);
    return it.is_end() ? 0 : it->get_ref();
  }

  void do_get_element_refs(std::vector<std::int64_t> &ref_arr) const override {
    for (auto it = begin(FindMask_NATURAL); !it.is_end(); ++it) {
      ref_arr.push_back(it->get_ref());
    }
  }

  void do_get_element_key_refs(std::vector<std::pair<const BinaryKey *, std::int64_t>> &key_ref_arr) const override {
    for (auto it = begin(FindMask_NATURAL); !it.is_end(); ++it) {
      key_ref_arr.emplace_back(&it.get_key(), it->get_ref());
    }
  }

  const BinaryKey &do_get_element_key(unsigned index) const override {
    auto it = nth(index);
    return it.is_end() ? empty_key() : it.get_key();
  }

  int do_get_element_class_id() const override { return ClassDescription<T>::use().get_class_id(); }

private:
  InPost in_post() const { return use_document().is_in_post() ? InPost::yes : InPost::no; }

  template <class I, class M> I make_begin(M &map, FindMask mask) const {
    I it(map.begin(), map.end(), mask, in_post());
    it.skip_forward();
    return it;
  }
  template <class I, class M> I make_rbegin(M &map, FindMask mask) const {
    I it(map.rbegin(), map.rend(), mask, in_post());
    it.skip_forward();
    return it;
  }

  template <class I, class Self, class Pred> static I find_if_impl(Self &self, FindMask mask, const Pred &pred) {
    I it = self.begin(mask);
    for (I e = self.end(mask); it != e; ++it) {
      if (pred(*it)) {
        break;
      }
    }
    return it;
  }

  template <class I> static I checked(I it, I e, const char *op) {
    if (it == e) {
      throw std::runtime_error(std::string("kiv::vorl::Array::") + op + "(): No such element.");
    }
    return it;
  }

  const_iterator nth(unsigned index) const {
    auto it = begin(FindMask_NATURAL);
    for (; index > 0 && !it.is_end(); --index) {
      ++it;
    }
    return it;
  }
  iterator nth(unsigned index) {
    auto it = begin(FindMask_NATURAL);
    for (; index > 0 && !it.is_end(); --index) {
      ++it;
    }
    return it;
  }

  iterator make_cur(typename KeyPtrMap::iterator it) {
    iterator r(it, _key_ptr_map.end(), FindMask_CUR, InPost::no);
    return r;
  }

  // A new key strictly between the entry before position (stepped back with
  // position's flags) and position, bounded by 0 and 1. Redrawn in the
  // unlikely case that it is already taken by a gone entry.
  BinaryKey compute_key(iterator position) {
    const bool at_begin = position == begin(FindMask_NATURAL);
    const bool at_end = position.is_end();
    BinaryKey lower;
    BinaryKey upper = BinaryKey::create_value_one();
    if (!at_begin) {
      auto prev = position;
      --prev;
      lower = prev.get_key();
    }
    if (!at_end) {
      upper = position.get_key();
    }
    for (int tries = 0; tries < 64; ++tries) {
      BinaryKey key;
      key.generate_random_between(lower, upper);
      if (!key.empty() && _key_ptr_map.find(key) == _key_ptr_map.end()) {
        return key;
      }
    }
    throw std::runtime_error("kiv::vorl::Array::compute_key(): No free key between the neighbours.");
  }

  // The map's end, nothing changed, when no reference is free.
  typename KeyPtrMap::iterator insert_impl(iterator position, const ClassDescriptionMaster &cdm, Args *args) {
    BinaryKey key = compute_key(position);
    ObjectManager &om = use_document().use_object_manager();
    const std::int64_t ref = om.plan_free_ref(cdm);
    if (ref == 0) [[unlikely]] {
      KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "Array::insert(): No free reference; nothing inserted.");
      return _key_ptr_map.end();
    }
    MachineCode::build_array_insert(use_document().use_transaction(), get_ref(), key, ref,
                                    static_cast<std::uint32_t>(cdm.get_class_id()));
    Object *element = om.create_planned(cdm, this, ref, args);
    if (element == nullptr) {
      throw std::runtime_error("kiv::vorl::Array::insert(): Cannot create the element.");
    }
    auto it = _key_ptr_map.emplace(std::move(key), ObjectPtrState{element, State_ADDED}).first;
    ++_unsettled_count;
    changed_invalidate();
    om.init_tree(ref);
    use_document().notify_order_changed(*this);
    return it;
  }

  void erase_entry(typename KeyPtrMap::iterator it) {
    if (it == _key_ptr_map.end() || it->second.is_gone()) {
      return;
    }
    Object *element = it->second._object_ptr;
    const std::int64_t ref = element->get_ref();
    const BinaryKey key = it->first;
    DocumentBase &doc = use_document();
    ObjectManager &om = doc.use_object_manager();
    // Empties inner containers and resets members through the transaction,
    // so that the erase run backwards rebuilds the element with its values.
    om.dismantle_tree(ref);
    om.backup_tree(ref);
    om.recycle(element);
    MachineCode::build_array_erase(doc.use_transaction(), get_ref(), key, ref,
                                   static_cast<std::uint32_t>(element->get_cdm()->get_class_id()));
    // The inner erases may have changed the map, but not this entry.
    it = _key_ptr_map.find(key);
    leave_entry(it, State_REMOVED);
    array_changed();
    element->change_order(NO_ORDER);
    doc.notify_order_changed(*this);
  }

  // An added entry disappears; an older one keeps the given gone state.
  void leave_entry(typename KeyPtrMap::iterator it, State gone_state) {
    if (it->second.is_added()) {
      _key_ptr_map.erase(it);
      --_unsettled_count;
    } else if (it->second.is_gone()) {
      it->second._state = gone_state;
    } else {
      it->second._state = gone_state;
      ++_unsettled_count;
    }
  }

  // The first change since the last synchronisation marks the array changed.
  void changed_invalidate() {
    if (_old_cur_equal_flag) {
      _old_cur_equal_flag = false;
      invalidate();
    }
  }

  // As changed_invalidate, and takes the mark back once every entry is
  // resident again (an insert undone by an erase in the same change).
  void array_changed() {
    if (_old_cur_equal_flag) {
      _old_cur_equal_flag = false;
      invalidate();
      return;
    }
    if (_unsettled_count != 0) {
      return;
    }
    _old_cur_equal_flag = true;
    validate();
  }

  // 0 when class_id is a declared class deriving from T; Err_VM_BAD_TYPE for
  // an id outside the registry, not_derived_err otherwise.
  static int check_element_class(int class_id, int not_derived_err) {
    ClassDescManager &reg = ClassDescManager::use_instance();
    if (!reg.is_class_id_valid(class_id)) {
      return Err_VM_BAD_TYPE;
    }
    if (!reg.is_class_id_inheriting_from_class_id(class_id, ClassDescription<T>::use().get_class_id())) {
      return not_derived_err;
    }
    return 0;
  }

  KeyPtrMap _key_ptr_map;
  // Entries that are not resident, so that telling whether the array is back
  // to its old state does not walk it.
  std::size_t _unsettled_count = 0;
  bool _old_cur_equal_flag = true;
  bool _child_order_changed_flag = false;
};

} // namespace kiv::vorl
