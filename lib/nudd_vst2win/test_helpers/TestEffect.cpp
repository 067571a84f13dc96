// A VST 2.4 effect built on the framework, for the framework's tests: a
// stereo and a mono input, a stereo output, 429 parameters (range types 0 and
// 1), programs of 429 values and 5,292 extra bytes, a "PIID" state chunk, a
// factory bank read from its "static_presets" resource and a GUI stub that
// records its calls.
//
// Output: out[c] = drive(in[c] * gain + side * side_level), or in[c] when
// bypassed; drive is the soft saturation of TestEffectBank.h.

#include "TestEffect.h"
#include "TestEffectBank.h"
#include "TestSkinEditor.h"

#include "basic/ByteOrder.h"
#include "basic/ConfKeyMulti.h"
#include "kiv/sys/TimerReliable.h"
#include "basic/SettingClientInterface.h"
#include "nudd/BkgInterface.h"
#include "nudd/ChunkPluginId.h"
#include "nudd/GuiInterface.h"
#include "nudd/NormalizedParamInterface.h"
#include "nudd/PinProperty.h"
#include "nudd/PluginInternal.h"
#include "nudd/SettingDspMixin.h"
#include "nudd/StateChunkReader.h"
#include "nudd/TimeInfo.h"
#include "nudd_vst2win/HostDspVst2Win.h"
#include "nudd_vst2win/HostGuiVst2Win.h"
#include "nudd_vst2win/Vst2WinEditor.h"
#include "nudd_vst2win/Vst2WinPlugin.h"
#include "sperl_win32/WindowWin32.h"
#include "vst2/PluginEntry.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace kiv_test_effect;

class ParamLin : public nudd::NormalizedParamInterface {
public:
  ParamLin(std::string name, std::string unit, double lo, double hi, long range_type)
      : _name(std::move(name)), _unit(std::move(unit)), _lo(lo), _hi(hi), _range_type(range_type) {}
  void get_name(char *txt, long max_len) const override { copy(txt, _name, max_len); }
  void get_unit(char *txt, long max_len) const override { copy(txt, _unit, max_len); }
  long get_range_type() const override { return _range_type; }
  double denormalize_val(float norm) const override {
    const double v = _lo + (_hi - _lo) * norm;
    return _range_type == 1 ? std::floor(v + 0.5) : v;
  }
  float normalize_val(double val) const override { return static_cast<float>((val - _lo) / (_hi - _lo)); }

protected:
  void do_print_val(char *txt, long max_len, double val) const override {
    if (max_len > 0) {
      std::snprintf(txt, static_cast<size_t>(max_len), "%.2f", val);
    }
  }
  double do_scan_val(const char *txt, bool *ok_ptr) const override {
    char *end_ptr = nullptr;
    const double v = std::strtod(txt, &end_ptr);
    if (end_ptr == txt || *end_ptr != '\0' || !std::isfinite(v) || v < std::min(_lo, _hi) ||
        v > std::max(_lo, _hi)) {
      return 0;
    }
    *ok_ptr = true;
    return v;
  }

private:
  static void copy(char *txt, const std::string &src, long max_len) {
    if (max_len > 0) {
      std::snprintf(txt, static_cast<size_t>(max_len), "%s", src.c_str());
    }
  }
  std::string _name;
  std::string _unit;
  double _lo;
  double _hi;
  long _range_type;
};

// Records every call, for the tests. Once asked for its skin (the probe's
// "gui_skin"), it opens its window in the host's with the toolkit's trees.
class GuiStub : public nudd::GuiInterface {
public:
  void init() override { log("init"); }
  void set_default_state() override { log("set_default_state"); }
  void restore() override { log("restore"); }
  nudd::HostGuiInterface &get_host() override { return _host_view; }
  void set_host(nudd::HostGuiInterface & /*host*/) override {}
  nudd::DspInterface &get_dsp() override { return *_dsp_ptr; }
  void set_dsp(nudd::DspInterface &dsp) override { _dsp_ptr = &dsp; }
  void set_msg_mgr_ptr(void *win_ptr) override { _win.reset(static_cast<sperl::WindowInterface *>(win_ptr)); }
  void *get_msg_mgr_ptr() override { return _win.get(); }
  void get_max_window_size(int &width, int &height) override {
    width = _skin_flag ? TestSkinEditor::WIDTH : _max_w;
    height = _skin_flag ? TestSkinEditor::HEIGHT : _max_h;
  }
  void get_window_size(int &width, int &height) override {
    width = _skin_flag ? TestSkinEditor::WIDTH : _w;
    height = _skin_flag ? TestSkinEditor::HEIGHT : _h;
  }
  int open(void *parent_ptr) override {
    log("open");
    if (_throw_on_open_flag) {
      throw std::runtime_error("GuiStub::open(): Asked to throw.");
    }
    if (!_skin_flag) {
      return 0;
    }
    if (_skin_editor == nullptr) {
      _skin_editor = std::make_unique<TestSkinEditor>(use_window());
    }
    return _win->open(parent_ptr);
  }
  void close() override {
    log("close");
    if (_skin_flag && _win != nullptr) {
      _win->close();
    }
  }

  sperl::WindowWin32 &use_window() { return dynamic_cast<sperl::WindowWin32 &>(*_win); }
  TestSkinEditor *use_skin_editor() { return _skin_editor.get(); }
  // Counted, not logged: a program sets every parameter.
  void set_param(int /*index*/, float /*norm_val*/, int /*prio*/) override { ++_nbr_set_param; }
  void set_hidden_param(int index, float /*norm_val*/) override { log("set_hidden_param " + std::to_string(index)); }
  void update_bank(const nudd::BankManager &bank) override {
    _bank_thread = std::this_thread::get_id();
    log("update_bank " + std::to_string(bank.get_nbr_prog()));
  }
  void set_tempo(float tempo) override { log("set_tempo " + std::to_string(tempo)); }
  void set_control_top_layer_pic(int /*control*/, int /*pic*/) override {}

  std::string get_log() {
    std::lock_guard<std::mutex> lock(_mutex);
    std::string txt;
    for (const std::string &line : _log_arr) {
      txt += line + "\n";
    }
    return txt;
  }

  bool _throw_on_open_flag = false;
  bool _skin_flag = false;
  int _w = 300;
  int _h = 200;
  int _max_w = 640;
  int _max_h = 480;
  std::thread::id _bank_thread;
  nudd::HostGuiVst2Win _host_view;
  std::atomic<long> _nbr_set_param{0};

private:
  void log(const std::string &line) {
    std::lock_guard<std::mutex> lock(_mutex);
    _log_arr.push_back(line);
  }
  std::mutex _mutex;
  std::vector<std::string> _log_arr;
  nudd::DspInterface *_dsp_ptr = nullptr;
  // Declared first, so the window (which calls the trees) goes before them.
  std::unique_ptr<TestSkinEditor> _skin_editor;
  std::unique_ptr<sperl::WindowInterface> _win;
};

class Dsp;

// The DSP's background job: counts its passes.
class BkgJob : public nudd::BkgInterface {
public:
  std::atomic<long> _nbr_runs{0};

protected:
  void do_process() override { ++_nbr_runs; }
  nudd::DspInterface &do_get_dsp() const override { return *_dsp_ptr; }
  void do_set_dsp(nudd::DspInterface &dsp) override { _dsp_ptr = &dsp; }

private:
  nudd::DspInterface *_dsp_ptr = nullptr;
};

// The whole state as "PIID" and "BANK" records.
class Serializer : public basic::SerializableInterface {
public:
  explicit Serializer(Dsp &dsp) : _dsp(dsp) {}
  static constexpr char PLUGIN_ID[4] = {'K', 'T', 'F', 'X'};

protected:
  int do_read_from_memory(const std::uint8_t *ptr, std::int64_t len) override;
  int do_write_to_memory(std::uint8_t *ptr) const override;
  std::int32_t do_get_object_size() const override;

private:
  nudd::ProgramSlot live_program() const;
  Dsp &_dsp;
};

// The effect's own setting: one text.
class SettingClient : public basic::SettingClientInterface {
public:
  std::string _value = "unset";

protected:
  int do_save_settings(basic::ConfKeyMulti &group) override {
    group.set_key_str("test_value", _value);
    return 0;
  }
  int do_load_settings(const basic::ConfKeyMulti &group) override {
    try {
      _value = group.get_key_str("test_value");
    } catch (...) {
      return -1;
    }
    return 0;
  }
};

class Dsp : public nudd::PluginInternal, public nudd::SettingDspMixin {
public:
  explicit Dsp(const nudd::BankManager &bank) : _bank(bank), _serializer(*this) {
    log("ctor");
    _in_pin_arr.emplace_back(2);
    _in_pin_arr[0].set_name("Main");
    _in_pin_arr[0].set_chn_name(0, "Main L");
    _in_pin_arr[0].set_chn_name(1, "Main R");
    _in_pin_arr.emplace_back(1);
    _in_pin_arr[1].set_name("Side");
    _in_pin_arr[1].set_chn_name(0, "Side");
    _out_pin_arr.emplace_back(2);
    _out_pin_arr[0].set_name("Out");
    _out_pin_arr[0].set_chn_name(0, "Out L");
    _out_pin_arr[0].set_chn_name(1, "Out R");
    for (int i = 0; i < NBR_PARAM; ++i) {
      ParamLin *param_ptr = nullptr;
      switch (i) {
      case PARAM_GAIN: param_ptr = new ParamLin("Gain", "x", 0, 2, 0); break;
      case PARAM_BYPASS: param_ptr = new ParamLin("Bypass", "", 0, 1, 1); break;
      case PARAM_MODE: param_ptr = new ParamLin("Mode", "", 0, 5, 1); break;
      case PARAM_SIDE: param_ptr = new ParamLin("Side Level", "x", 0, 1, 0); break;
      default: param_ptr = new ParamLin("Value " + std::to_string(i), "%", 0, 100, 0); break;
      }
      register_param(ParamSPtr(param_ptr), i);
      param_ptr->init(param_ptr->denormalize_val(0.5f), i < 4 ? 0 : 1);
    }
    _extra.assign(NBR_EXTRA, 0);
    _bank.reserve_memory(NBR_PARAM, NBR_EXTRA, 0);
    if (const char *hide_0 = std::getenv("KIV_TEST_EFFECT_HIDE_PARAMETERS"); hide_0 != nullptr) {
      _hide_parameters = std::atof(hide_0);
    }
    if (const char *name_0 = std::getenv("KIV_TEST_EFFECT_MANUFACTURER"); name_0 != nullptr) {
      _manufacturer = name_0;
    }
    if (const char *cat_0 = std::getenv("KIV_TEST_EFFECT_CATEGORY"); cat_0 != nullptr) {
      _category = cat_0;
    }
    if (const char *ver_0 = std::getenv("KIV_TEST_EFFECT_VERSION"); ver_0 != nullptr) {
      _version = std::atof(ver_0);
    }
  }

  void log(const std::string &step) {
    std::lock_guard<std::mutex> lock(_log_mutex);
    _order_log += step + "\n";
  }
  std::string get_log() {
    std::lock_guard<std::mutex> lock(_log_mutex);
    return _order_log;
  }

  int init() override {
    log("init");
    int ret = init_settings();
    if (ret == 0) {
      ret = use_settings().register_client(_setting_client);
    }
    get_host().start_bkg_thread();
    return ret;
  }
  void set_default_state() override { log("set_default_state"); }
  void restore() override {
    log("restore");
    get_host().stop_bkg_thread();
    use_settings().unregister_all_clients();
    restore_settings();
  }
  nudd::HostDspInterface &get_host() override { return _host_view; }
  void set_host(nudd::HostDspInterface & /*host*/) override {}
  nudd::GuiInterface &get_gui() override { return *_gui_ptr; }
  void set_gui(nudd::GuiInterface &gui) override { _gui_ptr = &gui; }
  int get_nbr_in_pin() const override { return static_cast<int>(_in_pin_arr.size()); }
  const nudd::PinProperty &get_input_pin_prop(int pin) const override {
    return _in_pin_arr.at(static_cast<size_t>(pin));
  }
  int get_nbr_out_pin() const override { return static_cast<int>(_out_pin_arr.size()); }
  const nudd::PinProperty &get_output_pin_prop(int pin) const override {
    return _out_pin_arr.at(static_cast<size_t>(pin));
  }
  int get_min_sample_freq() const override { return 8000; }
  int get_max_sample_freq() const override { return 192000; }
  void set_sample_freq(float fs) override { _fs = fs; }
  void set_program_name(const std::string &name) override { _prog_name = name; }
  std::string get_program_name() const override { return _prog_name; }
  void send_scalar_msg(int /*msg*/, float /*val*/) override {}
  void update_bank(basic::LockFreeBuffer<nudd::BankManager> &bank_buf) override { bank_buf.read(_bank); }
  double get_property(const char *name_0) const override {
    const std::string name = name_0 != nullptr ? name_0 : "";
    if (name == "hide_parameters") {
      return _hide_parameters;
    }
    if (name == "plugin_version") {
      return _version;
    }
    if (name == "can_mono") {
      return 1;
    }
    return 0;
  }
  std::string get_string_property(const char *name_0) const override {
    const std::string name = name_0 != nullptr ? name_0 : "";
    if (name == "plugin_category") {
      return _category;
    }
    if (name == "plugin_name") {
      return "Kiv Test FX";
    }
    if (name == "manufacturer") {
      return _manufacturer;
    }
    return {};
  }
  void clear_buffers() override {}
  void set_tempo(float tempo) override {
    ++_nbr_tempo_calls;
    _tempo = tempo;
  }
  void do_set_bkg(nudd::BkgInterface & /*bkg*/) override {}
  nudd::BkgInterface *do_get_bkg() override { return _bkg_ptr; }
  basic::SerializableInterface *do_get_serializer() override { return &_serializer; }
  nudd::BankConverterInterface *do_get_converter() override { return nullptr; }
  void do_set_program(const nudd::ProgramSlot &prog) override {
    log("set_program");
    const long n = std::min<long>(prog.get_nbr_param(), get_nbr_param());
    for (long i = 0; i < n; ++i) {
      get_param_ref(static_cast<int>(i)).set_norm_val(prog.get_param(i));
    }
    const long m = std::min<long>(prog.get_extra_byte_size(), NBR_EXTRA);
    std::memcpy(_extra.data(), prog.use_extra_byte_buf(), static_cast<size_t>(m));
  }
  void do_get_program(nudd::ProgramSlot &prog) override {
    if (_throw_flag) {
      throw std::runtime_error("Dsp::do_get_program(): Asked to throw.");
    }
    do_get_program_parameters(prog);
    prog.set_extra_byte_size(NBR_EXTRA);
    std::memcpy(prog.use_extra_byte_buf(), _extra.data(), NBR_EXTRA);
  }
  bool do_process_replacing(float *const *out_arr, const float *const *in_arr, long nbr_spl,
                            bool /*flag*/) override {
    process(out_arr, in_arr, nbr_spl);
    return true;
  }
  bool do_process_mix(float *const * /*out_arr*/, const float *const * /*in_arr*/, long /*nbr_spl*/,
                      bool /*flag*/) override {
    return false;
  }

  // The DSP's own processing, which the plug-in's must equal. One copy of
  // its code serves both, so the benchmark compares the same instructions.
  __attribute__((noinline)) void process(float *const *out_arr, const float *const *in_arr, long nbr_spl) {
    if (_throw_flag) {
      throw std::runtime_error("Dsp::process(): Asked to throw.");
    }
    const bool bypass = get_param_ref(PARAM_BYPASS).get_val() >= 0.5;
    const auto gain = static_cast<float>(get_param_ref(PARAM_GAIN).get_val());
    const auto side = static_cast<float>(get_param_ref(PARAM_SIDE).get_val());
    for (int c = 0; c < 2; ++c) {
      const float *in_ptr = in_arr[c];
      const float *side_ptr = in_arr[2];
      float *out_ptr = out_arr[c];
      if (bypass) {
        std::memcpy(out_ptr, in_ptr, static_cast<size_t>(nbr_spl) * sizeof(float));
        continue;
      }
      for (long i = 0; i < nbr_spl; ++i) {
        out_ptr[i] = drive(in_ptr[i] * gain + side_ptr[i] * side);
      }
    }
  }

  nudd::BankManager _bank;
  std::vector<std::uint8_t> _extra;
  Serializer _serializer;
  SettingClient _setting_client;
  nudd::HostDspVst2Win _host_view;
  nudd::GuiInterface *_gui_ptr = nullptr;
  BkgJob *_bkg_ptr = new BkgJob; // the plug-in object owns it
  std::vector<nudd::PinProperty> _in_pin_arr;
  std::vector<nudd::PinProperty> _out_pin_arr;
  std::string _prog_name;
  float _fs = 44100;
  double _hide_parameters = 0;
  double _version = 1.22;
  std::string _manufacturer = "Kiv Tests";
  std::string _category = "effect";
  std::atomic<bool> _throw_flag{false};
  std::atomic<long> _nbr_tempo_calls{0};
  std::atomic<float> _tempo{0};
  std::mutex _log_mutex;
  std::string _order_log;
};

int Serializer::do_read_from_memory(const std::uint8_t *ptr, std::int64_t len) {
  nudd::StateChunkReader reader(PLUGIN_ID, {{'B', 'A', 'N', 'K'}, {'P', 'R', 'O', 'G'}});
  if (reader.read(ptr, len) != 0) {
    return -1;
  }
  const nudd::StateChunkReader::Record &bank_rec = reader.use_record(0);
  const nudd::StateChunkReader::Record &prog_rec = reader.use_record(1);
  if (!bank_rec.found_flag || !prog_rec.found_flag) {
    return -1;
  }
  nudd::BankManager bank;
  if (bank.read_from_memory(bank_rec.data_ptr, bank_rec.size) != 0 || bank.get_nbr_prog() != NBR_PROG) {
    return -1;
  }
  for (long p = 0; p < bank.get_nbr_prog(); ++p) {
    if (bank[p].get_nbr_param() < NBR_PARAM) {
      return -1;
    }
  }
  nudd::ProgramSlot prog;
  if (prog.read_from_memory(prog_rec.data_ptr, prog_rec.size) != 0 || prog.get_nbr_param() < NBR_PARAM) {
    return -1;
  }
  _dsp._bank = std::move(bank);
  _dsp.set_program(prog);
  return 0;
}

nudd::ProgramSlot Serializer::live_program() const {
  nudd::ProgramSlot prog;
  _dsp.get_program(prog);
  return prog;
}

std::int32_t Serializer::do_get_object_size() const {
  return 8 + 4 + 8 + _dsp._bank.get_object_size() + 8 + live_program().get_object_size();
}

int Serializer::do_write_to_memory(std::uint8_t *ptr) const {
  std::memcpy(ptr, nudd::ChunkPluginId::TAG, 4);
  basic::write_be_i32(ptr + 4, 4);
  std::memcpy(ptr + 8, PLUGIN_ID, 4);
  ptr += 12;
  const std::int32_t bank_size = _dsp._bank.get_object_size();
  std::memcpy(ptr, "BANK", 4);
  basic::write_be_i32(ptr + 4, bank_size);
  if (_dsp._bank.write_to_memory(ptr + 8) != 0) {
    return -1;
  }
  ptr += 8 + bank_size;
  const nudd::ProgramSlot prog = live_program();
  std::memcpy(ptr, "PROG", 4);
  basic::write_be_i32(ptr + 4, prog.get_object_size());
  return prog.write_to_memory(ptr + 8);
}

struct Instance {
  nudd::Vst2WinPlugin *plugin_ptr;
  Dsp *dsp_ptr;
  GuiStub *gui_ptr;
};

// Gives each effect its parts back for the probe.
std::mutex g_inst_mutex;
std::vector<std::pair<AEffect *, Instance>> g_inst_arr;

class Plugin : public nudd::Vst2WinPlugin {
public:
  using nudd::Vst2WinPlugin::Vst2WinPlugin;
  ~Plugin() override {
    std::lock_guard<std::mutex> lock(g_inst_mutex);
    std::erase_if(g_inst_arr, [this](const auto &elt) { return elt.first == getAeffect(); });
  }
};

AEffect *create_effect(audioMasterCallback audio_master) {
  nudd::BankManager bank;
  if (nudd::Vst2Plugin::load_bank_from_rsc("static_presets", bank) != 0) {
    return nullptr;
  }
  auto *dsp_ptr = new Dsp(bank);
  auto *gui_ptr = new GuiStub;
  dsp_ptr->set_gui(*gui_ptr);
  gui_ptr->set_dsp(*dsp_ptr);
  auto *plugin_ptr = new Plugin(audio_master, dsp_ptr, gui_ptr, nullptr, bank, 0x4b544658);
  dsp_ptr->_host_view.set_plugin(*plugin_ptr);
  gui_ptr->_host_view.set_plugin(*plugin_ptr);
  plugin_ptr->set_rel_plugin_dir("Kiv Test FX");
  dsp_ptr->log("set_rel_plugin_dir");
  dsp_ptr->log("init result " + std::to_string(plugin_ptr->init()));
  plugin_ptr->set_default_state();
  plugin_ptr->setProgram(0);
  {
    std::lock_guard<std::mutex> lock(g_inst_mutex);
    g_inst_arr.emplace_back(plugin_ptr->getAeffect(), Instance{plugin_ptr, dsp_ptr, gui_ptr});
  }
  return plugin_ptr->getAeffect();
}

bool find_instance(AEffect *effect_ptr, Instance &inst) {
  std::lock_guard<std::mutex> lock(g_inst_mutex);
  for (const auto &elt : g_inst_arr) {
    if (elt.first == effect_ptr) {
      inst = elt.second;
      return true;
    }
  }
  return false;
}

double probe(AEffect *effect_ptr, const std::string &cmd, double a, double b, char *txt, int txt_size) {
  Instance inst{};
  if (!find_instance(effect_ptr, inst)) {
    return -999;
  }
  Dsp &dsp = *inst.dsp_ptr;
  nudd::Vst2WinPlugin &plugin = *inst.plugin_ptr;
  const auto put_txt = [txt, txt_size](const std::string &s) {
    if (txt != nullptr && txt_size > 0) {
      std::snprintf(txt, static_cast<size_t>(txt_size), "%s", s.c_str());
    }
    return static_cast<double>(s.size());
  };
  const int ia = static_cast<int>(a);
  const int ib = static_cast<int>(b);
  if (cmd == "hold_clock") {
    // The library's own clock: the test holds it at a and advances it by b.
    static std::unique_ptr<kiv::sys::TimerReliable::Hold> hold_ptr;
    if (a < 0) {
      hold_ptr.reset();
    } else if (hold_ptr == nullptr) {
      hold_ptr = std::make_unique<kiv::sys::TimerReliable::Hold>(a);
    } else {
      hold_ptr->advance(b);
    }
    return 0;
  }
  if (cmd == "order") {
    return put_txt(dsp.get_log());
  }
  if (cmd == "gui_log") {
    return put_txt(inst.gui_ptr->get_log());
  }
  if (cmd == "gui_set_param_calls") {
    return static_cast<double>(inst.gui_ptr->_nbr_set_param.load());
  }
  if (cmd == "dsp_throw") {
    dsp._throw_flag = a != 0;
    return 0;
  }
  if (cmd == "gui_throw_on_open") {
    inst.gui_ptr->_throw_on_open_flag = a != 0;
    return 0;
  }
  if (cmd == "gui_skin") {
    inst.gui_ptr->_skin_flag = a != 0;
    return 0;
  }
  if (cmd == "gui_window") {
    return static_cast<double>(inst.gui_ptr->use_window().get_window());
  }
  if (cmd == "gui_render") {
    // The whole editor drawn off screen into txt (4 bytes a pixel); a, b: size.
    TestSkinEditor *editor_ptr = inst.gui_ptr->use_skin_editor();
    if (editor_ptr == nullptr) {
      return -1;
    }
    const std::vector<std::uint8_t> image = editor_ptr->render_off_screen(sperl::Rect(0, 0, ia, ib));
    if (txt == nullptr || txt_size < 0 || image.size() > static_cast<std::size_t>(txt_size)) {
      return -1;
    }
    std::memcpy(txt, image.data(), image.size());
    return static_cast<double>(image.size());
  }
  if (cmd == "gui_captured") {
    return inst.gui_ptr->use_window().get_mouse_capturer() != nullptr ? 1 : 0;
  }
  if (cmd == "gui_knob_val") {
    TestSkinEditor *editor_ptr = inst.gui_ptr->use_skin_editor();
    return editor_ptr == nullptr ? -1 : editor_ptr->get_knob_val();
  }
  if (cmd == "gui_knob_priorities") {
    // The knob's change priorities, separated by blanks.
    TestSkinEditor *editor_ptr = inst.gui_ptr->use_skin_editor();
    std::string list;
    if (editor_ptr != nullptr) {
      for (const int prio : editor_ptr->use_knob_priorities()) {
        list += (list.empty() ? "" : " ") + std::to_string(prio);
      }
    }
    return put_txt(list);
  }
  if (cmd == "gui_menu_acts") {
    TestSkinEditor *editor_ptr = inst.gui_ptr->use_skin_editor();
    return editor_ptr == nullptr ? -1 : editor_ptr->_nbr_menu_acts;
  }
  if (cmd == "gui_popups_at_act") {
    TestSkinEditor *editor_ptr = inst.gui_ptr->use_skin_editor();
    return editor_ptr == nullptr ? -1 : editor_ptr->_popups_at_act;
  }
  if (cmd == "gui_size") {
    inst.gui_ptr->_w = ia;
    inst.gui_ptr->_h = ib;
    return 0;
  }
  if (cmd == "gui_max_size") {
    inst.gui_ptr->_max_w = ia;
    inst.gui_ptr->_max_h = ib;
    return 0;
  }
  if (cmd == "gui_bank_on_this_thread") {
    return inst.gui_ptr->_bank_thread == std::this_thread::get_id() ? 1 : 0;
  }
  if (cmd == "set_param_host") {
    dsp.get_host().set_param_host_only(ia, static_cast<float>(b), 200);
    return 0;
  }
  if (cmd == "set_param_gui") {
    inst.gui_ptr->get_host().set_param(ia, static_cast<float>(b), 200);
    return 0;
  }
  if (cmd == "reserve") {
    return dsp.get_host().reserve_param(ia, ib) ? 1 : 0;
  }
  if (cmd == "release") {
    dsp.get_host().release_param(ia, ib);
    return 0;
  }
  if (cmd == "dsp_param") {
    return dsp.get_param_ref(ia).get_norm_val();
  }
  if (cmd == "start_bkg") {
    return dsp.get_host().start_bkg_thread();
  }
  if (cmd == "stop_bkg") {
    dsp.get_host().stop_bkg_thread();
    return 0;
  }
  if (cmd == "bkg_runs") {
    return static_cast<double>(dsp._bkg_ptr->_nbr_runs.load());
  }
  if (cmd == "resize") {
    return inst.gui_ptr->get_host().resize_window(ia, ib);
  }
  if (cmd == "host_property") {
    return dsp.get_host().get_property(txt);
  }
  if (cmd == "gui_host_property") {
    return inst.gui_ptr->get_host().get_property(txt);
  }
  if (cmd == "gui_host_string") {
    return put_txt(inst.gui_ptr->get_host().get_string_property(txt));
  }
  if (cmd == "tempo_calls") {
    return static_cast<double>(dsp._nbr_tempo_calls.load());
  }
  if (cmd == "tempo") {
    return dsp._tempo.load();
  }
  if (cmd == "plugin_dir") {
    std::string dir;
    dsp.get_host().get_plugin_dir(dir);
    return put_txt(dir);
  }
  if (cmd == "publish_bank") {
    // From a thread of its own, as a DSP-side publisher would.
    std::thread([&dsp] { dsp.get_host().update_bank(dsp._bank); }).join();
    return 0;
  }
  if (cmd == "publish_bank_here") {
    // On the caller's thread: a = 0 the DSP's side, else the GUI's.
    const nudd::BankManager bank = kiv_test_effect::make_factory_bank();
    if (a == 0) {
      dsp.get_host().update_bank(bank);
    } else {
      inst.gui_ptr->get_host().update_dsp_bank(bank);
    }
    return 0;
  }
  if (cmd == "gesture_on_thread") {
    return plugin.is_gesture_job_on_thread() ? 1 : 0;
  }
  if (cmd == "setting_value") {
    return put_txt(dsp._setting_client._value);
  }
  if (cmd == "set_setting_value") {
    dsp._setting_client._value = txt;
    return 0;
  }
  if (cmd == "save_settings") {
    return dsp.use_settings().save_settings(txt);
  }
  if (cmd == "mark_autoload") {
    nudd::SettingAutoload *autoload_ptr = dsp.use_settings().use_autoload();
    if (autoload_ptr == nullptr) {
      return -1;
    }
    const int ret = autoload_ptr->set_latest_config_file(txt);
    return ret != 0 ? ret : autoload_ptr->enable_latest_config_file_autoloading(true);
  }
  if (cmd == "dsp_bank_prog_param") {
    return dsp._bank[ia].get_param(ib);
  }
  if (cmd == "dsp_bank_nbr_prog") {
    return static_cast<double>(dsp._bank.get_nbr_prog());
  }
  if (cmd == "dsp_process") {
    // Runs the DSP's own processing on the buffers of the last block (bench).
    return 0;
  }
  return -998;
}

} // namespace

extern "C" __attribute__((visibility("default"))) double kiv_test_effect_probe(AEffect *effect_ptr, const char *cmd_0,
                                                                              double a, double b, char *txt,
                                                                              int txt_size) {
  try {
    return probe(effect_ptr, cmd_0 != nullptr ? cmd_0 : "", a, b, txt, txt_size);
  } catch (...) {
    return -997;
  }
}

// The DSP's own processing of the effect's current state, for the benchmark.
extern "C" __attribute__((visibility("default"))) void kiv_test_effect_dsp_process(AEffect *effect_ptr,
                                                                                   float **inputs, float **outputs,
                                                                                   int nbr_spl) {
  Instance inst{};
  if (find_instance(effect_ptr, inst)) {
    inst.dsp_ptr->process(outputs, inputs, nbr_spl);
  }
}

// The effect's DSP, and its own processing without any lookup (benchmark).
extern "C" __attribute__((visibility("default"))) void *kiv_test_effect_dsp(AEffect *effect_ptr) {
  Instance inst{};
  return find_instance(effect_ptr, inst) ? static_cast<void *>(inst.dsp_ptr) : nullptr;
}

extern "C" __attribute__((visibility("default"))) void kiv_test_effect_dsp_run(void *dsp_ptr, float **inputs,
                                                                               float **outputs, int nbr_spl) {
  static_cast<Dsp *>(dsp_ptr)->process(outputs, inputs, nbr_spl);
}

KIV_VST2_PLUGIN_ENTRY(create_effect);
