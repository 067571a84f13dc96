#pragma once

// The up messages: control to window, climbing from father to father. A
// node with no father answers -1.

#include "sperl/Coord2D.h"
#include "sperl/MessageInterface.h"
#include "sperl/Rect.h"

#include <cstdint>
#include <string>

namespace sperl {

class ControlInterface;
class MenuList;
class MessageHandlerInterface;

class MouseCapture : public MessageUp, public MouseMessage {
public:
  enum TrackingType {
    // Absolute positions, cursor visible.
    TrackingType_ABSOLUTE = 0,
    // Absolute positions, cursor hidden while captured.
    TrackingType_ABSOLUTE_HIDDEN,
    // Movement deltas, cursor hidden and held where the capture began.
    TrackingType_RELATIVE
  };

  MouseCapture(MessageHandlerInterface &target, TrackingType tracking_type)
      : _target(target), _tracking_type(tracking_type) {}

  MessageHandlerInterface &get_target() const { return _target; }
  TrackingType get_tracking_type() const { return _tracking_type; }

private:
  MessageHandlerInterface &_target;
  TrackingType _tracking_type;
};

class MouseRelease : public MessageUp, public MouseMessage {
public:
  explicit MouseRelease(MessageHandlerInterface &target) : _target(target) {}
  MouseRelease(MessageHandlerInterface &target, const Coord2D &new_pos)
      : _target(target), _new_pos(new_pos), _has_new_pos(true) {}

  MessageHandlerInterface &get_target() const { return _target; }
  const Coord2D &get_new_pos() const { return _new_pos; }
  bool has_new_pos() const { return _has_new_pos; }

private:
  MessageHandlerInterface &_target;
  Coord2D _new_pos;
  bool _has_new_pos = false;
};

class MouseDirectCapture : public MessageUp, public MouseMessage {
public:
  explicit MouseDirectCapture(ControlInterface &target) : _target(target) {}

  ControlInterface &get_target() const { return _target; }

private:
  ControlInterface &_target;
};

class MouseDirectRelease : public MessageUp, public MouseMessage {
public:
  explicit MouseDirectRelease(ControlInterface &target) : _target(target) {}

  ControlInterface &get_target() const { return _target; }

private:
  ControlInterface &_target;
};

// A zone (window coordinates) to redraw.
class Invalidate : public MessageUp, public GraphicMessage {
public:
  Invalidate() = default;
  explicit Invalidate(const Rect &zone) : _zone(zone) {}
  Invalidate(const Coord2D &up_left, const Coord2D &down_right) : _zone(up_left, down_right) {}
  Invalidate(std::int32_t left, std::int32_t up, std::int32_t right, std::int32_t down)
      : _zone(left, up, right, down) {}

  const Rect &get_zone() const { return _zone; }
  void set_zone(const Rect &zone) { _zone = zone; }

private:
  Rect _zone;
};

// Draws a fresh process-wide id and writes it to id as well: the caller keeps
// it to clear the timer. Period in seconds.
class SetTimer : public MessageUp, public TimerMessage {
public:
  // Ids are unique in the process: 1, 2, 3...; any thread.
  class TimerIdGenerator {
  public:
    static std::int32_t next_id();
  };

  SetTimer(MessageHandlerInterface &target, float delay, std::int32_t &id)
      : _target(target), _delay(delay), _id(TimerIdGenerator::next_id()) {
    id = _id;
  }

  MessageHandlerInterface &get_target() const { return _target; }
  float get_delay() const { return _delay; }
  std::int32_t get_id() const { return _id; }

private:
  MessageHandlerInterface &_target;
  float _delay;
  std::int32_t _id;
};

class ClearTimer : public MessageUp, public TimerMessage {
public:
  explicit ClearTimer(std::int32_t id) : _id(id) {}

  std::int32_t get_id() const { return _id; }

private:
  std::int32_t _id;
};

// Opens the one-line text field over zone with text as its content.
class TextInputRequest : public MessageUp, public KeyboardMessage {
public:
  TextInputRequest(MessageHandlerInterface &target, std::string text, const Rect &zone, std::string legend)
      : _target(target), _text(std::move(text)), _zone(zone), _legend(std::move(legend)) {}

  MessageHandlerInterface &get_target() const { return _target; }
  const std::string &get_text() const { return _text; }
  const Rect &get_zone() const { return _zone; }
  const std::string &get_legend() const { return _legend; }

private:
  MessageHandlerInterface &_target;
  std::string _text;
  Rect _zone;
  std::string _legend;
};

class TextInputStop : public MessageUp, public KeyboardMessage {
public:
  explicit TextInputStop(bool validated) : _validated(validated) {}

  bool is_validated() const { return _validated; }

private:
  bool _validated;
};

// Position: offset from the cursor.
class MenuRequest : public MessageUp {
public:
  MenuRequest(MenuList &menu, const Coord2D &pos) : _menu(menu), _pos(pos) {}

  MenuList &use_menu_data() const { return _menu; }
  const Coord2D &get_pos() const { return _pos; }
  void set_pos(const Coord2D &pos) { _pos = pos; }

private:
  MenuList &_menu;
  Coord2D _pos;
};

class MenuStop : public MessageUp {};

} // namespace sperl
