#pragma once

// The editor an effect registers with setEditor: the host asks it for its
// rectangle, opens it inside a parent window, idles and closes it. Our own
// thin base; the effect that owns it deletes it.

#include "vst2/AEffect.h"

class AudioEffect;

class AEffEditor {
public:
  explicit AEffEditor(AudioEffect *effect_ptr = nullptr) : effect(effect_ptr) {}
  virtual ~AEffEditor() = default;
  AEffEditor(const AEffEditor &) = delete;
  AEffEditor &operator=(const AEffEditor &) = delete;

  // rect_ptr_ptr receives a rectangle the editor keeps alive.
  virtual bool getRect(ERect **rect_ptr_ptr) {
    *rect_ptr_ptr = nullptr;
    return false;
  }
  virtual bool open(void *parent_ptr) {
    systemWindow = parent_ptr;
    return false;
  }
  virtual void close() { systemWindow = nullptr; }
  virtual bool isOpen() const { return systemWindow != nullptr; }
  virtual void idle() {}

  AudioEffect *getEffect() const { return effect; }

protected:
  AudioEffect *effect;
  void *systemWindow = nullptr; // the parent the host gave to open
};
