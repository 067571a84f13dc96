#pragma once

// What the control tests share: a window that answers the up messages as
// the editor window does (timers on the held clock, capture, text entry) and
// records them, a group under it, pictures of one colour and a listener that
// records values and events.

#include "sperl/ControlInterface.h"
#include "sperl/CtrlGroupItem.h"
#include "sperl/EventListenerInterface.h"
#include "sperl/MessagesDown.h"
#include "sperl/MessagesUp.h"
#include "sperl/PicDataFactory.h"
#include "sperl/PicDataInterface.h"
#include "sperl/PersistentMouseSettings.h"
#include "sperl/Picture.h"
#include "sperl/TimerManager.h"
#include "sperl/WindowInterface.h"
#include "PixelTestKit.h"

#include "test_support/TempDir.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace sperl::test {

// A window without a screen: timers run on the held clock when tick() is
// called, captures and releases are kept and recorded; answers can be set
// to refusals.
class ControlWindow : public WindowInterface {
public:
  ControlWindow() : WindowInterface(Coord2D(400, 400)), _timer_mgr(*this) {
    _group.set_father(this);
    _group.refresh_coord(Coord2D(0, 0));
    ShowObject show(Rect::whole_area(), true);
    _group.send_message(show);
  }
  ~ControlWindow() { _timer_mgr.clear_all_timers(); }

  int send_message(MessageInterface &msg) override {
    if (auto *p = dynamic_cast<SetTimer *>(&msg)) {
      ++_nbr_set_timer;
      _timer_periods.push_back(p->get_delay());
      return _refuse_timer_flag ? -1 : _timer_mgr.set_timer(*p);
    }
    if (auto *p = dynamic_cast<ClearTimer *>(&msg)) {
      ++_nbr_clear_timer;
      return _timer_mgr.clear_timer(*p);
    }
    if (auto *p = dynamic_cast<MouseCapture *>(&msg)) {
      _captures.push_back(p->get_tracking_type());
      if (_refuse_capture_flag) {
        return -1;
      }
      capture_mouse(p->get_target(), p->get_tracking_type(), nullptr);
      return 0;
    }
    if (auto *p = dynamic_cast<MouseRelease *>(&msg)) {
      ++_nbr_releases;
      _release_pos_flag = p->has_new_pos();
      _release_pos = p->get_new_pos();
      if (get_mouse_capturer() != &p->get_target()) {
        return -1;
      }
      release_mouse();
      return 0;
    }
    if (auto *p = dynamic_cast<Invalidate *>(&msg)) {
      _zones.push_back(p->get_zone());
      return 0;
    }
    if (auto *p = dynamic_cast<TextInputRequest *>(&msg)) {
      _text_requests.push_back(p->get_text());
      _text_zone = p->get_zone();
      _text_legend = p->get_legend();
      _text_target_ptr = &p->get_target();
      return _refuse_text_flag ? -1 : 0;
    }
    if (auto *p = dynamic_cast<TextInputStop *>(&msg)) {
      ++_nbr_text_stops;
      if (_text_target_ptr == nullptr) {
        return -1;
      }
      MessageHandlerInterface *target_ptr = _text_target_ptr;
      _text_target_ptr = nullptr;
      TextInputFinished finished("", p->is_validated());
      target_ptr->send_message(finished);
      return 0;
    }
    return -1;
  }

  void tick() { _timer_mgr.tick(); }
  bool has_timers_running() const { return _nbr_set_timer > _nbr_clear_timer; }

  CtrlGroupItem _group;
  TimerManager _timer_mgr;
  int _nbr_set_timer = 0;
  std::vector<float> _timer_periods;
  int _nbr_clear_timer = 0;
  bool _refuse_timer_flag = false;
  bool _refuse_capture_flag = false;
  bool _refuse_text_flag = false;
  std::vector<MouseCapture::TrackingType> _captures;
  int _nbr_releases = 0;
  bool _release_pos_flag = false;
  Coord2D _release_pos;
  std::vector<Rect> _zones;
  std::vector<std::string> _text_requests;
  Rect _text_zone;
  std::string _text_legend;
  MessageHandlerInterface *_text_target_ptr = nullptr;
  int _nbr_text_stops = 0;

protected:
  int do_open(void *) override { return 0; }
  void do_close() override {}
};

// Keeps the per-user mouse setting in a directory of its own, at 0
// (relative tracking) unless told otherwise.
class MouseSettingsScope {
public:
  explicit MouseSettingsScope(int behaviour = 0) {
    PersistentMouseSettings &settings = PersistentMouseSettings::get_instance();
    settings.set_base_path("Dranvek/Control Test");
    settings.set_mouse_behaviour(behaviour);
  }

private:
  kiv::test::TempDir _user;
  kiv::test::TempDir _machine;
  kiv::test::ScopedEnv _user_env{"KIV_REGISTRY_USER_ROOT", _user.path()};
  kiv::test::ScopedEnv _machine_env{"KIV_REGISTRY_MACHINE_ROOT", _machine.path()};
};

// A w x h 32-bit picture of one colour, opaque kind (kind 1 with alpha 255).
class SolidPicture {
public:
  SolidPicture(int w, int h, AlphaRGB c) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h * 4));
    for (int i = 0; i < w * h; ++i) {
      std::memcpy(pixels.data() + i * 4, &c, 4);
    }
    _bytes = make_apic(1, 24, w, h, {}, pixels);
    _data.reset(PicDataFactory::create_from_bytes(_bytes.data(), _bytes.size()));
    _pic.set_data(*_data);
  }
  SolidPicture(const SolidPicture &) = delete;
  SolidPicture &operator=(const SolidPicture &) = delete;

  std::vector<std::uint8_t> _bytes;
  std::unique_ptr<PicDataInterface> _data;
  Picture _pic;
};

// Records every value change with its priority and every custom event.
class RecordingListener : public DefaultEventListener {
public:
  struct Change {
    double _val;
    int _priority;
  };
  struct Event {
    long _code;
    void *_data_ptr;
  };

  bool can_num_val_be_changed(int) override { return _agree_flag; }
  double change_num_val_user(double val, int priority) override {
    _changes.push_back(Change{val, priority});
    return val;
  }
  bool reserve_num_val(int priority) override {
    _reserved.push_back(priority);
    return true;
  }
  void release_num_val(int priority) override { _released.push_back(priority); }
  void send_custom_event(long code, void *data_ptr) override {
    _events.push_back(Event{code, data_ptr});
  }
  std::vector<long> codes() const {
    std::vector<long> ret;
    for (const Event &e : _events) {
      ret.push_back(e._code);
    }
    return ret;
  }

  bool _agree_flag = true;
  std::vector<Change> _changes;
  std::vector<int> _reserved;
  std::vector<int> _released;
  std::vector<Event> _events;
};

inline MouseClick click_at(int x, int y, int state = 1, int dbl_click = 0) {
  return MouseClick(Rect(x, y, x + 1, y + 1), Coord2D(x, y), state, 0, dbl_click);
}

inline MouseMove move_by(int x, int y) { return MouseMove(Rect::whole_area(), Coord2D(x, y)); }

inline void press(MessageHandlerInterface &ctrl, int x, int y) {
  MouseClick msg = click_at(x, y);
  ctrl.send_message(msg);
}

inline void release(MessageHandlerInterface &ctrl, int x, int y) {
  MouseClick msg = click_at(x, y, 0);
  ctrl.send_message(msg);
}

inline void move(MessageHandlerInterface &ctrl, int x, int y) {
  MouseMove msg = move_by(x, y);
  ctrl.send_message(msg);
}

} // namespace sperl::test
