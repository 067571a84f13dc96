// A minimal effect written directly on the interface bases, loaded by the
// test host's tests: three inputs (a stereo and a mono pin), two outputs, two
// parameters, a preset chunk, MIDI in and out, and vendorSpecific queries
// that make it call the host so the tests see the host's scripted answers
// cross the interface.

#include "vst2/AudioEffectX.h"
#include "vst2/PluginEntry.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// vendorSpecific indexes of this effect.
enum Query : VstInt32 {
  Query_HOST_VENDOR = 1001,  // ptr: 64-byte buffer
  Query_HOST_PRODUCT = 1002, // ptr: 64-byte buffer
  Query_DIRECTORY = 1003,    // ptr: 256-byte buffer; answers 1 when the host gave one
  Query_TEMPO = 1004,        // answers the last block's tempo × 100, -1 without one
  Query_SIZE_WINDOW = 1005,  // value: width, opt: height; 1 resized, 0 refused, -1 cannot
  Query_QUANTIZATION = 1006,
  Query_GESTURE = 1007,      // value: parameter, opt: value; begin, automate, end
  Query_SEND_NOTE = 1008,    // value: note; sends a note on to the host
  Query_THROW = 1009,
  Query_NBR_MIDI_IN = 1010,
};

class TinyEffect : public AudioEffectX {
public:
  explicit TinyEffect(audioMasterCallback audio_master) : AudioEffectX(audio_master, 1, 2) {
    setNumInputs(3);
    setNumOutputs(2);
    setUniqueID(0x4b697654); // "KivT"
    canProcessReplacing(true);
    programsAreChunks(true);
  }

  void processReplacing(float **inputs, float **outputs, VstInt32 frames) override {
    const VstTimeInfo *ti_ptr = getTimeInfo(kVstTempoValid);
    _tempo = (ti_ptr != nullptr && (ti_ptr->flags & kVstTempoValid) != 0) ? ti_ptr->tempo : -1;
    for (VstInt32 i = 0; i < frames; ++i) {
      outputs[0][i] = (inputs[0][i] + inputs[2][i]) * _param[0];
      outputs[1][i] = (inputs[1][i] + inputs[2][i]) * _param[0];
    }
  }

  void setParameter(VstInt32 index, float value) override {
    if (index >= 0 && index < 2) {
      _param[index] = value;
    }
  }
  float getParameter(VstInt32 index) override { return (index >= 0 && index < 2) ? _param[index] : 0; }
  void getParameterName(VstInt32 index, char *text) override {
    std::snprintf(text, kVstMaxParamStrLen, "%s", index == 0 ? "Gain" : "Mode");
  }
  void getParameterDisplay(VstInt32 index, char *text) override {
    std::snprintf(text, kVstMaxParamStrLen, "%.2f", static_cast<double>(getParameter(index)));
  }
  bool getInputProperties(VstInt32 index, VstPinProperties *p) override {
    if (index < 0 || index > 2) {
      return false;
    }
    std::memset(p, 0, sizeof(*p));
    p->flags = kVstPinIsActive | (index < 2 ? kVstPinIsStereo : 0);
    std::snprintf(p->label, sizeof(p->label), "In %d", static_cast<int>(index + 1));
    return true;
  }
  bool getEffectName(char *name) override {
    std::snprintf(name, kVstMaxEffectNameLen, "Kiv Tiny Effect");
    return true;
  }
  bool getVendorString(char *text) override {
    std::snprintf(text, kVstMaxVendorStrLen, "Dranvek");
    return true;
  }
  VstInt32 canDo(char *text) override { return std::strcmp(text, "receiveVstEvents") == 0 ? 1 : 0; }

  VstInt32 getChunk(void **data_ptr_ptr, bool is_preset) override {
    if (!is_preset) {
      return 0;
    }
    std::memcpy(_chunk, _param, sizeof(_chunk));
    *data_ptr_ptr = _chunk;
    return sizeof(_chunk);
  }
  VstInt32 setChunk(void *data_ptr, VstInt32 byte_size, bool is_preset) override {
    if (!is_preset || byte_size != static_cast<VstInt32>(sizeof(_param))) {
      return 0;
    }
    std::memcpy(_param, data_ptr, sizeof(_param));
    return 1;
  }

  VstInt32 processEvents(VstEvents *events) override {
    for (VstInt32 i = 0; i < events->numEvents; ++i) {
      if (events->events[i]->type == kVstMidiType) {
        ++_nbr_midi_in;
      }
    }
    return 1;
  }

  VstIntPtr vendorSpecific(VstInt32 index, VstIntPtr value, void *ptr, float opt) override {
    switch (index) {
    case Query_HOST_VENDOR:
      return getHostVendorString(static_cast<char *>(ptr)) ? 1 : 0;
    case Query_HOST_PRODUCT:
      return getHostProductString(static_cast<char *>(ptr)) ? 1 : 0;
    case Query_DIRECTORY: {
      const char *dir = static_cast<const char *>(getDirectory());
      std::snprintf(static_cast<char *>(ptr), 256, "%s", dir != nullptr ? dir : "");
      return dir != nullptr ? 1 : 0;
    }
    case Query_TEMPO:
      return _tempo < 0 ? -1 : static_cast<VstIntPtr>(_tempo * 100 + 0.5);
    case Query_SIZE_WINDOW: {
      char text[] = "sizeWindow";
      if (canHostDo(text) != 1) {
        return -1;
      }
      return sizeWindow(static_cast<VstInt32>(value), static_cast<VstInt32>(opt)) ? 1 : 0;
    }
    case Query_QUANTIZATION:
      return getParameterQuantization();
    case Query_GESTURE:
      beginEdit(static_cast<VstInt32>(value));
      setParameterAutomated(static_cast<VstInt32>(value), opt);
      endEdit(static_cast<VstInt32>(value));
      return 1;
    case Query_SEND_NOTE: {
      VstMidiEvent ev{};
      ev.type = kVstMidiType;
      ev.byteSize = sizeof(VstMidiEvent);
      ev.midiData[0] = static_cast<char>(0x90);
      ev.midiData[1] = static_cast<char>(value);
      ev.midiData[2] = 100;
      VstEvents list{};
      list.numEvents = 1;
      list.events[0] = reinterpret_cast<VstEvent *>(&ev);
      return sendVstEventsToHost(&list) ? 1 : 0;
    }
    case Query_THROW:
      throw std::runtime_error("TinyEffect::vendorSpecific(): Asked to throw.");
    case Query_NBR_MIDI_IN:
      return _nbr_midi_in;
    default:
      return 0;
    }
  }

private:
  float _param[2] = {1.0f, 0.0f};
  float _chunk[2] = {};
  double _tempo = -1;
  VstInt32 _nbr_midi_in = 0;
};

AEffect *create_tiny_effect(audioMasterCallback audio_master) {
  if (audio_master(nullptr, audioMasterVersion, 0, 0, nullptr, 0) == 0) {
    return nullptr; // no 2.x host
  }
  return (new TinyEffect(audio_master))->getAeffect();
}

} // namespace

KIV_VST2_PLUGIN_ENTRY(create_tiny_effect);
