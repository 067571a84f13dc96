#include "kiv/zarn/EventTypeCounter.h"

namespace kiv::zarn {

int EventTypeCounter::index_of(const Event &event) {
  const int pp = pass_plane(event._pass);
  switch (event._type) {
  case Event::Type_MOUSE_MOVED:
    return Base_MOUSE_MOVED + 2 * pp + (event._mouse._pressed_flag ? 1 : 0);
  case Event::Type_MOUSE_BUTTON_PRESSED:
  case Event::Type_MOUSE_BUTTON_RELEASED:
    return Base_MOUSE_BUTTON_CHANGED + 4 * pp + 2 * (event._mouse._button_nbr > 1 ? 1 : 0) +
           (event._mouse._click_count > 1 ? 1 : 0);
  case Event::Type_MOUSE_WHEEL_MOVED:
    return Base_MOUSE_WHEEL_MOVED + pp;
  case Event::Type_MOUSE_CATCH_CAPTURE:
    return Base_CATCH_CAPTURE;
  case Event::Type_MOUSE_CURSOR:
    return Base_CURSOR;
  case Event::Type_KEY_PRESSED:
    return Base_KEY_PRESSED + pp;
  case Event::Type_KEY_REPEATED:
    return Base_KEY_REPEATED + pp;
  case Event::Type_KEY_RELEASED:
    return Base_KEY_RELEASED + pp;
  case Event::Type_CHARACTERS_TYPED:
    return Base_CHARACTER_TYPED + pp;
  case Event::Type_KEYBOARD_CATCH_FOCUS:
    return Base_KEYBOARD_CATCH_FOCUS;
  case Event::Type_USER_INPUT_LOST:
    return Base_USER_INPUT_LOST;
  case Event::Type_CONDUCT_CHANGED:
    return Base_CONDUCT_CHANGED + pp;
  case Event::Type_CUSTOM_SENT:
    return Base_CUSTOM_SENT + pp;
  case Event::Type_DATA_DROPPED:
    return Base_DATA_DROPPED + pp;
  case Event::Type_DEBUG:
    return Base_DEBUG;
  default:
    return 0;
  }
}

} // namespace kiv::zarn
