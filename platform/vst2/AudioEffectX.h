#pragma once

// The VST 2.x layer of the plug-in base: the 2.x opcodes as virtual
// operations and the 2.x host calls. Our own thin base; subclasses override
// what they answer.

#include "vst2/AudioEffect.h"

class AudioEffectX : public AudioEffect {
public:
  AudioEffectX(audioMasterCallback audio_master, VstInt32 nbr_programs, VstInt32 nbr_params);

  VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr, float opt) override;

  // Host -> plug-in (2.x).
  virtual bool canParameterBeAutomated(VstInt32 /*index*/) { return true; }
  virtual bool string2parameter(VstInt32 /*index*/, char * /*text*/) { return false; }
  virtual bool getParameterProperties(VstInt32 /*index*/, VstParameterProperties * /*p*/) { return false; }
  virtual bool getProgramNameIndexed(VstInt32 /*category*/, VstInt32 /*index*/, char * /*text*/) { return false; }
  virtual bool getInputProperties(VstInt32 /*index*/, VstPinProperties * /*p*/) { return false; }
  virtual bool getOutputProperties(VstInt32 /*index*/, VstPinProperties * /*p*/) { return false; }
  virtual VstInt32 processEvents(VstEvents * /*events*/) { return 0; }
  virtual VstInt32 getGetTailSize() { return 0; }
  virtual bool getEffectName(char * /*name*/) { return false; }
  virtual bool getVendorString(char * /*text*/) { return false; }
  virtual bool getProductString(char * /*text*/) { return false; }
  virtual VstInt32 getVendorVersion() { return 0; }
  virtual VstIntPtr vendorSpecific(VstInt32 /*index*/, VstIntPtr /*value*/, void * /*ptr*/, float /*opt*/) {
    return 0;
  }
  virtual VstInt32 canDo(char * /*text*/) { return 0; }
  virtual VstPlugCategory getPlugCategory();
  virtual bool keysRequired() { return false; }
  virtual VstInt32 fxIdle() { return 0; } // the deprecated idle opcode
  virtual VstInt32 startProcess() { return 0; }
  virtual VstInt32 stopProcess() { return 0; }
  virtual bool setBypass(bool /*on*/) { return false; }

  // Plug-in -> host (2.x).
  void isSynth(bool state = true);
  void noTail(bool state = true);
  bool beginEdit(VstInt32 index);
  bool endEdit(VstInt32 index);
  bool updateDisplay();
  bool ioChanged();
  // The host's time information with at least the fields of filter asked
  // for, or null when the host gives none. Host-owned; read at once.
  VstTimeInfo *getTimeInfo(VstInt32 filter);
  bool sendVstEventsToHost(VstEvents *events);
  // texts receive at most kVstMaxVendorStrLen / kVstMaxProductStrLen bytes.
  bool getHostVendorString(char *text);
  bool getHostProductString(char *text);
  VstInt32 getHostVendorVersion();
  // 1 yes, -1 no, 0 unknown.
  VstInt32 canHostDo(char *text);
  // A host-owned folder text or null.
  void *getDirectory();
  bool isInputConnected(VstInt32 input);
  bool isOutputConnected(VstInt32 output);
  VstInt32 getParameterQuantization();
  bool sizeWindow(VstInt32 width, VstInt32 height);
};
