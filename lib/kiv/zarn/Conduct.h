#pragma once

// Conducts: shared state of a whole area of a frame tree (a rubber band in
// progress, a level of detail), put on the event's conduct stack while the
// event travels below the frame that holds it, and found again by class.
// GUI thread only.

#include <typeinfo>
#include <vector>

namespace kiv::zarn {

class Event;

class ConductBase {
public:
  ConductBase() = default;
  virtual ~ConductBase() = default;
  ConductBase(const ConductBase &) = delete;
  ConductBase &operator=(const ConductBase &) = delete;

  // Whether the conduct holds coordinates that depend on where it is read.
  virtual bool is_spatial() const { return false; }
  // The event's coordinate system changed while the conduct is on the stack.
  virtual void invalidate() {}
  // Hidden, not overridden: Event::set<T> calls T's own bind.
  void bind(Event & /*event*/) {}
};

// Which conduct class changed; only the identity travels.
class ConductChange {
public:
  ConductChange() = default;
  virtual ~ConductChange() = default;
  ConductChange(const ConductChange &) = default;
  ConductChange &operator=(const ConductChange &) = default;
  void reset() { _type_info_ptr = nullptr; }

  const std::type_info *_type_info_ptr = nullptr;
};

// Entries of any handler map keyed by class: the catch-all of conduct
// changes.
class ConductNone : public ConductBase {};

class ConductStack {
public:
  struct TypeInfoPtr {
    const std::type_info *_info_ptr;
    ConductBase *_conduct_ptr; // borrowed
  };
  struct PosFlag {
    unsigned _pos;
    bool _spatial_flag;
  };

  ConductStack() { reset(); }
  virtual ~ConductStack() = default;
  ConductStack(const ConductStack &) = default;
  ConductStack &operator=(const ConductStack &) = default;

  void reset() {
    _type_info_ptr_arr.clear();
    _pos_flag_arr.clear();
    _pos_flag_arr.push_back({0, false});
  }
  void save() {
    const bool spatial_flag = _pos_flag_arr.empty() ? false : _pos_flag_arr.back()._spatial_flag;
    _pos_flag_arr.push_back({static_cast<unsigned>(_type_info_ptr_arr.size()), spatial_flag});
  }
  void restore() {
    if (_pos_flag_arr.empty()) {
      return;
    }
    if (_pos_flag_arr.back()._pos < _type_info_ptr_arr.size()) {
      _type_info_ptr_arr.resize(_pos_flag_arr.back()._pos);
    }
    _pos_flag_arr.pop_back();
  }
  void invalidate() {
    if (_pos_flag_arr.empty() || !_pos_flag_arr.back()._spatial_flag) {
      return;
    }
    for (const TypeInfoPtr &e : _type_info_ptr_arr) {
      if (e._conduct_ptr->is_spatial()) {
        e._conduct_ptr->invalidate();
      }
    }
  }

  void push(const std::type_info &info, ConductBase &conduct, bool spatial_flag) {
    _type_info_ptr_arr.push_back({&info, &conduct});
    if (spatial_flag) {
      if (_pos_flag_arr.empty()) {
        _pos_flag_arr.push_back({0, false});
      }
      _pos_flag_arr.back()._spatial_flag = true;
    }
  }
  ConductBase *find(const std::type_info &info) const {
    for (auto it = _type_info_ptr_arr.rbegin(); it != _type_info_ptr_arr.rend(); ++it) {
      if (*it->_info_ptr == info) {
        return it->_conduct_ptr;
      }
    }
    return nullptr;
  }

  std::vector<TypeInfoPtr> _type_info_ptr_arr;
  std::vector<PosFlag> _pos_flag_arr;
};

} // namespace kiv::zarn
