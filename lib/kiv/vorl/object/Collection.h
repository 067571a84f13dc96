#pragma once

#include "kiv/odbg/Log.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/CollectionIteratorBase.h"
#include "kiv/vorl/object/CollectionMaster.h"
#include "kiv/vorl/object/DocumentBase.h"
#include "kiv/vorl/object/Err.h"
#include "kiv/vorl/tx/MachineCode.h"
#include "kiv/vorl/object/ObjectManager.h"
#include "kiv/vorl/object/ObjectMold.h"
#include "kiv/vorl/object/RefHashMap.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <list>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace kiv::vorl {

// The unordered container member: child objects of class T (or derived) in a
// list. Every edit records one collection instruction in the running
// transaction and changes the replica at once; instructions from elsewhere
// arrive through the _no_notification operations. At the start of a post
// phase in which it changed (or an object it depends on changed) the
// collection sorts its elements with T's operator< and numbers them. Used on
// the document's thread only; the object manager owns the elements.
//
// Work per change stays proportional to the change, not to the size: the
// collection remembers the elements touched since the last synchronisation
// and, without an operator<, the first position whose number may be stale.
template <class T> class Collection : public CollectionMaster {
public:
  enum State : int {
    State_RESIDENT = 0, // was here and still is
    State_ADDED = 1,    // arrived here in the running change
    State_REMOVED = 2,  // was here and was erased or moved away
  };

  class ObjectWrap {
  public:
    explicit ObjectWrap(Object *obj_ptr) : _obj_ptr(obj_ptr) {}
    T &get() const { return *static_cast<T *>(_obj_ptr); }
    bool operator<(const ObjectWrap &other) const {
      if constexpr (requires(const T &a, const T &b) { a < b; }) {
        return get() < other.get();
      } else {
        return false;
      }
    }
    bool operator==(const ObjectWrap &other) const { return _obj_ptr == other._obj_ptr; }
    bool operator!=(const ObjectWrap &other) const { return _obj_ptr != other._obj_ptr; }

    bool is_added() const { return _state == State_ADDED; }
    bool is_resident() const { return _state == State_RESIDENT; }
    bool is_removed() const { return _state == State_REMOVED; }

    State _state = State_ADDED;
    Object *_obj_ptr;
  };

  using List = std::list<ObjectWrap>;
  using iterator = CollectionIteratorBase<T, Collection, typename List::iterator>;
  using const_iterator = CollectionIteratorBase<const T, const Collection, typename List::const_iterator>;
  using reverse_iterator = CollectionIteratorBase<T, Collection, typename List::reverse_iterator>;
  using const_reverse_iterator =
      CollectionIteratorBase<const T, const Collection, typename List::const_reverse_iterator>;

  explicit Collection(DocumentBase &document) : CollectionMaster(document) {}
  // Frees the list nodes, not the elements.
  ~Collection() override = default;

  // Views -------------------------------------------------------------------

  iterator begin(FindMask mask = FindMask_NATURAL) { return make_begin<iterator>(_list.begin(), _list.end(), mask); }
  const_iterator begin(FindMask mask = FindMask_NATURAL) const {
    return make_begin<const_iterator>(_list.begin(), _list.end(), mask);
  }
  iterator end(FindMask mask = FindMask_NATURAL) { return iterator(_list.end(), _list.end(), mask, in_post()); }
  const_iterator end(FindMask mask = FindMask_NATURAL) const {
    return const_iterator(_list.end(), _list.end(), mask, in_post());
  }
  reverse_iterator rbegin(FindMask mask = FindMask_NATURAL) {
    return make_begin<reverse_iterator>(_list.rbegin(), _list.rend(), mask);
  }
  const_reverse_iterator rbegin(FindMask mask = FindMask_NATURAL) const {
    return make_begin<const_reverse_iterator>(_list.rbegin(), _list.rend(), mask);
  }
  reverse_iterator rend(FindMask mask = FindMask_NATURAL) {
    return reverse_iterator(_list.rend(), _list.rend(), mask, in_post());
  }
  const_reverse_iterator rend(FindMask mask = FindMask_NATURAL) const {
    return const_reverse_iterator(_list.rend(), _list.rend(), mask, in_post());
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

  using CollectionMaster::size;
  unsigned size() const { return size(FindMask_NATURAL); }
  bool empty(FindMask mask = FindMask_NATURAL) const { return size(mask) == 0; }

  // The collection must hold a matching entry.
  T &front(FindMask mask = FindMask_NATURAL) { return *checked(begin(mask), end(mask), "front"); }
  const T &front(FindMask mask = FindMask_NATURAL) const { return *checked(begin(mask), end(mask), "front"); }
  T &back(FindMask mask = FindMask_NATURAL) { return *checked(rbegin(mask), rend(mask), "back"); }
  const T &back(FindMask mask = FindMask_NATURAL) const { return *checked(rbegin(mask), rend(mask), "back"); }

  bool did_value_change() const { return !_old_cur_equal_flag; }
  bool did_child_order_change() const { return _child_order_changed_flag; }

  // Editing (recorded in the running transaction) ---------------------------

  using CollectionMaster::insert;
  // New element of class U with construction arguments; the end (logged,
  // nothing recorded) when this user has no free reference left.
  template <class U = T> iterator insert(Args &args) {
    static_assert(std::is_base_of_v<T, U>, "element class must derive from the collection's");
    return make_cur(insert_impl(ClassDescription<U>::use(), &args));
  }

  // Inserts an element of the mold's class and fills it from the mold; the
  // end when the new element cannot be found.
  iterator paste(ObjectMold &mold) {
    auto it = insert_impl(mold.get_cdm(), nullptr);
    if (it == _list.end()) {
      return end(FindMask_CUR);
    }
    const std::int64_t ref = it->_obj_ptr->get_ref();
    mold.execute(use_document(), ref);
    auto found = find_cur(ref);
    return found == _list.end() ? end(FindMask_CUR) : make_cur(found);
  }

  using CollectionMaster::erase;
  void erase(iterator position) { erase_entry(position._it); }
  // Erases from first up to last (not included), stepping with first's flags.
  void erase(iterator first, iterator last) {
    while (first != last && !first.is_end()) {
      auto cur = first;
      ++first;
      erase_entry(cur._it);
    }
  }

  // Moves the element at position of from into this collection; nothing
  // when from is this collection.
  iterator move(Collection &from, iterator position) {
    if (&from == this) {
      return position;
    }
    Object *element = position._it->_obj_ptr;
    MachineCode::build_collection_move(use_document().use_transaction(), from.get_ref(), element->get_ref(),
                                       get_ref());
    from.leave_entry(position._it);
    from.collection_changed();
    element->change_order(NO_ORDER);
    auto it = append_entry(element);
    collection_changed();
    element->change_parent(this);
    use_document().notify_order_changed(from);
    use_document().notify_order_changed(*this);
    return make_cur(it);
  }

  // Sorts this collection again in every post phase in which obj changed.
  void add_dependency(Object &obj) { use_document().add_dependency(*this, obj); }

  // Document cycle ------------------------------------------------------------

  // Described by the master class: every Collection<T> is one basic type.
  using CdmClass = CollectionMaster;

protected:
  void do_synchronize() override {
    if (_touch_all_flag) {
      for (auto it = _list.begin(); it != _list.end();) {
        if (it->is_removed()) {
          // Removed elements may be destroyed already: do not touch them.
          it = _list.erase(it);
          continue;
        }
        sync_entry(*it);
        ++it;
      }
    } else {
      // Removed elements may be destroyed already: their entries go unread.
      for (const auto &removed : _removed_index) {
        _list.erase(removed.second);
      }
      // Only a touched element can be added or marked.
      for (const std::int64_t ref : _touched_refs) {
        const auto it = find_cur(ref);
        if (it != _list.end()) {
          sync_entry(*it);
        }
      }
    }
    _removed_index.clear();
    _touched_refs.clear();
    _touch_all_flag = false;
    _unsettled_count = 0;
    _old_cur_equal_flag = true;
    _child_order_changed_flag = false;
    CollectionMaster::do_synchronize();
  }

  void do_check_synchronized() const override {
    for (const auto &entry : _list) {
      entry._obj_ptr->check_synchronized();
    }
    CollectionMaster::do_check_synchronized();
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
      if (!cur._it->is_removed()) {
        erase_entry(cur._it);
      }
    }
  }

  // Takes the current entry of that element, never a stale removed one.
  void do_erase(std::int64_t element_ref) override {
    auto it = find_cur(element_ref);
    if (it == _list.end()) {
      KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "Collection::erase(): No current element %1m16rw0X%.", element_ref);
      return;
    }
    erase_entry(it);
  }

  std::int64_t do_insert(const ClassDescriptionMaster &cdm) override {
    auto it = insert_impl(cdm, nullptr);
    return it != _list.end() ? it->_obj_ptr->get_ref() : 0;
  }

  int do_insert_no_notification(std::int64_t ref, int class_id, bool tolerant) override {
    // The class id comes from another user: check it before any lookup or creation.
    ClassDescManager &reg = ClassDescManager::use_instance();
    if (!reg.is_class_id_valid(class_id)) {
      return Err_VM_BAD_TYPE;
    }
    if (!reg.is_class_id_inheriting_from_class_id(class_id, ClassDescription<T>::use().get_class_id())) {
      return Err_VM_COLLECTION_BAD_ELEMENT_TYPE;
    }
    // Refused before anything is created.
    if (find_cur(ref) != _list.end()) {
      return Err_VM_COLLECTION_OBJECT_EXISTS;
    }
    const ClassDescriptionMaster &cdm = reg.get(class_id);
    ObjectManager &om = use_document().use_object_manager();
    const int err = om.check_creation(cdm, ref, tolerant);
    if (err != 0) {
      return err;
    }
    Object *element = om.create(cdm, this, ref);
    if (element == nullptr) {
      return Err_VM_BAD_TYPE;
    }
    append_or_revive(element);
    collection_changed();
    om.init_tree(ref);
    use_document().notify_order_changed(*this);
    return 0;
  }

  int do_erase_no_notification(std::int64_t ref, bool) override {
    auto it = find_cur(ref);
    if (it == _list.end()) {
      return Err_VM_COLLECTION_OBJECT_DOES_NOT_EXIST;
    }
    Object *element = it->_obj_ptr;
    ObjectManager &om = use_document().use_object_manager();
    if (!om.can_recycle(element)) {
      return Err_VM_COLLECTION_OBJECT_CANNOT_BE_RELEASED;
    }
    om.restore_tree(ref);
    om.recycle(element);
    leave_entry(it);
    collection_changed();
    element->change_order(NO_ORDER);
    use_document().notify_order_changed(*this);
    return 0;
  }

  int do_move_no_notification(CollectionMaster *destination, Object *element, bool) override {
    if (element == nullptr) {
      return Err_VM_COLLECTION_OBJECT_DOES_NOT_EXIST;
    }
    auto src = find_cur(element->get_ref());
    if (src == _list.end() || src->_obj_ptr != element) {
      return Err_VM_COLLECTION_OBJECT_DOES_NOT_EXIST;
    }
    auto *dst = dynamic_cast<Collection *>(destination);
    if (dst == nullptr) {
      return Err_VM_COLLECTION_BAD_ELEMENT_TYPE;
    }
    if (dst->find_cur(element->get_ref()) != dst->_list.end()) {
      return Err_VM_COLLECTION_OBJECT_EXISTS;
    }
    leave_entry(src);
    if (dst != this) {
      collection_changed();
      element->change_order(NO_ORDER);
      use_document().notify_order_changed(*this);
      element->change_parent(dst);
    }
    dst->append_or_revive(element);
    dst->collection_changed();
    use_document().notify_order_changed(*dst);
    return 0;
  }

  // A removed entry's element got no position when it left (or has one in
  // the collection it moved to, which must not be overwritten).
  int do_broadcast_order_change() override {
    if constexpr (!HAS_LESS) {
      renumber_stale();
    } else {
      _list.sort(); // stable
      std::uint32_t counter = 0;
      for (auto &entry : _list) {
        if (!entry.is_removed()) {
          renumber(entry, counter++);
        }
      }
    }
    return 0;
  }

  std::int64_t do_get_element_ref(unsigned index) const override {
    auto it = begin(FindMask_NATURAL);
    for (; index > 0 && !it.is_end(); --index) {
      ++it;
    }
    return it.is_end() ? 0 : it->get_ref();
  }

  void do_get_element_refs(std::vector<std::int64_t> &ref_arr) const override {
    for (auto it = begin(FindMask_NATURAL); !it.is_end(); ++it) {
      ref_arr.push_back(it->get_ref());
    }
  }

  void do_get_cur_refs_ascending(std::vector<std::int64_t> &ref_arr) const override {
    const std::size_t first = ref_arr.size();
    ref_arr.reserve(first + _cur_index.size());
    _cur_index.for_each([&ref_arr](std::int64_t ref, const typename List::iterator &) { ref_arr.push_back(ref); });
    std::sort(ref_arr.begin() + static_cast<std::ptrdiff_t>(first), ref_arr.end());
  }

  int do_get_element_class_id() const override { return ClassDescription<T>::use().get_class_id(); }

  void do_child_marked(Object &child) override { touch(child.get_ref()); }

private:
  static constexpr bool HAS_LESS = requires(const T &a, const T &b) { a < b; };
  static constexpr std::size_t NOTHING_STALE = static_cast<std::size_t>(-1);

  // The numbers from that position of the natural view on may be wrong.
  void mark_stale(std::size_t index) {
    if (index < _stale_from) {
      _stale_from = index;
    }
  }

  // List order is the order: renumbers from the first stale position,
  // walking back from the end, as edits mostly touch the end.
  void renumber_stale() {
    if (_stale_from == NOTHING_STALE) {
      return;
    }
    std::size_t index = _cur_index.size();
    for (auto it = _list.rbegin(); it != _list.rend() && index > _stale_from; ++it) {
      if (!it->is_removed()) {
        renumber(*it, static_cast<std::uint32_t>(--index));
      }
    }
    _stale_from = NOTHING_STALE;
  }

  void renumber(ObjectWrap &entry, std::uint32_t order) {
    if (entry._obj_ptr->get_order() != order) {
      _child_order_changed_flag = true;
      entry._obj_ptr->change_order(order);
    }
  }

  static void sync_entry(ObjectWrap &entry) {
    if (entry._obj_ptr->is_invalid()) {
      entry._obj_ptr->synchronize();
    }
    entry._state = State_RESIDENT;
  }

  // Remembers an element for the next synchronisation. Changes taken back
  // before one leave their elements listed; past a bound the next
  // synchronisation walks every entry instead.
  void touch(std::int64_t ref) {
    if (_touch_all_flag) {
      return;
    }
    if (_touched_refs.size() >= 2 * _cur_index.size() + 64) {
      _touch_all_flag = true;
      std::vector<std::int64_t>().swap(_touched_refs);
      return;
    }
    _touched_refs.push_back(ref);
  }

  InPost in_post() const { return use_document().is_in_post() ? InPost::yes : InPost::no; }

  template <class I, class It> I make_begin(It b, It e, FindMask mask) const {
    I it(b, e, mask, in_post());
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
      throw std::runtime_error(std::string("kiv::vorl::Collection::") + op + "(): No such element.");
    }
    return it;
  }

  iterator make_cur(typename List::iterator it) { return iterator(it, _list.end(), FindMask_CUR, InPost::no); }

  // The entry that currently holds the element with that reference.
  typename List::iterator find_cur(std::int64_t ref) {
    const auto *found = _cur_index.find(ref);
    return found == nullptr ? _list.end() : *found;
  }

  // A new added entry at the end.
  typename List::iterator append_entry(Object *element) {
    mark_stale(_cur_index.size());
    _list.emplace_back(element);
    auto it = std::prev(_list.end());
    _cur_index.set(element->get_ref(), it);
    touch(element->get_ref());
    ++_unsettled_count;
    return it;
  }

  // The element comes back: its removed entry (still waiting for the
  // synchronisation) is resident again, else it gets a new entry.
  void append_or_revive(Object *element) {
    const auto removed = _removed_index.find(element);
    if (removed == _removed_index.end()) {
      append_entry(element);
      return;
    }
    auto it = removed->second;
    _removed_index.erase(removed);
    it->_state = State_RESIDENT;
    _cur_index.set(element->get_ref(), it);
    touch(element->get_ref());
    // Its place among the current elements is not known without a walk.
    mark_stale(0);
    --_unsettled_count;
  }

  // The list's end, nothing changed, when no reference is free.
  typename List::iterator insert_impl(const ClassDescriptionMaster &cdm, Args *args) {
    ObjectManager &om = use_document().use_object_manager();
    const std::int64_t ref = om.plan_free_ref(cdm);
    if (ref == 0) [[unlikely]] {
      KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "Collection::insert(): No free reference; nothing inserted.");
      return _list.end();
    }
    MachineCode::build_collection_insert(use_document().use_transaction(), get_ref(), ref,
                                         static_cast<std::uint32_t>(cdm.get_class_id()));
    Object *element = om.create_planned(cdm, this, ref, args);
    if (element == nullptr) {
      throw std::runtime_error("kiv::vorl::Collection::insert(): Cannot create the element.");
    }
    auto it = append_entry(element);
    changed_invalidate();
    om.init_tree(ref);
    use_document().notify_order_changed(*this);
    return it;
  }

  void erase_entry(typename List::iterator it) {
    if (it == _list.end() || it->is_removed()) {
      return;
    }
    Object *element = it->_obj_ptr;
    const std::int64_t ref = element->get_ref();
    DocumentBase &doc = use_document();
    ObjectManager &om = doc.use_object_manager();
    // Empties inner containers and resets members through the transaction,
    // so that the erase run backwards rebuilds the element with its values.
    om.dismantle_tree(ref);
    om.backup_tree(ref);
    om.recycle(element);
    MachineCode::build_collection_erase(doc.use_transaction(), get_ref(), ref,
                                        static_cast<std::uint32_t>(element->get_cdm()->get_class_id()));
    leave_entry(it);
    collection_changed();
    element->change_order(NO_ORDER);
    doc.notify_order_changed(*this);
  }

  // An added entry disappears; an older one becomes removed.
  void leave_entry(typename List::iterator it) {
    if (it->is_removed()) {
      return;
    }
    if (const std::uint32_t order = it->_obj_ptr->get_order(); order != NO_ORDER) {
      mark_stale(order);
    }
    const std::int64_t ref = it->_obj_ptr->get_ref();
    const auto *cur = _cur_index.find(ref);
    if (cur != nullptr && *cur == it) {
      _cur_index.erase(ref);
    }
    if (it->is_added()) {
      _list.erase(it);
      --_unsettled_count;
    } else {
      it->_state = State_REMOVED;
      _removed_index[it->_obj_ptr] = it;
      ++_unsettled_count;
    }
  }

  void changed_invalidate() {
    if (_old_cur_equal_flag) {
      _old_cur_equal_flag = false;
      invalidate();
    }
  }

  // As changed_invalidate, and takes the mark back once every entry is
  // resident again.
  void collection_changed() {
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

  List _list;
  // Beside the list, so that an edit costs the same in a large collection:
  // the entry holding each current element, the removed entries by element,
  // and the number of entries that are not resident.
  RefHashMap<typename List::iterator> _cur_index;
  std::unordered_map<const Object *, typename List::iterator> _removed_index;
  std::size_t _unsettled_count = 0;
  // Elements added, revived or newly marked since the last synchronisation
  // (repeats allowed), and the first position whose number may be stale.
  std::vector<std::int64_t> _touched_refs;
  bool _touch_all_flag = false;
  std::size_t _stale_from = NOTHING_STALE;
  bool _old_cur_equal_flag = true;
  bool _child_order_changed_flag = false;
};

// Walks a collection yielding only the elements of class T (or derived), in
// list order. The next element is fetched before the caller's body runs, so
// the body may erase the current one:
//   for (ItemizerDyn<Collection<Event>, Pattern> itm(coll, FindMask_NATURAL); itm.loop();) { itm->...; }
template <class Coll, class T> class ItemizerDyn {
public:
  using It = typename Coll::iterator;

  ItemizerDyn(Coll &coll, FindMask mask = FindMask_NATURAL) : _it(coll.begin(mask)), _it_end(coll.end(mask)) {
    _item_ptr = advance(_it);
    _it_next = _it;
    if (_item_ptr != nullptr) {
      ++_it_next;
      _next_item_ptr = advance(_it_next);
    }
  }
  virtual ~ItemizerDyn() = default;

  bool loop() {
    if (_first_flag) {
      _first_flag = false;
      return _item_ptr != nullptr;
    }
    _it = _it_next;
    _item_ptr = _next_item_ptr;
    if (_item_ptr == nullptr) {
      return false;
    }
    ++_it_next;
    _next_item_ptr = advance(_it_next);
    return true;
  }

  T &operator*() const { return *_item_ptr; }
  T *operator->() const { return _item_ptr; }
  operator It() const { return _it; }

private:
  // The element at it when it is a T, else the next one that is; null at the end.
  T *advance(It &it) {
    for (; it != _it_end; ++it) {
      if (auto *p = dynamic_cast<T *>(&*it)) {
        return p;
      }
    }
    return nullptr;
  }

  It _it;
  It _it_next;
  It _it_end;
  T *_item_ptr = nullptr;
  T *_next_item_ptr = nullptr;
  bool _first_flag = true;
};

} // namespace kiv::vorl
