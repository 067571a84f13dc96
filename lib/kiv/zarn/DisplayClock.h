#pragma once

// The heartbeat of what moves on screen. The video thread initialises the
// clock when it starts and ticks it once per frame, before any view draws,
// with the frame time. Listeners sit in numbered stages, called stage by
// stage (ascending), then by address, so that one stage's changes are
// complete before the next reads them. Listeners may add or remove
// listeners, themselves included, while they are being called: those
// changes wait until the pass ends. No lock: the video thread only, or
// before that thread exists.

#include "kiv/util/SingletonBase.h"

#include <list>
#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace kiv::zarn {

class ClockListener {
public:
  virtual ~ClockListener() = default;
  virtual void init(double time) = 0;
  virtual void tick(double time) = 0;
};

class Clock : public kiv::util::SingletonBase<Clock> {
public:
  using ClockListenerPtrSet = std::set<ClockListener *>;
  using StageClockListenerPtrSetMap = std::map<int, ClockListenerPtrSet>;
  using StageClockListenerPtrPairList = std::list<std::pair<int, ClockListener *>>;
  using ClockListenerPtrList = std::list<ClockListener *>;

  // Stages in use.
  static constexpr int STAGE_TRANSACTION = 0;
  static constexpr int STAGE_ANIMATOR = 1;
  static constexpr int STAGE_FRAME_RATE = 10;

  // The process uses use_instance(); tests make clocks of their own.
  Clock() = default;
  ~Clock() override;
  Clock(const Clock &) = delete;
  Clock &operator=(const Clock &) = delete;

  // Once initialised, a new listener gets init with the current time before
  // it is registered. Adding twice to one stage keeps one entry. Another
  // thread's add or remove waits for a tick in progress, so a listener
  // removed is never called again.
  void add(ClockListener &listener, int stage);
  // Takes the listener out of the lowest stage holding it; unknown ones are
  // ignored.
  void remove(ClockListener &listener);
  void init(double time);
  void tick(double time);
  double get_time() const { return _timestamp; }
  bool is_inited() const { return _inited_flag; }

private:
  enum class Call { INIT, TICK };
  void call_listeners(Call call);
  bool is_in_latent_removal_state(ClockListener *listener_ptr) const;
  void process_actions();

  StageClockListenerPtrSetMap _stage_clock_listener_ptr_set_map;
  bool _inited_flag = false;
  double _timestamp = 0;
  bool _notifying_flag = false;
  // Recursive: listeners add and remove during their own calls.
  std::recursive_mutex _mutex;
  StageClockListenerPtrPairList _latent_insertion_clock_listener_ptr_list;
  ClockListenerPtrList _latent_removal_clock_listener_ptr_list;
};

} // namespace kiv::zarn
