#pragma once

// A message between threads: a sender name and a list of typed arguments.
//
// Pooled events come from Event::get (EventProvider) and travel as their own
// pool cell through lock-free queues into run loops and ports: nothing is
// copied or allocated on the way. Stand-alone events (default constructed)
// carry arguments to direct callbacks and receive from ports.
//
// Arguments are popped in the order they were pushed, each as exactly the
// type it was pushed as (an enum is not its integer, unsigned is not
// signed). A read of another type, past the last argument or of an argument
// that another handle already read is logged and refused with a run-time
// error; skipping an argument that another handle read is allowed.
//
// References: whoever took the event from the pool, and then whoever it was
// handed to (a run loop, a port), holds one reference; each copy holds one.
// The cell goes back to the pool when the last one is given up, so a copy
// kept beyond a handler keeps the event alive instead of seeing it reused.
//
// One handle is used by one thread at a time.

#include "kiv/conc/AtomicInt.h"
#include "kiv/conc/LockFreeCell.h"
#include "kiv/mem/SharedPtr.h"
#include "kiv/task/EventData.h"

#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace kiv::task {

class Event {
public:
  using Cell = kiv::conc::LockFreeCell<Event>;
  using CountType = kiv::conc::AtomicInt<long>;
  // The identity of an argument's type.
  using Tag = const std::type_info *;

  // A stand-alone event: no name, no cell, an empty argument buffer.
  Event();
  // Shares the arguments and adds a reference to a pooled event; reads
  // start at the first argument.
  Event(const Event &other);
  // Gives up the reference this handle held, then shares other's. The read
  // position starts again at the first argument unless both already shared
  // their arguments. A cell's own event cannot be assigned to.
  Event &operator=(const Event &other);
  virtual ~Event();

  // A pooled event from the process's pool. name_0 is a static text naming
  // the sender, for diagnostics. Any thread.
  static Event &get(const char *name_0);

  // Appends a copy of val. Arrays are stored as pointers (a literal text as
  // const char*).
  template <class T>
  void push(const T &val) {
    _data_sptr->push_back<std::decay_t<const T &>>(val);
  }
  // Inserts a copy of val before every other argument (routing data).
  template <class T>
  void push_front(const T &val) {
    _data_sptr->push_front<std::decay_t<const T &>>(val);
  }

  // The argument at the read position, which must be a T; it is destroyed
  // in the buffer and the read position moves on.
  template <class T>
  T pop() {
    static_assert(!std::is_reference_v<T> && !std::is_const_v<T>, "pop a plain value type");
    T *const obj_ptr = static_cast<T *>(use_checked(EventData::use_arg_type<T>(), Op_POP));
    T val(std::move(*obj_ptr));
    _data_sptr->destroy(_read_pos);
    ++_read_pos;
    return val;
  }
  // Destroys the argument at the read position, which must be a T (one
  // that another handle read already is passed over).
  template <class T>
  void skip() {
    use_checked(EventData::use_arg_type<T>(), Op_SKIP);
    _data_sptr->destroy(_read_pos);
    ++_read_pos;
  }
  // The argument at the read position, which must be a T, left in place.
  template <class T>
  T &get() {
    return *static_cast<T *>(use_checked(EventData::use_arg_type<T>(), Op_GET));
  }
  // Refuses (logged, run-time error) unless a T that was not read yet lies
  // at the argument position pos.
  template <class T>
  void check_type(std::uint32_t pos) const {
    check_entry(pos, EventData::use_arg_type<T>(), Op_CHECK_TYPE);
  }
  template <class T>
  static Tag write_type() {
    return EventData::use_arg_type<T>()._info_ptr;
  }

  const char *get_name() const { return _name_0; }
  Cell *get_cell() const { return _cell_ptr; }
  // Position of the next argument to read, counted in arguments.
  std::uint32_t get_read_pos() const { return _read_pos; }

  // Pool side: the cell's own event takes its name and one reference.
  void bind_cell(Cell &cell, const char *name_0);
  // Pool side: destroys the arguments left (capacity kept) and forgets name,
  // cell and references.
  void clean_cell();
  // Gives up the reference of this handle: the cell's own event gives up the
  // reference of whoever holds it in flight; a copy detaches from the cell.
  // The last reference sends the cell back to the pool. Does nothing on a
  // stand-alone event or a second time.
  void return_cell();

  // True for the event inside a pool cell (as opposed to a copy of it).
  bool is_cell_event() const { return _cell_ptr != nullptr && &_cell_ptr->_val == this; }

private:
  enum Op : int {
    Op_POP = 0,
    Op_SKIP,
    Op_GET,
    Op_CHECK_TYPE,
  };

  void *use_checked(const EventData::ArgType &type, Op op);
  void check_entry(std::uint32_t pos, const EventData::ArgType &type, Op op) const;
  void add_ref();

  const char *_name_0 = nullptr; // static text, not owned
  Cell *_cell_ptr = nullptr;     // null for a stand-alone event
  CountType *_count_ptr = nullptr;
  kiv::mem::SharedPtr<EventData> _data_sptr;
  std::uint32_t _read_pos = 0;
  // Only in a cell's own event: the references, kept in place so that
  // taking an event from the pool allocates nothing.
  CountType _count{0};
  // Only in a cell's own event: the in-flight reference was not given up yet.
  bool _hold_flag = false;
};

} // namespace kiv::task
