#pragma once

// The down messages: window to trees. Each carries its destination
// rectangle first.

#include "sperl/Coord2D.h"
#include "sperl/MessageInterface.h"
#include "sperl/Rect.h"

#include <cstdint>
#include <string>

namespace sperl {

class RenderingBufferInterface;

// Every button down, up and double click.
class MouseClick : public MessageDown, public MouseMessage {
public:
  // state: buttons down after the event; dbl_click: the button
  // double-clicked, 0 for a single click or a release.
  MouseClick(const Rect &dest_rect, const Coord2D &pos, int state, int alt_keys, int dbl_click)
      : MessageDown(dest_rect), _pos(pos), _state(state), _alt_keys(alt_keys), _dbl_click(dbl_click) {}

  const Coord2D &get_pos() const { return _pos; }
  int get_state() const { return _state; }
  int get_alt_keys() const { return _alt_keys; }
  int get_dbl_click() const { return _dbl_click; }

private:
  Coord2D _pos;
  int _state;
  int _alt_keys;
  int _dbl_click;
};

// The position is a delta under relative tracking.
class MouseMove : public MessageDown, public MouseMessage {
public:
  MouseMove(const Rect &dest_rect, const Coord2D &pos) : MessageDown(dest_rect), _pos(pos) {}

  const Coord2D &get_pos() const { return _pos; }

private:
  Coord2D _pos;
};

// Deltas in notches; vertical positive away from the user.
class MouseWheelMove : public MessageDown, public MouseMessage {
public:
  MouseWheelMove(const Rect &dest_rect, const Coord2D &pos, float delta_x, float delta_y, int alt_keys)
      : MessageDown(dest_rect), _pos(pos), _delta_x(delta_x), _delta_y(delta_y), _alt_keys(alt_keys) {}

  const Coord2D &get_pos() const { return _pos; }
  float get_delta_x() const { return _delta_x; }
  float get_delta_y() const { return _delta_y; }
  int get_alt_keys() const { return _alt_keys; }

private:
  Coord2D _pos;
  float _delta_x;
  float _delta_y;
  int _alt_keys;
};

// To the former capturer.
class MouseCaptureLost : public MessageDown, public MouseMessage {
public:
  explicit MouseCaptureLost(const Rect &dest_rect) : MessageDown(dest_rect) {}
};

// To each control of the direct-mouse set; position relative to the control.
class MouseDirectMove : public MessageDown, public MouseMessage {
public:
  MouseDirectMove(const Rect &dest_rect, const Coord2D &pos) : MessageDown(dest_rect), _pos(pos) {}

  const Coord2D &get_pos() const { return _pos; }

private:
  Coord2D _pos;
};

class KeyPressed : public MessageDown, public KeyboardMessage {
public:
  KeyPressed(const Rect &dest_rect, std::int32_t ascii, Scan scan)
      : MessageDown(dest_rect), _ascii(ascii), _scan(scan) {}

  std::int32_t get_ascii() const { return _ascii; }
  Scan get_scan() const { return _scan; }

private:
  std::int32_t _ascii;
  Scan _scan;
};

// Straight to the control that asked for text entry; validated is false when
// the entry was cancelled.
class TextInputFinished : public MessageDown, public KeyboardMessage {
public:
  TextInputFinished(std::string text, bool validated)
      : MessageDown(Rect()), _text(std::move(text)), _validated(validated) {}

  const std::string &get_text() const { return _text; }
  bool is_validated() const { return _validated; }

private:
  std::string _text;
  bool _validated;
};

// One tile: the rectangle is the tile that the buffer holds.
class Redraw : public MessageDown, public GraphicMessage {
public:
  Redraw(const Rect &dest_rect, RenderingBufferInterface &rend_buf) : MessageDown(dest_rect), _rend_buf(rend_buf) {}

  RenderingBufferInterface &get_rend_buf_ref() const { return _rend_buf; }

private:
  RenderingBufferInterface &_rend_buf;
};

// Around the tiles of one zone; the rectangle is the whole zone.
class RedrawBegin : public MessageDown, public GraphicMessage {
public:
  explicit RedrawBegin(const Rect &dest_rect) : MessageDown(dest_rect) {}
};

class RedrawEnd : public MessageDown, public GraphicMessage {
public:
  explicit RedrawEnd(const Rect &dest_rect) : MessageDown(dest_rect) {}
};

class ShowObject : public MessageDown {
public:
  ShowObject(const Rect &dest_rect, bool shown) : MessageDown(dest_rect), _shown(shown) {}

  bool is_shown() const { return _shown; }

private:
  bool _shown;
};

// The window closes.
class Disconnecting : public MessageDown {
public:
  Disconnecting() : MessageDown(Rect::whole_area()) {}
};

// A timer's period has passed; time stamp in seconds.
class Notify : public MessageDown, public TimerMessage {
public:
  Notify(std::int32_t id, double time_stamp) : MessageDown(Rect()), _id(id), _time_stamp(time_stamp) {}
  Notify(const Rect &dest_rect, std::int32_t id, double time_stamp)
      : MessageDown(dest_rect), _id(id), _time_stamp(time_stamp) {}

  std::int32_t get_id() const { return _id; }
  double get_time_stamp() const { return _time_stamp; }

private:
  std::int32_t _id;
  double _time_stamp;
};

} // namespace sperl
