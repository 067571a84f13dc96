#pragma once

// A VST 2.4 host for tests: loads a plug-in library with dlopen, calls its
// entry, drives the effect through the dispatcher and records every call the
// plug-in makes back, answering as the test's script says. Real loading, real
// callbacks; only the answers are scripted.
//
// The host callback may be called from any thread (the plug-in's background
// thread ends edit gestures); the record and the script are guarded.

#include "vst2/AEffect.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vst2::test {

// What the host answers. Change it before the call it should affect.
struct HostScript {
  std::string vendor = "Kiv Test Vendor";   // audioMasterGetVendorString
  std::string product = "Kiv Test Host";    // audioMasterGetProductString
  VstInt32 vendor_version = 1;
  std::string directory;                    // empty: no folder (answers 0)
  std::optional<double> tempo;              // none: no time information at all
  double sample_pos = 0;
  bool can_size_window = true;              // canDo "sizeWindow"
  bool size_window_granted = true;          // audioMasterSizeWindow
  VstIntPtr param_quantization = 0;
  std::vector<std::string> can_do;          // further texts answered 1
};

// One call of the plug-in into the host.
struct HostCall {
  VstInt32 opcode;
  VstInt32 index;
  VstIntPtr value;
  float opt;
  std::string text;                  // canDo text; empty for other calls
  std::vector<VstMidiEvent> events;  // audioMasterProcessEvents: the MIDI events sent
};

enum class Entry { vst_plugin_main, main };

class TestHost {
public:
  // Loads the library; throws std::runtime_error with dlerror's text when it
  // cannot, or when it exports neither entry.
  explicit TestHost(const std::string &library_path);
  // Closes the effect (effClose) when still open, then unloads.
  ~TestHost();
  TestHost(const TestHost &) = delete;
  TestHost &operator=(const TestHost &) = delete;

  // The address of an exported symbol, or null.
  void *find_symbol(const char *name) const;

  // Calls the entry and, when it answered an effect, effOpen. Null when the
  // entry answered none. One effect per host.
  AEffect *open(Entry entry = Entry::vst_plugin_main);
  // effClose; the effect is gone afterwards.
  void close();
  AEffect *effect() const { return _effect_ptr; }

  VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void *ptr = nullptr, float opt = 0);

  // Frequent calls, spelled out.
  void set_sample_rate(float rate);
  void set_block_size(VstInt32 frames);
  void resume();
  void suspend();
  void set_parameter(VstInt32 index, float value);
  float get_parameter(VstInt32 index);
  std::string get_text(VstInt32 opcode, VstInt32 index, std::size_t buffer_size = 256);
  VstIntPtr can_do(const std::string &text);
  // Runs processReplacing over one block; every buffer holds frames samples.
  void process(std::vector<std::vector<float>> &inputs, std::vector<std::vector<float>> &outputs,
               VstInt32 frames);
  // The chunk as the plug-in hands it out (copied), empty when it gives none.
  std::vector<std::uint8_t> get_chunk(bool preset);
  VstIntPtr set_chunk(const std::vector<std::uint8_t> &data, bool preset);
  VstIntPtr send_midi(const std::vector<VstMidiEvent> &events);

  // Script and record; both copies, safe while the plug-in runs threads.
  void set_script(const HostScript &script);
  HostScript get_script() const;
  std::vector<HostCall> get_calls() const;
  std::vector<HostCall> get_calls(VstInt32 opcode) const;
  std::size_t count_calls(VstInt32 opcode) const;
  void clear_calls();

  static VstIntPtr host_callback(AEffect *effect_ptr, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                 void *ptr, float opt);

private:
  VstIntPtr answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr, float opt);

  void *_lib_ptr = nullptr;
  AEffect *_effect_ptr = nullptr;
  mutable std::mutex _mutex;
  HostScript _script;
  std::vector<HostCall> _calls;
  VstTimeInfo _time_info{};
  float _sample_rate = 44100.0f;
  VstInt32 _block_size = 1024;
};

} // namespace vst2::test
