#include "TestHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>

namespace vst2::test {

namespace {

// Which host owns an effect. While an entry runs the effect is not known yet;
// its calls then go to the host that is opening.
std::mutex s_registry_mutex;
std::map<AEffect *, TestHost *> s_registry;
TestHost *s_opening_ptr = nullptr;

TestHost *find_host(AEffect *effect_ptr) {
  std::lock_guard<std::mutex> lock(s_registry_mutex);
  const auto it = s_registry.find(effect_ptr);
  if (it != s_registry.end()) {
    return it->second;
  }
  return s_opening_ptr;
}

void copy_text(void *ptr, const std::string &text, std::size_t size) {
  if (ptr == nullptr) {
    return;
  }
  char *dst = static_cast<char *>(ptr);
  const std::size_t len = std::min(text.size(), size - 1);
  std::memcpy(dst, text.data(), len);
  dst[len] = '\0';
}

} // namespace

TestHost::TestHost(const std::string &library_path) {
  _lib_ptr = dlopen(library_path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (_lib_ptr == nullptr) {
    const char *err = dlerror();
    throw std::runtime_error(std::string("vst2::test::TestHost::TestHost(): ") + (err != nullptr ? err : "?"));
  }
  if (find_symbol("VSTPluginMain") == nullptr && find_symbol("main") == nullptr) {
    dlclose(_lib_ptr);
    _lib_ptr = nullptr;
    throw std::runtime_error("vst2::test::TestHost::TestHost(): No VST entry exported.");
  }
}

TestHost::~TestHost() {
  close();
  if (_lib_ptr != nullptr) {
    dlclose(_lib_ptr);
  }
}

void *TestHost::find_symbol(const char *name) const {
  dlerror();
  return dlsym(_lib_ptr, name);
}

AEffect *TestHost::open(Entry entry) {
  if (_effect_ptr != nullptr) {
    throw std::logic_error("vst2::test::TestHost::open(): An effect is already open.");
  }
  using EntryProc = AEffect *(*)(audioMasterCallback);
  const char *name = (entry == Entry::main) ? "main" : "VSTPluginMain";
  const auto proc = reinterpret_cast<EntryProc>(find_symbol(name));
  if (proc == nullptr) {
    return nullptr;
  }
  {
    std::lock_guard<std::mutex> lock(s_registry_mutex);
    s_opening_ptr = this;
  }
  AEffect *effect_ptr = proc(&TestHost::host_callback);
  {
    std::lock_guard<std::mutex> lock(s_registry_mutex);
    s_opening_ptr = nullptr;
    if (effect_ptr != nullptr) {
      s_registry[effect_ptr] = this;
    }
  }
  if (effect_ptr == nullptr || effect_ptr->magic != kEffectMagic) {
    return nullptr;
  }
  _effect_ptr = effect_ptr;
  dispatch(effOpen);
  return _effect_ptr;
}

void TestHost::close() {
  if (_effect_ptr == nullptr) {
    return;
  }
  AEffect *effect_ptr = _effect_ptr;
  effect_ptr->dispatcher(effect_ptr, effClose, 0, 0, nullptr, 0);
  _effect_ptr = nullptr;
  std::lock_guard<std::mutex> lock(s_registry_mutex);
  s_registry.erase(effect_ptr);
}

VstIntPtr TestHost::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr, float opt) {
  if (_effect_ptr == nullptr) {
    throw std::logic_error("vst2::test::TestHost::dispatch(): No effect open.");
  }
  return _effect_ptr->dispatcher(_effect_ptr, opcode, index, value, ptr, opt);
}

void TestHost::set_sample_rate(float rate) {
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _sample_rate = rate;
  }
  dispatch(effSetSampleRate, 0, 0, nullptr, rate);
}

void TestHost::set_block_size(VstInt32 frames) {
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _block_size = frames;
  }
  dispatch(effSetBlockSize, 0, frames);
}

void TestHost::resume() { dispatch(effMainsChanged, 0, 1); }

void TestHost::suspend() { dispatch(effMainsChanged, 0, 0); }

void TestHost::set_parameter(VstInt32 index, float value) { _effect_ptr->setParameter(_effect_ptr, index, value); }

float TestHost::get_parameter(VstInt32 index) { return _effect_ptr->getParameter(_effect_ptr, index); }

std::string TestHost::get_text(VstInt32 opcode, VstInt32 index, std::size_t buffer_size) {
  std::vector<char> buf(buffer_size + 1, '\0');
  dispatch(opcode, index, 0, buf.data());
  buf[buffer_size] = '\0';
  return std::string(buf.data());
}

VstIntPtr TestHost::can_do(const std::string &text) {
  std::string copy = text;
  return dispatch(effCanDo, 0, 0, copy.data());
}

void TestHost::process(std::vector<std::vector<float>> &inputs, std::vector<std::vector<float>> &outputs,
                       VstInt32 frames) {
  std::vector<float *> in_ptrs;
  std::vector<float *> out_ptrs;
  for (auto &buf : inputs) {
    buf.resize(static_cast<std::size_t>(frames));
    in_ptrs.push_back(buf.data());
  }
  for (auto &buf : outputs) {
    buf.resize(static_cast<std::size_t>(frames));
    out_ptrs.push_back(buf.data());
  }
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _time_info.samplePos = _script.sample_pos;
    _script.sample_pos += frames;
  }
  _effect_ptr->processReplacing(_effect_ptr, in_ptrs.data(), out_ptrs.data(), frames);
}

std::vector<std::uint8_t> TestHost::get_chunk(bool preset) {
  void *data_ptr = nullptr;
  const VstIntPtr size = dispatch(effGetChunk, preset ? 1 : 0, 0, &data_ptr);
  if (size <= 0 || data_ptr == nullptr) {
    return {};
  }
  const auto *bytes = static_cast<const std::uint8_t *>(data_ptr);
  return std::vector<std::uint8_t>(bytes, bytes + size);
}

VstIntPtr TestHost::set_chunk(const std::vector<std::uint8_t> &data, bool preset) {
  std::vector<std::uint8_t> copy = data;
  return dispatch(effSetChunk, preset ? 1 : 0, static_cast<VstIntPtr>(copy.size()),
                  copy.empty() ? nullptr : copy.data());
}

VstIntPtr TestHost::send_midi(const std::vector<VstMidiEvent> &events) {
  // VstEvents is declared with two pointers; a longer list extends it.
  const std::size_t nbr = events.size();
  std::vector<std::uint8_t> mem(sizeof(VstEvents) + sizeof(VstEvent *) * (nbr > 2 ? nbr - 2 : 0), 0);
  auto *list_ptr = reinterpret_cast<VstEvents *>(mem.data());
  std::vector<VstMidiEvent> copies = events;
  list_ptr->numEvents = static_cast<VstInt32>(nbr);
  VstEvent **slots = list_ptr->events;
  for (std::size_t i = 0; i < nbr; ++i) {
    slots[i] = reinterpret_cast<VstEvent *>(&copies[i]);
  }
  return dispatch(effProcessEvents, 0, 0, list_ptr);
}

void TestHost::set_script(const HostScript &script) {
  std::lock_guard<std::mutex> lock(_mutex);
  _script = script;
}

HostScript TestHost::get_script() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _script;
}

std::vector<HostCall> TestHost::get_calls() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _calls;
}

std::vector<HostCall> TestHost::get_calls(VstInt32 opcode) const {
  std::lock_guard<std::mutex> lock(_mutex);
  std::vector<HostCall> out;
  for (const HostCall &c : _calls) {
    if (c.opcode == opcode) {
      out.push_back(c);
    }
  }
  return out;
}

std::size_t TestHost::count_calls(VstInt32 opcode) const {
  std::lock_guard<std::mutex> lock(_mutex);
  return static_cast<std::size_t>(
      std::count_if(_calls.begin(), _calls.end(), [opcode](const HostCall &c) { return c.opcode == opcode; }));
}

void TestHost::clear_calls() {
  std::lock_guard<std::mutex> lock(_mutex);
  _calls.clear();
}

VstIntPtr TestHost::host_callback(AEffect *effect_ptr, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                  void *ptr, float opt) {
  if (opcode == audioMasterVersion && find_host(effect_ptr) == nullptr) {
    return kVstVersion;
  }
  TestHost *host_ptr = find_host(effect_ptr);
  if (host_ptr == nullptr) {
    return 0;
  }
  return host_ptr->answer(opcode, index, value, ptr, opt);
}

VstIntPtr TestHost::answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void *ptr, float opt) {
  std::lock_guard<std::mutex> lock(_mutex);
  HostCall call{opcode, index, value, opt, {}, {}};
  if (opcode == audioMasterCanDo && ptr != nullptr) {
    call.text = static_cast<const char *>(ptr);
  }
  if (opcode == audioMasterProcessEvents && ptr != nullptr) {
    const auto *list_ptr = static_cast<const VstEvents *>(ptr);
    for (VstInt32 i = 0; i < list_ptr->numEvents; ++i) {
      const VstEvent *ev_ptr = list_ptr->events[i];
      if (ev_ptr != nullptr && ev_ptr->type == kVstMidiType) {
        call.events.push_back(*reinterpret_cast<const VstMidiEvent *>(ev_ptr));
      }
    }
  }
  _calls.push_back(call);

  switch (opcode) {
  case audioMasterVersion:
    return kVstVersion;
  case audioMasterAutomate:
  case audioMasterBeginEdit:
  case audioMasterEndEdit:
  case audioMasterUpdateDisplay:
  case audioMasterIOChanged:
  case audioMasterProcessEvents:
    return 1;
  case audioMasterPinConnected:
    return 0; // connected
  case audioMasterGetTime:
    if (!_script.tempo.has_value()) {
      return 0;
    }
    _time_info.sampleRate = _sample_rate;
    _time_info.tempo = *_script.tempo;
    _time_info.timeSigNumerator = 4;
    _time_info.timeSigDenominator = 4;
    _time_info.flags = kVstTransportPlaying | kVstTempoValid | kVstTimeSigValid;
    return reinterpret_cast<VstIntPtr>(&_time_info);
  case audioMasterGetSampleRate:
    return static_cast<VstIntPtr>(_sample_rate);
  case audioMasterGetBlockSize:
    return _block_size;
  case audioMasterGetParameterQuantization:
    return _script.param_quantization;
  case audioMasterSizeWindow:
    return _script.size_window_granted ? 1 : 0;
  case audioMasterGetVendorString:
    copy_text(ptr, _script.vendor, kVstMaxVendorStrLen);
    return 1;
  case audioMasterGetProductString:
    copy_text(ptr, _script.product, kVstMaxProductStrLen);
    return 1;
  case audioMasterGetVendorVersion:
    return _script.vendor_version;
  case audioMasterCanDo:
    if (call.text == "sizeWindow") {
      return _script.can_size_window ? 1 : 0;
    }
    return std::find(_script.can_do.begin(), _script.can_do.end(), call.text) != _script.can_do.end() ? 1 : 0;
  case audioMasterGetLanguage:
    return 1; // English
  case audioMasterGetDirectory:
    return _script.directory.empty() ? 0 : reinterpret_cast<VstIntPtr>(_script.directory.c_str());
  default:
    return 0;
  }
}

} // namespace vst2::test
