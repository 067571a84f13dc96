#pragma once

// The plug-in side of a VST 2.4 effect: owns the AEffect record the host
// holds, turns the host's dispatcher calls into virtual operations and wraps
// the host callback. Our own thin base; AudioEffectX adds the 2.x calls.
//
// Every entry from the host (the static trampolines in AudioEffect.cpp)
// catches all exceptions and answers 0: a throwing plug-in must not unwind
// into a host.

#include "vst2/AEffect.h"

class AEffEditor;

class AudioEffect {
public:
  AudioEffect(audioMasterCallback audio_master, VstInt32 nbr_programs, VstInt32 nbr_params);
  virtual ~AudioEffect();
  AudioEffect(const AudioEffect &) = delete;
  AudioEffect &operator=(const AudioEffect &) = delete;

  // The record handed to the host; its object field points back here.
  AEffect *getAeffect() { return &cEffect; }
  static AudioEffect *from_effect(AEffect *effect_ptr);

  // Host -> plug-in. The base answers neutral values.
  virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr, float opt);
  virtual void open() {}
  virtual void close() {}
  virtual void suspend() {}
  virtual void resume() {}
  virtual void setSampleRate(float rate) { sampleRate = rate; }
  virtual void setBlockSize(VstInt32 size) { blockSize = size; }
  virtual void process(float **inputs, float **outputs, VstInt32 sample_frames);
  virtual void processReplacing(float **inputs, float **outputs, VstInt32 sample_frames) = 0;
  virtual void setParameter(VstInt32 /*index*/, float /*value*/) {}
  virtual float getParameter(VstInt32 /*index*/) { return 0; }
  virtual void setProgram(VstInt32 program) { curProgram = program; }
  virtual VstInt32 getProgram() { return curProgram; }
  virtual void setProgramName(char * /*name*/) {}
  virtual void getProgramName(char *name) { name[0] = '\0'; }
  virtual void getParameterLabel(VstInt32 /*index*/, char *label) { label[0] = '\0'; }
  virtual void getParameterDisplay(VstInt32 /*index*/, char *text) { text[0] = '\0'; }
  virtual void getParameterName(VstInt32 /*index*/, char *text) { text[0] = '\0'; }
  virtual VstInt32 getChunk(void ** /*data_ptr_ptr*/, bool /*is_preset*/) { return 0; }
  virtual VstInt32 setChunk(void * /*data_ptr*/, VstInt32 /*byte_size*/, bool /*is_preset*/) { return 0; }

  // Plug-in -> host.
  void setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
  void setNumInputs(VstInt32 nbr) { cEffect.numInputs = nbr; }
  void setNumOutputs(VstInt32 nbr) { cEffect.numOutputs = nbr; }
  void canProcessReplacing(bool state = true);
  void programsAreChunks(bool state = true);
  void setEditor(AEffEditor *editor_ptr); // owned from then on
  AEffEditor *getEditor() const { return editor; }
  float getSampleRate() const { return sampleRate; }
  VstInt32 getBlockSize() const { return blockSize; }
  VstInt32 getMasterVersion();
  virtual void setParameterAutomated(VstInt32 index, float value);
  bool hasHost() const { return audioMaster != nullptr; }

protected:
  // The host callback or 0 when the host gave none.
  VstIntPtr call_host(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void *ptr = nullptr,
                      float opt = 0) {
    return audioMaster != nullptr ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
  }

  audioMasterCallback audioMaster;
  AEffEditor *editor = nullptr;
  float sampleRate = 44100.0f;
  VstInt32 blockSize = 1024;
  VstInt32 numPrograms;
  VstInt32 numParams;
  VstInt32 curProgram = 0;
  AEffect cEffect;
};
