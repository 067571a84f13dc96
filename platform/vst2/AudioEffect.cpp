#include "vst2/AudioEffect.h"

#include "vst2/AEffEditor.h"

#include <cstring>

namespace {

// The host's entries into the plug-in. Each catches everything: an exception
// must never unwind into the host.

VstIntPtr dispatch_entry(AEffect *effect_ptr, VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr,
                         float opt) {
  AudioEffect *fx_ptr = AudioEffect::from_effect(effect_ptr);
  if (fx_ptr == nullptr) {
    return 0;
  }
  VstIntPtr ret = 0;
  try {
    ret = fx_ptr->dispatcher(opcode, index, value, ptr, opt);
  } catch (...) {
    ret = 0;
  }
  if (opcode == effClose) {
    // The host forgets the record now; the object goes with it.
    delete fx_ptr;
    ret = 1;
  }
  return ret;
}

void process_entry(AEffect *effect_ptr, float **inputs, float **outputs, VstInt32 sample_frames) {
  AudioEffect *fx_ptr = AudioEffect::from_effect(effect_ptr);
  if (fx_ptr != nullptr && sample_frames > 0) {
    try {
      fx_ptr->process(inputs, outputs, sample_frames);
    } catch (...) {
    }
  }
}

void process_replacing_entry(AEffect *effect_ptr, float **inputs, float **outputs, VstInt32 sample_frames) {
  AudioEffect *fx_ptr = AudioEffect::from_effect(effect_ptr);
  if (fx_ptr != nullptr && sample_frames > 0) {
    try {
      fx_ptr->processReplacing(inputs, outputs, sample_frames);
    } catch (...) {
    }
  }
}

void set_parameter_entry(AEffect *effect_ptr, VstInt32 index, float value) {
  AudioEffect *fx_ptr = AudioEffect::from_effect(effect_ptr);
  if (fx_ptr != nullptr) {
    try {
      fx_ptr->setParameter(index, value);
    } catch (...) {
    }
  }
}

float get_parameter_entry(AEffect *effect_ptr, VstInt32 index) {
  AudioEffect *fx_ptr = AudioEffect::from_effect(effect_ptr);
  if (fx_ptr != nullptr) {
    try {
      return fx_ptr->getParameter(index);
    } catch (...) {
    }
  }
  return 0;
}

} // namespace

AudioEffect::AudioEffect(audioMasterCallback audio_master, VstInt32 nbr_programs, VstInt32 nbr_params)
    : audioMaster(audio_master), numPrograms(nbr_programs), numParams(nbr_params) {
  std::memset(&cEffect, 0, sizeof(cEffect));
  cEffect.magic = kEffectMagic;
  cEffect.dispatcher = dispatch_entry;
  cEffect.process = process_entry;
  cEffect.setParameter = set_parameter_entry;
  cEffect.getParameter = get_parameter_entry;
  cEffect.numPrograms = nbr_programs;
  cEffect.numParams = nbr_params;
  cEffect.numInputs = 1;
  cEffect.numOutputs = 2;
  cEffect.ioRatio = 1.0f;
  cEffect.object = this;
  cEffect.version = 1;
  cEffect.processReplacing = process_replacing_entry;
}

AudioEffect::~AudioEffect() {
  delete editor;
  editor = nullptr;
}

AudioEffect *AudioEffect::from_effect(AEffect *effect_ptr) {
  if (effect_ptr == nullptr || effect_ptr->magic != kEffectMagic) {
    return nullptr;
  }
  return static_cast<AudioEffect *>(effect_ptr->object);
}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr, float opt) {
  char *text_ptr = static_cast<char *>(ptr);
  switch (opcode) {
  case effOpen:
    open();
    return 0;
  case effClose:
    close();
    return 0;
  case effSetProgram:
    if (value >= 0 && value < numPrograms) {
      setProgram(static_cast<VstInt32>(value));
    }
    return 0;
  case effGetProgram:
    return getProgram();
  case effSetProgramName:
    if (text_ptr != nullptr) {
      setProgramName(text_ptr);
    }
    return 0;
  case effGetProgramName:
    if (text_ptr != nullptr) {
      getProgramName(text_ptr);
    }
    return 0;
  case effGetParamLabel:
    if (text_ptr != nullptr) {
      getParameterLabel(index, text_ptr);
    }
    return 0;
  case effGetParamDisplay:
    if (text_ptr != nullptr) {
      getParameterDisplay(index, text_ptr);
    }
    return 0;
  case effGetParamName:
    if (text_ptr != nullptr) {
      getParameterName(index, text_ptr);
    }
    return 0;
  case effSetSampleRate:
    setSampleRate(opt);
    return 0;
  case effSetBlockSize:
    setBlockSize(static_cast<VstInt32>(value));
    return 0;
  case effMainsChanged:
    if (value == 0) {
      suspend();
    } else {
      resume();
    }
    return 0;
  case effEditGetRect:
    if (editor != nullptr && ptr != nullptr) {
      return editor->getRect(static_cast<ERect **>(ptr)) ? 1 : 0;
    }
    return 0;
  case effEditOpen:
    return editor != nullptr && editor->open(ptr) ? 1 : 0;
  case effEditClose:
    if (editor != nullptr) {
      editor->close();
    }
    return 0;
  case effEditIdle:
    if (editor != nullptr) {
      editor->idle();
    }
    return 0;
  case effGetChunk:
    if (ptr == nullptr) {
      return 0;
    }
    return getChunk(static_cast<void **>(ptr), index != 0);
  case effSetChunk:
    if (ptr == nullptr || value < 0 || value > 0x7fffffff) {
      return 0;
    }
    return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
  default:
    return 0;
  }
}

void AudioEffect::process(float **inputs, float **outputs, VstInt32 sample_frames) {
  (void)inputs;
  (void)outputs;
  (void)sample_frames;
}

void AudioEffect::canProcessReplacing(bool state) {
  if (state) {
    cEffect.flags |= effFlagsCanReplacing;
  } else {
    cEffect.flags &= ~effFlagsCanReplacing;
  }
}

void AudioEffect::programsAreChunks(bool state) {
  if (state) {
    cEffect.flags |= effFlagsProgramChunks;
  } else {
    cEffect.flags &= ~effFlagsProgramChunks;
  }
}

void AudioEffect::setEditor(AEffEditor *editor_ptr) {
  if (editor_ptr != editor) {
    delete editor;
  }
  editor = editor_ptr;
  if (editor != nullptr) {
    cEffect.flags |= effFlagsHasEditor;
  } else {
    cEffect.flags &= ~effFlagsHasEditor;
  }
}

VstInt32 AudioEffect::getMasterVersion() {
  const VstIntPtr ver = call_host(audioMasterVersion);
  return ver != 0 ? static_cast<VstInt32>(ver) : 1;
}

void AudioEffect::setParameterAutomated(VstInt32 index, float value) {
  setParameter(index, value);
  call_host(audioMasterAutomate, index, 0, nullptr, value);
}
