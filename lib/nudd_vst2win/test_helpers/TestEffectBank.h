#pragma once

// The shape and factory bank of the test effect, shared by the effect, the
// program that makes its "static_presets" resource and the tests.

#include "nudd/BankManager.h"

#include <cstdio>

namespace kiv_test_effect {

constexpr int NBR_PARAM = 429;
constexpr int NBR_EXTRA = 5292;
constexpr int NBR_PROG = 12;

// Parameter numbers with a meaning; the others are plain 0..1 values.
constexpr int PARAM_GAIN = 0;   // range type 0, 0..2
constexpr int PARAM_BYPASS = 1; // range type 1, 0..1 (a switch)
constexpr int PARAM_MODE = 2;   // range type 1, 0..5
constexpr int PARAM_SIDE = 3;   // range type 0, 0..1: the side input's level

// The effect's drive stage, as a real saturator does it per sample: a
// rational approximation of tanh, exact at 0 and reaching +-1 at +-3.
inline float drive(float x) {
  x = x < -3.0f ? -3.0f : (x > 3.0f ? 3.0f : x);
  const float x2 = x * x;
  return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

inline nudd::BankManager make_factory_bank() {
  nudd::BankManager bank(NBR_PROG);
  for (long p = 0; p < NBR_PROG; ++p) {
    nudd::ProgramSlot &prog = bank[p];
    char name[32];
    std::snprintf(name, sizeof(name), "Factory %ld", p + 1);
    prog.set_name(name);
    prog.set_nbr_param(NBR_PARAM);
    for (long i = 0; i < NBR_PARAM; ++i) {
      prog.set_param(i, static_cast<float>((i * 7 + p * 13) % 100) / 100.0f);
    }
    prog.set_param(PARAM_GAIN, 0.25f + 0.05f * static_cast<float>(p));
    prog.set_param(PARAM_BYPASS, 0.0f);
    prog.set_param(PARAM_MODE, static_cast<float>(p % 6) / 5.0f);
    prog.set_extra_byte_size(NBR_EXTRA);
    for (long b = 0; b < NBR_EXTRA; ++b) {
      prog.set_extra_byte(b, static_cast<std::uint8_t>((b * 31 + p) & 0xff));
    }
  }
  return bank;
}

} // namespace kiv_test_effect
