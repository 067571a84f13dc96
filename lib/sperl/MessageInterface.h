#pragma once

#include "sperl/Rect.h"

namespace sperl {

// Root of all GUI messages. A message lives on its sender's stack for the
// length of one send_message call; receivers never keep it. Receivers tell
// messages apart by dynamic type (dynamic_cast), so a message can be a down
// or up message and belong to a category at once.
class MessageInterface {
public:
  virtual ~MessageInterface() = default;

protected:
  MessageInterface() = default;
  MessageInterface(const MessageInterface &) = default;
  MessageInterface &operator=(const MessageInterface &) = default;
};

// Window to trees; routed by its destination rectangle (window coordinates):
// a one-point rectangle addresses what lies under the point, a larger one
// everything it intersects.
class MessageDown : public MessageInterface {
public:
  const Rect &get_dest_rect() const { return _dest_rect; }

protected:
  explicit MessageDown(const Rect &dest_rect) : _dest_rect(dest_rect) {}

private:
  Rect _dest_rect;
};

// Control to window, forwarded unchanged from father to father.
class MessageUp : public MessageInterface {
protected:
  MessageUp() = default;
};

// Category tags, tested with dynamic_cast; no fields.
class MouseMessage {
public:
  // Bit set of the buttons that are down.
  enum MouseState {
    MouseState_NONE = 0,
    MouseState_LEFT = 1,
    MouseState_RIGHT = 2,
    MouseState_MIDDLE = 4
  };
  // Bit set of the modifier keys held.
  enum AltKeys {
    AltKeys_NONE = 0,
    AltKeys_CTRL = 1,
    AltKeys_SHIFT = 2
  };

protected:
  ~MouseMessage() = default;
};

class KeyboardMessage {
public:
  enum Scan {
    Scan_NONE = 0,
    Scan_UP,
    Scan_DOWN,
    Scan_LEFT,
    Scan_RIGHT
  };

protected:
  ~KeyboardMessage() = default;
};

class GraphicMessage {
protected:
  ~GraphicMessage() = default;
};

class TimerMessage {
protected:
  ~TimerMessage() = default;
};

} // namespace sperl
