#pragma once

#include "kiv/zarn/plat/KeyInput.h"

#include <array>
#include <cstdint>
#include <string>

namespace kiv::zarn::plat {

// An X window id, or a window number of the headless back end; 0 for none.
using WindowId = std::uint64_t;

// Top-level window messages beside the GUI loop's key messages (the
// numbers of their Win32 peers).
enum WindowMsg : std::uint32_t {
  WindowMsg_SIZE = 0x0005,       // _width, _height: the new client size
  WindowMsg_ACTIVATE = 0x0006,   // the window took the focus
  WindowMsg_CLOSE = 0x0010,      // the user asked to close it
  WindowMsg_ACTIVATEAPP = 0x001C, // _active_flag false: another client took the focus
  WindowMsg_INPUTLANGCHANGEREQUEST = 0x0050, // the keyboard mapping changed; no window
  // View windows.
  WindowMsg_EXPOSE = 0x000F,         // _x, _y, _width, _height: to redraw
  WindowMsg_MOUSE_MOVE = 0x0200,     // _x, _y
  WindowMsg_BUTTON_DOWN = 0x0201,    // _button (X numbering: 1 left, 2 middle, 3 right, 4 to 7 wheel), _x, _y
  WindowMsg_BUTTON_UP = 0x0202,      // _button, _x, _y
  WindowMsg_MOUSE_LEAVE = 0x02A3,    // the pointer left the window
  WindowMsg_CAPTURE_LOST = 0x0215,   // the pointer grab ended without us
  WindowMsg_DRAG = 0x0400,           // _x, _y, _data: a drag of a URI list over the window
  WindowMsg_DROP = 0x0401,           // _x, _y, _data, the modifiers in _key: the list dropped
};

// One message of the GUI loop as the layer hands it over
// (kiv::task::GuiMsg::_platform_ptr points at it). Valid until the source's
// next fetch.
struct Message {
  std::uint32_t _code = 0; // kiv::task::RunLoopGuiImpl::Msg_…
  WindowId _window_id = 0;
  KeyInput _key;                 // key-down and key-up messages
  std::uint32_t _code_point = 0; // character messages
  int _result = 0;               // the window's dispatch result, once dispatched
  int _width = 0;                // WindowMsg_SIZE
  int _height = 0;
  bool _active_flag = false;     // WindowMsg_ACTIVATEAPP
  int _x = 0;                    // pointer and expose messages, window pixels
  int _y = 0;
  int _button = 0;
  bool _shift_flag = false;      // Shift held (buttons)
  std::string _data;             // a dragged or dropped URI list (text/uri-list)
  // The X event the message came from (an XEvent, 192 bytes on 64-bit
  // systems); zero on the headless back end. Kept opaque so that Xlib's
  // macros stay out of the framework's headers.
  alignas(8) std::array<unsigned char, 192> _x_event{};
};

// What a window of the layer does with its messages: non-zero when it
// consumed one (a framework view's window); a window without a handler
// consumes nothing. GUI thread.
class WindowHandler {
public:
  virtual ~WindowHandler() = default;
  int dispatch(const Message &msg) { return do_dispatch(msg); }

protected:
  virtual int do_dispatch(const Message &msg) = 0;
};

} // namespace kiv::zarn::plat
