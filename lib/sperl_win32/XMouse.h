#pragma once

// X pointer events to the editor's mouse codes. X reports the button and
// key state as it stood before the event; these give it as it stands after.

namespace sperl {

// Button state after a press or release of X button (1 left, 2 middle,
// 3 right): bit 1 left, 2 right, 4 middle.
int x_button_state_after(unsigned int x_state, unsigned int x_button, bool press_flag);
// 1 Control, 2 Shift.
int x_alt_keys(unsigned int x_state);
// The MouseState bit of X button 1 to 3, 0 for the others.
int x_button_bit(unsigned int x_button);
// Vertical wheel notches of X buttons 4 (away from the user) and 5, else 0.
float x_wheel_delta(unsigned int x_button);

} // namespace sperl
