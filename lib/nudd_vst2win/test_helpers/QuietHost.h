#pragma once

// A host that records nothing and allocates nothing in its callback: for
// counting the plug-in's own allocations and timing its processing. It
// answers a fixed tempo and a plug-in folder; everything else 0.

#include "vst2/AEffect.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace kiv_test_effect {

class QuietHost {
public:
  explicit QuietHost(const std::string &path) {
    _lib_ptr = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (_lib_ptr == nullptr) {
      throw std::runtime_error(dlerror());
    }
    auto entry = reinterpret_cast<AEffect *(*)(audioMasterCallback)>(dlsym(_lib_ptr, "VSTPluginMain"));
    _effect_ptr = entry != nullptr ? entry(&callback) : nullptr;
    if (_effect_ptr == nullptr) {
      dlclose(_lib_ptr);
      throw std::runtime_error("QuietHost: the effect did not open");
    }
    dispatch(effOpen);
  }
  ~QuietHost() {
    dispatch(effClose);
    dlclose(_lib_ptr);
  }
  QuietHost(const QuietHost &) = delete;
  QuietHost &operator=(const QuietHost &) = delete;

  AEffect *effect() const { return _effect_ptr; }
  void *find_symbol(const char *name_0) const { return dlsym(_lib_ptr, name_0); }
  VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void *ptr = nullptr, float opt = 0) {
    return _effect_ptr->dispatcher(_effect_ptr, opcode, index, value, ptr, opt);
  }

private:
  static VstIntPtr callback(AEffect * /*effect_ptr*/, VstInt32 opcode, VstInt32 /*index*/, VstIntPtr /*value*/,
                            void * /*ptr*/, float /*opt*/) {
    static VstTimeInfo time_info = [] {
      VstTimeInfo info{};
      info.sampleRate = 48000;
      info.tempo = 120;
      info.flags = kVstTempoValid;
      return info;
    }();
    switch (opcode) {
    case audioMasterVersion:
      return kVstVersion;
    case audioMasterGetTime:
      return reinterpret_cast<VstIntPtr>(&time_info);
    default:
      return 0;
    }
  }

  void *_lib_ptr = nullptr;
  AEffect *_effect_ptr = nullptr;
};

} // namespace kiv_test_effect
