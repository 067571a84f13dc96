#pragma once

// The VST 2.4 binary interface between a host and a plug-in library, as far
// as the framework uses it: the effect record, the opcodes in both
// directions, events, time information, parameter and pin properties and the
// editor rectangle. Declared here from the published interface; the values
// and layouts are fixed by hosts in the field and must not change.
//
// 64-bit: every pointer-sized value (dispatcher results and "value"
// arguments, reserved fields) is intptr_t; the static_asserts pin the x86-64
// sizes hosts expect.
//
// Layouts (x86-64, natural alignment, little-endian):
//   AEffect                 192 bytes  (magic 0, dispatcher 8, process 16,
//                                       setParameter 24, getParameter 32,
//                                       numPrograms 40, numParams 44,
//                                       numInputs 48, numOutputs 52, flags 56,
//                                       resvd1 64, resvd2 72, initialDelay 80,
//                                       realQualities 84, offQualities 88,
//                                       ioRatio 92, object 96, user 104,
//                                       uniqueID 112, version 116,
//                                       processReplacing 120,
//                                       processDoubleReplacing 128, future 136)
//   VstEvent / VstMidiEvent 32 bytes
//   VstEvents               32 bytes   (numEvents 0, reserved 8, events[2] 16)
//   VstTimeInfo             88 bytes   (8 doubles, 6 int32)
//   VstParameterProperties 152 bytes
//   VstPinProperties       128 bytes
//   ERect                    8 bytes

#include <cstddef>
#include <cstdint>

typedef std::int32_t VstInt32;
typedef std::int16_t VstInt16;
typedef std::intptr_t VstIntPtr;

struct AEffect;

typedef VstIntPtr (*audioMasterCallback)(AEffect *effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                         void *ptr, float opt);
typedef VstIntPtr (*AEffectDispatcherProc)(AEffect *effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                           void *ptr, float opt);
typedef void (*AEffectProcessProc)(AEffect *effect, float **inputs, float **outputs, VstInt32 sample_frames);
typedef void (*AEffectProcessDoubleProc)(AEffect *effect, double **inputs, double **outputs,
                                         VstInt32 sample_frames);
typedef void (*AEffectSetParameterProc)(AEffect *effect, VstInt32 index, float parameter);
typedef float (*AEffectGetParameterProc)(AEffect *effect, VstInt32 index);

// "VstP", read as a big-endian four-character code.
constexpr VstInt32 kEffectMagic = 0x56737450;
// The interface version a 2.4 plug-in and host answer.
constexpr VstInt32 kVstVersion = 2400;

struct AEffect {
  VstInt32 magic;
  AEffectDispatcherProc dispatcher;
  AEffectProcessProc process; // accumulating; deprecated by hosts but still filled
  AEffectSetParameterProc setParameter;
  AEffectGetParameterProc getParameter;
  VstInt32 numPrograms;
  VstInt32 numParams;
  VstInt32 numInputs;
  VstInt32 numOutputs;
  VstInt32 flags; // VstAEffectFlags
  VstIntPtr resvd1;
  VstIntPtr resvd2;
  VstInt32 initialDelay;
  VstInt32 realQualities;
  VstInt32 offQualities;
  float ioRatio;
  void *object; // the plug-in's own object
  void *user;   // the host's
  VstInt32 uniqueID;
  VstInt32 version;
  AEffectProcessProc processReplacing;
  AEffectProcessDoubleProc processDoubleReplacing;
  char future[56];
};

enum VstAEffectFlags : VstInt32 {
  effFlagsHasEditor = 1 << 0,
  effFlagsCanReplacing = 1 << 4,
  effFlagsProgramChunks = 1 << 5, // state travels as chunks
  effFlagsIsSynth = 1 << 8,
  effFlagsNoSoundInStop = 1 << 9,
  effFlagsCanDoubleReplacing = 1 << 12,
};

// Host -> plug-in, through AEffect::dispatcher. Unnamed gaps are opcodes the
// framework never answers.
enum AEffectOpcodes : VstInt32 {
  effOpen = 0,
  effClose = 1,
  effSetProgram = 2,     // value: program
  effGetProgram = 3,
  effSetProgramName = 4, // ptr: text
  effGetProgramName = 5, // ptr: buffer of kVstMaxProgNameLen
  effGetParamLabel = 6,  // index, ptr: buffer of kVstMaxParamStrLen (hosts give more)
  effGetParamDisplay = 7,
  effGetParamName = 8,
  effSetSampleRate = 10, // opt: rate
  effSetBlockSize = 11,  // value: frames
  effMainsChanged = 12,  // value: 0 suspend, 1 resume
  effEditGetRect = 13,   // ptr: ERect **
  effEditOpen = 14,      // ptr: parent window
  effEditClose = 15,
  effEditIdle = 19,
  effGetChunk = 23,      // index: 1 preset, 0 bank; ptr: void ** out; answers the size
  effSetChunk = 24,      // index: preset flag; value: size; ptr: data
  effProcessEvents = 25, // ptr: VstEvents *
  effCanBeAutomated = 26,
  effString2Parameter = 27,       // index, ptr: text or null
  effGetProgramNameIndexed = 29,  // index: program, value: category, ptr: buffer
  effGetInputProperties = 33,     // index, ptr: VstPinProperties *
  effGetOutputProperties = 34,
  effGetPlugCategory = 35,
  effSetBypass = 44,
  effGetEffectName = 45,          // ptr: buffer of kVstMaxEffectNameLen
  effGetVendorString = 47,        // ptr: buffer of kVstMaxVendorStrLen
  effGetProductString = 48,       // ptr: buffer of kVstMaxProductStrLen
  effGetVendorVersion = 49,
  effVendorSpecific = 50,         // index, value, ptr, opt: extension-defined
  effCanDo = 51,                  // ptr: text; answers 1, 0 or -1
  effGetTailSize = 52,
  effIdle = 53,                   // the deprecated idle call (fxIdle)
  effGetParameterProperties = 56, // index, ptr: VstParameterProperties *
  effKeysRequired = 57,
  effGetVstVersion = 58,
  effStartProcess = 71,
  effStopProcess = 72,
};

// Plug-in -> host, through the audioMasterCallback.
enum AudioMasterOpcodes : VstInt32 {
  audioMasterAutomate = 0,      // index: parameter, opt: value
  audioMasterVersion = 1,
  audioMasterCurrentId = 2,
  audioMasterIdle = 3,
  audioMasterPinConnected = 4,  // index: pin, value: 0 input, 1 output; 0 answers "connected"
  audioMasterWantMidi = 6,
  audioMasterGetTime = 7,       // value: VstTimeInfoFlags wanted; answers VstTimeInfo * or 0
  audioMasterProcessEvents = 8, // ptr: VstEvents *
  audioMasterGetParameterQuantization = 12, // index: parameter or -1
  audioMasterIOChanged = 13,
  audioMasterSizeWindow = 15,   // index: width, value: height; 1 granted
  audioMasterGetSampleRate = 16,
  audioMasterGetBlockSize = 17,
  audioMasterGetCurrentProcessLevel = 23,
  audioMasterGetVendorString = 32,  // ptr: buffer of kVstMaxVendorStrLen
  audioMasterGetProductString = 33, // ptr: buffer of kVstMaxProductStrLen
  audioMasterGetVendorVersion = 34,
  audioMasterVendorSpecific = 35,
  audioMasterCanDo = 37,            // ptr: text; answers 1, 0 or -1
  audioMasterGetLanguage = 38,
  audioMasterGetDirectory = 41,     // answers a char * or 0
  audioMasterUpdateDisplay = 42,
  audioMasterBeginEdit = 43,        // index: parameter
  audioMasterEndEdit = 44,          // index: parameter
};

// Buffer sizes in bytes (terminating zero included) the interface promises.
constexpr int kVstMaxProgNameLen = 24;
constexpr int kVstMaxParamStrLen = 8;
constexpr int kVstMaxVendorStrLen = 64;
constexpr int kVstMaxProductStrLen = 64;
constexpr int kVstMaxEffectNameLen = 32;
constexpr int kVstMaxLabelLen = 64;
constexpr int kVstMaxShortLabelLen = 8;
constexpr int kVstMaxCategLabelLen = 24;

enum VstPlugCategory : VstInt32 {
  kPlugCategUnknown = 0,
  kPlugCategEffect = 1,
  kPlugCategSynth = 2,
  kPlugCategAnalysis = 3,
  kPlugCategMastering = 4,
  kPlugCategSpacializer = 5,
  kPlugCategRoomFx = 6,
  kPlugSurroundFx = 7,
  kPlugCategRestoration = 8,
  kPlugCategOfflineProcess = 9,
  kPlugCategShell = 10,
  kPlugCategGenerator = 11,
};

// Events ----------------------------------------------------------------------

enum VstEventTypes : VstInt32 {
  kVstMidiType = 1,
  kVstSysExType = 6,
};

// Any event: the header and 16 bytes whose meaning depends on the type.
struct VstEvent {
  VstInt32 type;
  VstInt32 byteSize; // of the whole event minus the type and this field
  VstInt32 deltaFrames; // offset in the current block
  VstInt32 flags;
  char data[16];
};

enum VstMidiEventFlags : VstInt32 {
  kVstMidiEventIsRealtime = 1 << 0,
};

struct VstMidiEvent {
  VstInt32 type; // kVstMidiType
  VstInt32 byteSize;
  VstInt32 deltaFrames;
  VstInt32 flags;
  VstInt32 noteLength; // frames, 0 when unknown
  VstInt32 noteOffset;
  char midiData[4]; // status and up to two data bytes, fourth zero
  char detune;      // cents, -64 .. +63
  char noteOffVelocity;
  char reserved1;
  char reserved2;
};

// A host-owned array of event pointers; the real length is numEvents (the
// struct is allocated larger than declared).
struct VstEvents {
  VstInt32 numEvents;
  VstIntPtr reserved;
  VstEvent *events[2];
};

// Time ------------------------------------------------------------------------

enum VstTimeInfoFlags : VstInt32 {
  kVstTransportChanged = 1,
  kVstTransportPlaying = 1 << 1,
  kVstTransportCycleActive = 1 << 2,
  kVstTransportRecording = 1 << 3,
  kVstAutomationWriting = 1 << 6,
  kVstAutomationReading = 1 << 7,
  kVstNanosValid = 1 << 8,
  kVstPpqPosValid = 1 << 9,
  kVstTempoValid = 1 << 10,
  kVstBarsValid = 1 << 11,
  kVstCyclePosValid = 1 << 12,
  kVstTimeSigValid = 1 << 13,
  kVstSmpteValid = 1 << 14,
  kVstClockValid = 1 << 15,
};

struct VstTimeInfo {
  double samplePos;
  double sampleRate;
  double nanoSeconds;
  double ppqPos;
  double tempo; // beats per minute; valid with kVstTempoValid
  double barStartPos;
  double cycleStartPos;
  double cycleEndPos;
  VstInt32 timeSigNumerator;
  VstInt32 timeSigDenominator;
  VstInt32 smpteOffset;
  VstInt32 smpteFrameRate;
  VstInt32 samplesToNextClock;
  VstInt32 flags; // VstTimeInfoFlags
};

// Parameters and pins -----------------------------------------------------------

enum VstParameterFlags : VstInt32 {
  kVstParameterIsSwitch = 1 << 0,
  kVstParameterUsesIntegerMinMax = 1 << 1,
  kVstParameterUsesFloatStep = 1 << 2,
  kVstParameterUsesIntStep = 1 << 3,
  kVstParameterSupportsDisplayIndex = 1 << 4,
  kVstParameterSupportsDisplayCategory = 1 << 5,
  kVstParameterCanRamp = 1 << 6,
};

struct VstParameterProperties {
  float stepFloat;
  float smallStepFloat;
  float largeStepFloat;
  char label[kVstMaxLabelLen];
  VstInt32 flags; // VstParameterFlags
  VstInt32 minInteger;
  VstInt32 maxInteger;
  VstInt32 stepInteger;
  VstInt32 largeStepInteger;
  char shortLabel[kVstMaxShortLabelLen];
  VstInt16 displayIndex;
  VstInt16 category;
  VstInt16 numParametersInCategory;
  VstInt16 reserved;
  char categoryLabel[kVstMaxCategLabelLen];
  char future[16];
};

enum VstPinPropertiesFlags : VstInt32 {
  kVstPinIsActive = 1 << 0,
  kVstPinIsStereo = 1 << 1, // first of a stereo pair
  kVstPinUseSpeaker = 1 << 2,
};

struct VstPinProperties {
  char label[kVstMaxLabelLen];
  VstInt32 flags; // VstPinPropertiesFlags
  VstInt32 arrangementType;
  char shortLabel[kVstMaxShortLabelLen];
  char future[48];
};

// Editor rectangle, in pixels.
struct ERect {
  VstInt16 top;
  VstInt16 left;
  VstInt16 bottom;
  VstInt16 right;
};

static_assert(sizeof(void *) == 8, "the layouts below are pinned for x86-64");
static_assert(sizeof(VstIntPtr) == sizeof(void *));
static_assert(sizeof(AEffect) == 192);
static_assert(offsetof(AEffect, flags) == 56);
static_assert(offsetof(AEffect, object) == 96);
static_assert(offsetof(AEffect, uniqueID) == 112);
static_assert(offsetof(AEffect, processReplacing) == 120);
static_assert(offsetof(AEffect, future) == 136);
static_assert(sizeof(VstEvent) == 32);
static_assert(sizeof(VstMidiEvent) == 32);
static_assert(offsetof(VstMidiEvent, midiData) == 24);
static_assert(offsetof(VstMidiEvent, detune) == 28);
static_assert(sizeof(VstEvents) == 32);
static_assert(offsetof(VstEvents, events) == 16);
static_assert(sizeof(VstTimeInfo) == 88);
static_assert(offsetof(VstTimeInfo, tempo) == 32);
static_assert(offsetof(VstTimeInfo, flags) == 84);
static_assert(sizeof(VstParameterProperties) == 152);
static_assert(offsetof(VstParameterProperties, flags) == 76);
static_assert(offsetof(VstParameterProperties, shortLabel) == 96);
static_assert(offsetof(VstParameterProperties, future) == 136);
static_assert(sizeof(VstPinProperties) == 128);
static_assert(offsetof(VstPinProperties, flags) == 64);
static_assert(sizeof(ERect) == 8);
