#pragma once

// Easings: the elapsed fraction of a key frame (0 to 1) to the factor of
// interpolation between its start and end values.

namespace kiv::zark {

using TransitionFunction = float (*)(float t);

float step(float t);
float inverse_step(float t);
float linear(float t);
float ease_in(float t);
float ease_out(float t);
float ease_in_ease_out(float t);
float elastic(float t);

} // namespace kiv::zark
