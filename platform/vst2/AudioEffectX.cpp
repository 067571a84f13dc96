#include "vst2/AudioEffectX.h"

#include <cstring>

AudioEffectX::AudioEffectX(audioMasterCallback audio_master, VstInt32 nbr_programs, VstInt32 nbr_params)
    : AudioEffect(audio_master, nbr_programs, nbr_params) {}

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr, float opt) {
  char *text_ptr = static_cast<char *>(ptr);
  switch (opcode) {
  case effProcessEvents:
    return ptr != nullptr ? processEvents(static_cast<VstEvents *>(ptr)) : 0;
  case effCanBeAutomated:
    return canParameterBeAutomated(index) ? 1 : 0;
  case effString2Parameter:
    // A null text is the host asking whether the call is understood.
    return string2parameter(index, text_ptr) ? 1 : 0;
  case effGetProgramNameIndexed:
    return text_ptr != nullptr && getProgramNameIndexed(static_cast<VstInt32>(value), index, text_ptr) ? 1 : 0;
  case effGetInputProperties:
    return ptr != nullptr && getInputProperties(index, static_cast<VstPinProperties *>(ptr)) ? 1 : 0;
  case effGetOutputProperties:
    return ptr != nullptr && getOutputProperties(index, static_cast<VstPinProperties *>(ptr)) ? 1 : 0;
  case effGetPlugCategory:
    return getPlugCategory();
  case effSetBypass:
    return setBypass(value != 0) ? 1 : 0;
  case effGetEffectName:
    return text_ptr != nullptr && getEffectName(text_ptr) ? 1 : 0;
  case effGetVendorString:
    return text_ptr != nullptr && getVendorString(text_ptr) ? 1 : 0;
  case effGetProductString:
    return text_ptr != nullptr && getProductString(text_ptr) ? 1 : 0;
  case effGetVendorVersion:
    return getVendorVersion();
  case effVendorSpecific:
    return vendorSpecific(index, value, ptr, opt);
  case effCanDo:
    return text_ptr != nullptr ? canDo(text_ptr) : 0;
  case effGetTailSize:
    return getGetTailSize();
  case effIdle:
    return fxIdle();
  case effGetParameterProperties:
    return ptr != nullptr && getParameterProperties(index, static_cast<VstParameterProperties *>(ptr)) ? 1 : 0;
  case effKeysRequired:
    // The interface's answer is inverted: 0 means "give me the keys".
    return keysRequired() ? 0 : 1;
  case effGetVstVersion:
    return kVstVersion;
  case effStartProcess:
    return startProcess();
  case effStopProcess:
    return stopProcess();
  default:
    return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
  }
}

VstPlugCategory AudioEffectX::getPlugCategory() {
  return (cEffect.flags & effFlagsIsSynth) != 0 ? kPlugCategSynth : kPlugCategEffect;
}

void AudioEffectX::isSynth(bool state) {
  if (state) {
    cEffect.flags |= effFlagsIsSynth;
  } else {
    cEffect.flags &= ~effFlagsIsSynth;
  }
}

void AudioEffectX::noTail(bool state) {
  if (state) {
    cEffect.flags |= effFlagsNoSoundInStop;
  } else {
    cEffect.flags &= ~effFlagsNoSoundInStop;
  }
}

bool AudioEffectX::beginEdit(VstInt32 index) { return call_host(audioMasterBeginEdit, index) != 0; }

bool AudioEffectX::endEdit(VstInt32 index) { return call_host(audioMasterEndEdit, index) != 0; }

bool AudioEffectX::updateDisplay() { return call_host(audioMasterUpdateDisplay) != 0; }

bool AudioEffectX::ioChanged() { return call_host(audioMasterIOChanged) != 0; }

VstTimeInfo *AudioEffectX::getTimeInfo(VstInt32 filter) {
  return reinterpret_cast<VstTimeInfo *>(call_host(audioMasterGetTime, 0, filter));
}

bool AudioEffectX::sendVstEventsToHost(VstEvents *events) {
  return events != nullptr && call_host(audioMasterProcessEvents, 0, 0, events) == 1;
}

bool AudioEffectX::getHostVendorString(char *text) {
  text[0] = '\0';
  const bool ok = call_host(audioMasterGetVendorString, 0, 0, text) != 0;
  text[kVstMaxVendorStrLen - 1] = '\0';
  return ok;
}

bool AudioEffectX::getHostProductString(char *text) {
  text[0] = '\0';
  const bool ok = call_host(audioMasterGetProductString, 0, 0, text) != 0;
  text[kVstMaxProductStrLen - 1] = '\0';
  return ok;
}

VstInt32 AudioEffectX::getHostVendorVersion() {
  return static_cast<VstInt32>(call_host(audioMasterGetVendorVersion));
}

VstInt32 AudioEffectX::canHostDo(char *text) {
  return static_cast<VstInt32>(call_host(audioMasterCanDo, 0, 0, text));
}

void *AudioEffectX::getDirectory() { return reinterpret_cast<void *>(call_host(audioMasterGetDirectory)); }

bool AudioEffectX::isInputConnected(VstInt32 input) {
  return hasHost() && call_host(audioMasterPinConnected, input, 0) == 0;
}

bool AudioEffectX::isOutputConnected(VstInt32 output) {
  return hasHost() && call_host(audioMasterPinConnected, output, 1) == 0;
}

VstInt32 AudioEffectX::getParameterQuantization() {
  return static_cast<VstInt32>(call_host(audioMasterGetParameterQuantization, -1));
}

bool AudioEffectX::sizeWindow(VstInt32 width, VstInt32 height) {
  return call_host(audioMasterSizeWindow, width, height) != 0;
}
