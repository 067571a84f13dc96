#pragma once

// The probe the test effect exports beside its entry, so tests reach inside
// the loaded library: one text command, two numbers, a text buffer.

#include "vst2/AEffect.h"

extern "C" {
using KivTestEffectDsp = void *(*)(AEffect *effect_ptr);
using KivTestEffectDspRun = void (*)(void *dsp_ptr, float **inputs, float **outputs, int nbr_spl);
using KivTestEffectProbe = double (*)(AEffect *effect_ptr, const char *cmd_0, double a, double b, char *txt,
                                      int txt_size);
}

#define KIV_TEST_EFFECT_PROBE_NAME "kiv_test_effect_probe"
