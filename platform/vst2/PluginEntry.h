#pragma once

// The exported entry of a VST 2.4 plug-in library. Hosts look for
// "VSTPluginMain"; older ones for "main", which a C++ function cannot be
// called, so it is an assembler alias of the same code.
//
//   KIV_VST2_PLUGIN_ENTRY(create_my_effect)
// with AEffect *create_my_effect(audioMasterCallback) defined by the plug-in;
// it answers null when the effect cannot be made. Exceptions never leave the
// entry.

#include "vst2/AEffect.h"

#define KIV_VST2_PLUGIN_ENTRY(create_fnc)                                                                      \
  extern "C" __attribute__((visibility("default"))) AEffect *VSTPluginMain(audioMasterCallback audio_master) { \
    if (audio_master == nullptr) {                                                                           \
      return nullptr;                                                                                        \
    }                                                                                                        \
    try {                                                                                                    \
      return create_fnc(audio_master);                                                                       \
    } catch (...) {                                                                                          \
      return nullptr;                                                                                        \
    }                                                                                                        \
  }                                                                                                          \
  __asm__(".globl main\n.type main, @function\n.set main, VSTPluginMain\n")
