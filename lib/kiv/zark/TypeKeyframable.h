#pragma once

// An animated attribute of a primitive, with two faces. The GUI thread sets
// the main-thread value at once and records the change (an immediate value,
// or a transition over a duration with an easing) into the display
// transaction. On the video thread the recorded call appends key frames;
// the animator then ticks the property every frame until its last key frame
// has passed, calling the owner's change procedure whenever the video value
// changes.
//
// P, the owner, offers add_animatable and remove_animatable. T is the value
// the GUI sets, TArg the way it is passed and TStore the video-side form.
// Plain values travel byte-wise in the atoms; others travel as a heap object
// (see Transaction::push_object), released once whether run or dropped.

#include "kiv/zark/Animatable.h"
#include "kiv/zark/Animator.h"
#include "kiv/zark/AnimatorListener.h"
#include "kiv/zark/CellList.h"
#include "kiv/zark/Transaction.h"
#include "kiv/zark/TransitionFunction.h"
#include "kiv/zark/private/TransactionMaster.h"

#include <cmath>
#include <cstring>
#include <type_traits>

namespace kiv::zark {

template <class P, class T, class TArg, class TStore>
class TypeKeyframable : public AnimatorListener, public Animatable {
public:
  using Proc = void (P::*)();

  enum State : int {
    State_STOPPED = 0,
    State_ANIMATING = 1,
  };

  struct KeyFrame {
    TStore _start_val;
    double _start_time;
    TStore _target_val;
    double _target_time;
    double _transition_time;
    TransitionFunction _function;
  };
  static_assert(sizeof(KeyFrame) <= CellGeneric::DATA_SIZE, "a key frame fits one cell");

  // Plain values are copied into the atom; others travel on the heap.
  static constexpr bool PLAIN = std::is_trivially_copyable_v<T>;
  static constexpr uint32_t IMAGE_SIZE = PLAIN ? uint32_t(sizeof(T)) : uint32_t(sizeof(T *));
  static constexpr uint32_t PUSH_SIZE = IMAGE_SIZE + 8 + uint32_t(sizeof(TransitionFunction));

  TypeKeyframable(P &target, Proc proc, Proc prev_proc, const T &mt_val, const TStore &vt_val)
      : _target(&target), _proc(proc), _prev_proc(prev_proc), _main_thread_target_val(mt_val),
        _prev_stored_val(vt_val), _cur_stored_val(vt_val), _cur_assigned_val(mt_val) {
    _target->add_animatable(*this);
  }
  TypeKeyframable(P &target, Proc proc, const T &mt_val, const TStore &vt_val)
      : TypeKeyframable(target, proc, nullptr, mt_val, vt_val) {}
  ~TypeKeyframable() override {
    // The owner stopped us before (video thread); a leftover entry would be
    // ticked after our end.
    deanimate();
    _target->remove_animatable(*this);
    _key_frame_list.clear();
  }
  TypeKeyframable(const TypeKeyframable &) = delete;
  TypeKeyframable &operator=(const TypeKeyframable &) = delete;

  // ---- GUI thread ----

  void set_transition_time(double seconds) { _transition_time_s = seconds < 0 ? 0 : seconds; }
  double get_transition_time() const { return _transition_time_s; }
  void set_transition_function(TransitionFunction fnc) { _transition_function = fnc; }
  TransitionFunction get_transition_function() const { return _transition_function; }

  void init(TArg val) {
    Transaction *tr_ptr = TransactionMaster::use("TypeKeyframable::init");
    if (tr_ptr == nullptr) {
      return;
    }
    _main_thread_target_val = val;
    unsigned char buf[IMAGE_SIZE];
    do_convert_push(buf, val);
    // A first value must not be lost with a dropped transaction.
    tr_ptr->push(&do_init_proc, this, IMAGE_SIZE, buf, &do_init_proc);
  }
  void push(TArg val, double duration, TransitionFunction fnc) { sp_push(val, duration, fnc); }
  void sp_push(TArg val, double duration, TransitionFunction fnc) {
    Transaction *tr_ptr = TransactionMaster::use("TypeKeyframable::push");
    if (tr_ptr == nullptr) {
      return;
    }
    record_push(*tr_ptr, val, duration, fnc);
  }
  void stop() { sp_stop(); }
  void sp_stop() { TransactionMaster::record("TypeKeyframable::stop", &do_stop_proc, this); }
  void mt_stop() override { sp_stop(); }
  void loop() { sp_loop(); }
  void sp_loop() { TransactionMaster::record("TypeKeyframable::loop", &do_loop_proc, this); }
  // A stop, then a push with the defaults, checked once for the thread.
  void assign(TArg val) {
    Transaction *tr_ptr = TransactionMaster::use("TypeKeyframable::assign");
    if (tr_ptr == nullptr) {
      return;
    }
    tr_ptr->push(&do_stop_proc, this, 0, nullptr);
    record_push(*tr_ptr, val, _transition_time_s, _transition_function);
  }
  TypeKeyframable &operator=(TArg val) {
    assign(val);
    return *this;
  }
  const T &get_mt_value() const { return _main_thread_target_val; }
  operator const T &() const { return _main_thread_target_val; }

  // ---- Video thread ----

  void do_init(TArg val) {
    deanimate();
    flush();
    call_prev_proc();
    do_convert(_cur_stored_val, val);
    _prev_stored_val = _cur_stored_val;
    _cur_assigned_val = val;
    call_proc();
  }

  void do_push(TArg val, double duration, TransitionFunction fnc) {
    KeyFrame key_frame;
    if (_key_frame_list.empty()) {
      do_convert(key_frame._start_val, _cur_assigned_val);
      // Pushes run before the animator's tick of their frame: this is the
      // previous frame's time.
      key_frame._start_time = Animator::use_instance().get_time();
    } else {
      const KeyFrame &last = _key_frame_list.back();
      key_frame._start_val = last._target_val;
      key_frame._start_time = last._target_time;
    }
    do_convert(key_frame._target_val, val);
    key_frame._target_time = key_frame._start_time + duration;
    key_frame._transition_time = duration;
    key_frame._function = fnc;
    _key_frame_total_time += duration;
    _key_frame_list.push_back(key_frame);
    if (_state == State_STOPPED) {
      Animator::use_instance().insert(*this);
      _state = State_ANIMATING;
    }
  }

  void do_stop() {
    const bool registered_flag = (_state == State_ANIMATING);
    if (registered_flag) {
      tick(Animator::use_instance().get_time());
    }
    flush();
    if (registered_flag) {
      deanimate();
    }
  }
  void vt_stop() override { do_stop(); }

  void do_loop() {
    _loop_flag = can_loop();
    if (_loop_flag && _state == State_STOPPED) {
      Animator::use_instance().insert(*this);
      _state = State_ANIMATING;
    }
  }

  void tick(double time) override {
    if (_loop_flag) {
      tick_loop(time);
    } else {
      tick_once(time);
    }
  }

  const TStore &get_cur_value() const { return _cur_stored_val; }
  const TStore &get_prev_value() const { return _prev_stored_val; }
  bool is_animating() const { return _state == State_ANIMATING; }
  bool vt_is_animating() const override { return is_animating(); }
  bool is_looping() const { return _loop_flag; }
  size_t get_nbr_key_frames() const { return _key_frame_list.size(); }

  void flush() {
    _key_frame_list.clear();
    _key_frame_total_time = 0;
    _loop_flag = false;
  }
  void deanimate() {
    if (_state == State_ANIMATING) {
      Animator::use_instance().erase(*this);
      _state = State_STOPPED;
    }
  }

  static void do_init_proc(void *obj_ptr, uint32_t size, const void *data_ptr) {
    auto &prop = *static_cast<TypeKeyframable *>(obj_ptr);
    TStore val{};
    if (size >= IMAGE_SIZE) {
      prop.do_convert_pop(val, data_ptr);
    }
    prop.do_init(val);
  }
  static void do_push_proc(void *obj_ptr, uint32_t size, const void *data_ptr) {
    auto &prop = *static_cast<TypeKeyframable *>(obj_ptr);
    if (size < PUSH_SIZE) {
      return;
    }
    TStore val{};
    prop.do_convert_pop(val, data_ptr);
    const auto *byte_ptr = static_cast<const unsigned char *>(data_ptr);
    double duration;
    TransitionFunction fnc;
    std::memcpy(&duration, byte_ptr + IMAGE_SIZE, 8);
    std::memcpy(&fnc, byte_ptr + IMAGE_SIZE + 8, sizeof(fnc));
    prop.do_push(val, duration, fnc);
  }
  static void do_stop_proc(void *obj_ptr, uint32_t, const void *) { static_cast<TypeKeyframable *>(obj_ptr)->do_stop(); }
  static void do_loop_proc(void *obj_ptr, uint32_t, const void *) { static_cast<TypeKeyframable *>(obj_ptr)->do_loop(); }

protected:
  // The value's image in an atom.
  virtual void do_convert_push(void *buf_ptr, TArg val) {
    if constexpr (PLAIN) {
      std::memcpy(buf_ptr, &val, sizeof(T));
    } else {
      T *val_ptr = new T(val);
      std::memcpy(buf_ptr, &val_ptr, sizeof(val_ptr));
    }
  }
  // Takes the value out of its image and releases the image.
  virtual void do_convert_pop(TStore &dest, const void *data_ptr) {
    if constexpr (PLAIN) {
      T val;
      std::memcpy(&val, data_ptr, sizeof(T));
      do_convert(dest, val);
    } else {
      T *val_ptr = nullptr;
      std::memcpy(&val_ptr, data_ptr, sizeof(val_ptr));
      do_convert(dest, *val_ptr);
      delete val_ptr;
    }
  }
  virtual void do_convert(TStore &dest, TArg val) = 0;
  virtual void do_interpolate(TStore &dest, const TStore &begin, const TStore &end, float r) = 0;

  void call_proc() {
    if (_proc != nullptr) {
      (_target->*_proc)();
    }
  }
  void call_prev_proc() {
    if (_prev_proc != nullptr) {
      (_target->*_prev_proc)();
    }
  }

private:
  using KeyFrameList = CellList<KeyFrame>;

  void record_push(Transaction &tr, TArg val, double duration, TransitionFunction fnc) {
    _main_thread_target_val = val;
    unsigned char buf[PUSH_SIZE];
    do_convert_push(buf, val);
    std::memcpy(buf + IMAGE_SIZE, &duration, 8);
    std::memcpy(buf + IMAGE_SIZE + 8, &fnc, sizeof(fnc));
    tr.push(&do_push_proc, this, PUSH_SIZE, buf, PLAIN ? nullptr : &release_image_proc);
  }
  using Iterator = typename KeyFrameList::iterator;

  // A dropped atom's heap image.
  static void release_image_proc(void * /*obj_ptr*/, uint32_t size, const void *data_ptr) {
    if constexpr (!PLAIN) {
      T *val_ptr = nullptr;
      if (size >= sizeof(val_ptr)) {
        std::memcpy(&val_ptr, data_ptr, sizeof(val_ptr));
      }
      delete val_ptr;
    }
  }

  bool can_loop() {
    int nbr_frames = 0;
    int nbr_non_empty = 0;
    for (auto it = _key_frame_list.begin(); it != _key_frame_list.end(); ++it) {
      ++nbr_frames;
      if (it->_target_time > it->_start_time) {
        ++nbr_non_empty;
      }
    }
    return nbr_frames >= 2 && nbr_non_empty >= 2;
  }

  void interpolate(TStore &dest, const KeyFrame &key_frame, double time) {
    const double span = key_frame._target_time - key_frame._start_time;
    const float pos = span > 0 ? float((time - key_frame._start_time) / span) : 1.f;
    do_interpolate(dest, key_frame._start_val, key_frame._target_val, key_frame._function(pos));
  }

  Iterator find_frame(double time) {
    for (auto it = _key_frame_list.begin(); it != _key_frame_list.end(); ++it) {
      if (it->_start_time <= time && time <= it->_target_time) {
        return it;
      }
    }
    return _key_frame_list.end();
  }

  void tick_once(double time) {
    Iterator found = _key_frame_list.end();
    if (!_key_frame_list.empty() && time < _key_frame_list.back()._target_time) {
      found = find_frame(time);
    }
    TStore new_val{};
    if (found == _key_frame_list.end()) {
      if (!_key_frame_list.empty()) {
        new_val = _key_frame_list.back()._target_val;
      } else {
        new_val = _cur_stored_val;
      }
    } else {
      interpolate(new_val, *found, time);
    }
    _key_frame_list.erase(_key_frame_list.begin(), found);
    set_new_cur_val(new_val);
    if (_key_frame_list.empty()) {
      _prev_stored_val = _cur_stored_val;
      deanimate();
    }
  }

  void tick_loop(double time) {
    if (_key_frame_list.empty() || !(_key_frame_total_time > 0)) {
      return;
    }
    const double elapsed = time - _key_frame_list.front()._start_time;
    if (elapsed < 0) {
      set_new_cur_val(_key_frame_list.front()._start_val);
      return;
    }
    const double shift = std::floor(elapsed / _key_frame_total_time) * _key_frame_total_time;
    for (auto it = _key_frame_list.begin(); it != _key_frame_list.end(); ++it) {
      it->_start_time += shift;
      it->_target_time += shift;
    }
    const Iterator found = find_frame(time);
    TStore new_val{};
    if (found != _key_frame_list.end()) {
      interpolate(new_val, *found, time);
    } else {
      new_val = _key_frame_list.back()._target_val;
    }
    set_new_cur_val(new_val);
  }

  // The one place where the video value changes.
  void set_new_cur_val(const TStore &val) {
    const bool changed_flag = !(val == _cur_assigned_val);
    if (changed_flag) {
      call_prev_proc();
    }
    _prev_stored_val = _cur_stored_val;
    _cur_assigned_val = val;
    do_convert(_cur_stored_val, val);
    if (changed_flag) {
      call_proc();
    }
  }

  P *_target;
  Proc _proc;
  Proc _prev_proc;
  double _transition_time_s = 0;
  TransitionFunction _transition_function = &step;
  T _main_thread_target_val;
  TStore _prev_stored_val;
  TStore _cur_stored_val;
  T _cur_assigned_val;
  State _state = State_STOPPED;
  bool _loop_flag = false;
  KeyFrameList _key_frame_list;
  double _key_frame_total_time = 0;
};

} // namespace kiv::zark
