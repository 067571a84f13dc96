#include "sperl_win32/XMouse.h"

#include <X11/X.h>

namespace sperl {

int x_button_bit(unsigned int x_button) {
  switch (x_button) {
  case Button1:
    return 1;
  case Button2:
    return 4;
  case Button3:
    return 2;
  default:
    return 0;
  }
}

int x_button_state_after(unsigned int x_state, unsigned int x_button, bool press_flag) {
  int state = 0;
  if ((x_state & Button1Mask) != 0) {
    state |= 1;
  }
  if ((x_state & Button3Mask) != 0) {
    state |= 2;
  }
  if ((x_state & Button2Mask) != 0) {
    state |= 4;
  }
  const int bit = x_button_bit(x_button);
  return press_flag ? (state | bit) : (state & ~bit);
}

int x_alt_keys(unsigned int x_state) {
  return ((x_state & ControlMask) != 0 ? 1 : 0) | ((x_state & ShiftMask) != 0 ? 2 : 0);
}

float x_wheel_delta(unsigned int x_button) {
  if (x_button == Button4) {
    return 1.f;
  }
  if (x_button == Button5) {
    return -1.f;
  }
  return 0.f;
}

} // namespace sperl
