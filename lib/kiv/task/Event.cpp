#include "kiv/task/Event.h"

#include "kiv/conc/AioAdd.h"
#include "kiv/conc/AtomicIntOp.h"
#include "kiv/odbg/Log.h"
#include "kiv/task/EventProvider.h"

#include <cxxabi.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace kiv::task {

namespace {

const char *const OP_NAME_ARR[] = {"pop", "skip", "get", "check_type"};

// The readable name of a type, for the log.
class TypeName {
public:
  explicit TypeName(const std::type_info &info)
      : _demangled_0(abi::__cxa_demangle(info.name(), nullptr, nullptr, &_status)) {}
  ~TypeName() { std::free(_demangled_0); }
  TypeName(const TypeName &) = delete;
  TypeName &operator=(const TypeName &) = delete;

  const char *get() const { return (_status == 0 && _demangled_0 != nullptr) ? _demangled_0 : "?"; }

private:
  int _status = -1;
  char *_demangled_0;
};

[[noreturn]] void refuse(int op, const char *reason_0) {
  throw std::runtime_error(std::string("kiv::task::Event::") + OP_NAME_ARR[op] + "(): " + reason_0);
}

} // namespace

Event::Event() : _data_sptr(new EventData) {}

Event::Event(const Event &other)
    : _name_0(other._name_0), _cell_ptr(other._cell_ptr), _count_ptr(other._count_ptr),
      _data_sptr(other._data_sptr) {
  add_ref();
}

Event &Event::operator=(const Event &other) {
  if (&other == this) {
    return *this;
  }
  if (is_cell_event()) {
    KIV_LOG_ERR("Event::operator=(): Cannot assign to the event of a pool cell.");
    throw std::runtime_error("kiv::task::Event::operator=(): Cannot assign to the event of a pool cell.");
  }
  // Take the new reference before giving up the old one: both may be of the
  // same cell.
  Event tmp(other);
  return_cell();
  _name_0 = tmp._name_0;
  _cell_ptr = tmp._cell_ptr;
  _count_ptr = tmp._count_ptr;
  tmp._cell_ptr = nullptr;
  tmp._count_ptr = nullptr;
  if (_data_sptr.get() != tmp._data_sptr.get()) {
    _data_sptr = tmp._data_sptr;
    _read_pos = 0;
  }
  return *this;
}

Event::~Event() {
  if (!is_cell_event()) {
    return_cell();
  }
}

Event &Event::get(const char *name_0) { return EventProvider::use_instance().get_event(name_0); }

void Event::bind_cell(Cell &cell, const char *name_0) {
  _name_0 = name_0;
  _cell_ptr = &cell;
  _count = 1L;
  _count_ptr = &_count;
  _hold_flag = true;
  _read_pos = 0;
}

void Event::clean_cell() {
  _data_sptr->clear();
  _count_ptr = nullptr;
  _count = 0L;
  _hold_flag = false;
  _read_pos = 0;
  _name_0 = nullptr;
  _cell_ptr = nullptr;
}

void Event::return_cell() {
  if (_count_ptr == nullptr) {
    return;
  }
  Cell *const cell_ptr = _cell_ptr;
  CountType *const count_ptr = _count_ptr;
  if (is_cell_event()) {
    if (!_hold_flag) {
      return;
    }
    _hold_flag = false;
  } else {
    _name_0 = nullptr;
    _cell_ptr = nullptr;
    _count_ptr = nullptr;
  }
  if (kiv::conc::AtomicIntOp_exec_new(*count_ptr, kiv::conc::AioAdd<long>(-1)) == 0) {
    EventProvider::use_instance().return_event(cell_ptr->_val);
  }
}

void Event::add_ref() {
  if (_count_ptr != nullptr) {
    kiv::conc::AtomicIntOp_exec(*_count_ptr, kiv::conc::AioAdd<long>(1));
  }
}

void *Event::use_checked(const EventData::ArgType &type, Op op) {
  check_entry(_read_pos, type, op);
  return _data_sptr->use_obj(_read_pos);
}

void Event::check_entry(std::uint32_t pos, const EventData::ArgType &type, Op op) const {
  if (pos >= _data_sptr->get_nbr_entries()) {
    const TypeName expected(*type._info_ptr);
    KIV_LOG_ERR("Expected %1% got %2%", expected.get(), "the end of the arguments");
    refuse(op, "read past the last argument.");
  }
  const EventData::Entry &entry = _data_sptr->get_entry(pos);
  if (entry._type_ptr != &type && *entry._type_ptr->_info_ptr != *type._info_ptr) {
    const TypeName expected(*type._info_ptr);
    const TypeName stored(*entry._type_ptr->_info_ptr);
    KIV_LOG_ERR("Expected %1% got %2%", expected.get(), stored.get());
    refuse(op, "type mismatch.");
  }
  // Skipping needs nothing of the object: it may have been read through
  // another handle.
  if (!entry._live_flag && op != Op_SKIP) {
    const TypeName expected(*type._info_ptr);
    KIV_LOG_ERR("Expected %1% got %2%", expected.get(), "an argument already read");
    refuse(op, "argument already read.");
  }
}

} // namespace kiv::task
