#include "nudd_vst24/Vst2Plugin.h"

#include "nudd_vst24/Vst2MidiDevSelComp.h"

#include "basic/Fnc.h"
#include "kiv/txt/ascii/StrFnc.h"
#include "kiv/txt/out/PrintNa.h"
#include "nudd/BkgInterface.h"
#include "nudd/DspInterface.h"
#include "nudd/DvpbFileOp.h"
#include "nudd/GuiInterface.h"
#include "nudd/HostDspInterface.h"
#include "nudd/MidiDevSelDispatcher.h"
#include "nudd/MidiMgr.h"
#include "nudd/NormalizedParamInterface.h"
#include "nudd/PinProperty.h"
#include "nudd/SettingMgr.h"
#include "nudd/TimeInfo.h"
#include "sys_win32/FpuRoundModeNear.h"
#include "sys_win32/fnc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace nudd {

namespace {

// Host text buffers of parameter names, units and values.
constexpr long PARAM_TXT_SIZE = 23;
// The text buffer of the text-to-value extension.
constexpr long EXT_TXT_SIZE = 256;

long round_half_up(double x) { return static_cast<long>(std::floor(x + 0.5)); }

} // namespace

Vst2Plugin::Vst2Plugin(audioMasterCallback audio_master, DspInterface *dsp_ptr, GuiInterface *gui_ptr,
                       MidiReceiverInterface *midi_rcv_ptr, const BankManager &bank, std::int32_t unique_id)
    : AudioEffectX(audio_master, static_cast<VstInt32>(bank.get_nbr_prog()),
                   dsp_ptr != nullptr ? get_nbr_visible_param(*dsp_ptr) : 0),
      _host_bank(bank), _dsp_ptr(dsp_ptr), _gui_ptr(gui_ptr), _midi_rcv_ptr(midi_rcv_ptr) {
  try {
    if (_dsp_ptr == nullptr) {
      throw std::logic_error("nudd::Vst2Plugin::Vst2Plugin(): no DSP.");
    }
    _bank_buf.init(bank);
    _prio_list.set_nbr_param(_dsp_ptr->get_nbr_param());
    _param_reorder.init(_dsp_ptr->get_nbr_param());
    count_nbr_in_out_chn();
    _bkg_ptr = _dsp_ptr->get_bkg();
    if (_midi_rcv_ptr != nullptr) {
      _midi_mgr_ptr = new MidiMgr;
      _vst_midi_comp_ptr = new Vst2MidiDevSelComp;
      _midi_dev_sel_ptr = new MidiDevSelDispatcher;
      _midi_mgr_ptr->connect_obj(*_midi_rcv_ptr, *_dsp_ptr, _midi_dev_sel_ptr, *this);
      _midi_dev_sel_ptr->register_dev_list(*_vst_midi_comp_ptr);
      _vst_midi_comp_ptr->do_set_plugin(this, *_midi_mgr_ptr);
    }
    if (kiv::txt::ascii::strcmp_ci(_dsp_ptr->get_string_property("plugin_category").c_str(), "instrument")) {
      isSynth(true);
    }
    setUniqueID(unique_id);
  } catch (...) {
    delete_obj();
    throw;
  }
}

Vst2Plugin::~Vst2Plugin() { delete_obj(); }

void Vst2Plugin::delete_obj() {
  delete _midi_dev_sel_ptr;
  _midi_dev_sel_ptr = nullptr;
  delete _vst_midi_comp_ptr;
  _vst_midi_comp_ptr = nullptr;
  delete _midi_mgr_ptr;
  _midi_mgr_ptr = nullptr;
  delete _dsp_ptr;
  _dsp_ptr = nullptr;
  delete _gui_ptr;
  _gui_ptr = nullptr;
  delete _bkg_ptr;
  _bkg_ptr = nullptr;
}

int Vst2Plugin::init() {
  _dsp_ptr->init();
  const int nbr_param = _dsp_ptr->get_nbr_param();
  {
    std::lock_guard<std::mutex> lock(_gesture_mutex);
    _gesture_free_arr.assign(static_cast<size_t>(nbr_param), true);
    _pending_gesture_arr.clear();
    _pending_gesture_arr.reserve(static_cast<size_t>(nbr_param));
  }
  if (chunk_storage_needed()) {
    programsAreChunks(true);
  }
  if (_midi_mgr_ptr != nullptr) {
    _midi_mgr_ptr->init();
    _midi_dev_sel_ptr->init();
    _midi_dev_sel_ptr->select_default_dev(true, false);
  }
  if (_gui_ptr != nullptr) {
    _gui_ptr->init();
  }
  SettingAutoload *autoload_ptr = _dsp_ptr->use_settings().use_autoload();
  return autoload_ptr != nullptr ? autoload_ptr->execute_autoloading() : 0;
}

void Vst2Plugin::set_default_state() {
  _dsp_ptr->set_default_state();
  if (_midi_mgr_ptr != nullptr) {
    _midi_mgr_ptr->set_default_state();
  }
  if (_gui_ptr != nullptr) {
    _gui_ptr->set_default_state();
  }
}

void Vst2Plugin::restore() {
  _dsp_ptr->restore();
  if (_midi_mgr_ptr != nullptr) {
    _midi_mgr_ptr->restore();
  }
  if (_gui_ptr != nullptr) {
    _gui_ptr->restore();
  }
}

int Vst2Plugin::load_bank_from_rsc(const char *name_0, BankManager &bank) {
  std::size_t size = 0;
  const std::uint8_t *data_ptr = sys::get_resource("DVPB", name_0, &size);
  if (data_ptr == nullptr) {
    return -1;
  }
  return DvpbFileOp::load_bank_mem(data_ptr, static_cast<std::int64_t>(size), bank, nullptr, false);
}

void Vst2Plugin::get_plugin_dir(std::string &dir) {
  do_get_plugin_dir(dir);
  if (!dir.empty() && !_rel_plugin_dir.empty()) {
    dir += "/";
    dir += _rel_plugin_dir;
  }
}

void Vst2Plugin::update_bank_from_gui(const BankManager &bank) {
  // Two writers (GUI and DSP side) share the single-writer exchange.
  std::lock_guard<std::mutex> lock(_bank_write_mutex);
  _bank_buf.write(bank);
}

void Vst2Plugin::update_bank_from_dsp(const BankManager &bank) {
  if (_gui_ptr != nullptr) {
    // The GUI is only touched on the editor's thread: it takes the bank there.
    auto copy_ptr = std::make_unique<BankManager>(bank);
    std::lock_guard<std::mutex> lock(_gui_bank_mutex);
    _gui_bank_ptr = std::move(copy_ptr);
  }
  update_bank_from_gui(bank);
}

bool Vst2Plugin::deliver_gui_bank() {
  std::unique_ptr<BankManager> bank_ptr;
  {
    std::lock_guard<std::mutex> lock(_gui_bank_mutex);
    bank_ptr = std::move(_gui_bank_ptr);
  }
  if (bank_ptr == nullptr || _gui_ptr == nullptr) {
    return false;
  }
  _gui_ptr->update_bank(*bank_ptr);
  return true;
}

void Vst2Plugin::check_automation() {
  for (;;) {
    long wrap_index = -1;
    {
      std::lock_guard<std::mutex> lock(_gesture_mutex);
      auto it = std::find_if(_pending_gesture_arr.begin(), _pending_gesture_arr.end(),
                             [this](std::int32_t index) { return is_param_free(index, 1); });
      if (it == _pending_gesture_arr.end()) {
        return;
      }
      const std::int32_t index = *it;
      _pending_gesture_arr.erase(it);
      _gesture_free_arr[static_cast<size_t>(index)] = true;
      wrap_index = _param_reorder.map_nat_2_wrap(index);
    }
    endEdit(static_cast<VstInt32>(wrap_index));
  }
}

int Vst2Plugin::get_nbr_visible_param(const DspInterface &dsp) {
  return dsp.get_property("hide_parameters") != 0 ? 0 : dsp.get_nbr_param();
}

int Vst2Plugin::get_index(const std::vector<StereoIndex> &map, int pin, int chn) {
  if (pin < 0 || pin >= static_cast<int>(map.size()) || chn < 0 || chn > 1) {
    return -1;
  }
  return map[static_cast<size_t>(pin)]._chn_arr[chn];
}

// PluginCmdInterface

bool Vst2Plugin::is_param_free(int index, int prio) {
  return _prio_list.is_free(index, sys::get_time_stamp(), prio);
}

bool Vst2Plugin::reserve_param(int index, int prio) { return _prio_list.get(index, sys::get_time_stamp(), prio); }

void Vst2Plugin::release_param(int index, int prio) { _prio_list.release(index, prio); }

bool Vst2Plugin::set_param_pi(std::int32_t index, float val, int prio) {
  if (index < 0 || index >= _dsp_ptr->get_nbr_param() || !NormalizedParamInterface::sanitize_norm_val(val)) {
    return false;
  }
  if (!reserve_param(index, prio)) {
    return false;
  }
  ProgramSlot &prog = _host_bank[getProgram()];
  if (index < prog.get_nbr_param()) {
    prog.set_param(index, val);
  }
  _dsp_ptr->get_param_ref(index).set_norm_val(val);
  if (_gui_ptr != nullptr) {
    _gui_ptr->set_param(index, val, prio);
  }
  return true;
}

bool Vst2Plugin::set_param_host(std::int32_t index, float val, int /*prio*/) {
  if (are_params_hidden() || _dsp_ptr->get_nbr_param() == 0 || index < 0 ||
      index >= _dsp_ptr->get_nbr_param()) {
    return true;
  }
  if (_midi_mgr_ptr != nullptr) {
    _midi_mgr_ptr->param_to_midi_out(0, index, val);
  }
  const long wrap_index = _param_reorder.map_nat_2_wrap(index);
  bool begin_flag = false;
  {
    std::lock_guard<std::mutex> lock(_gesture_mutex);
    if (static_cast<size_t>(index) < _gesture_free_arr.size() && _gesture_free_arr[static_cast<size_t>(index)]) {
      _gesture_free_arr[static_cast<size_t>(index)] = false;
      _pending_gesture_arr.push_back(index);
      begin_flag = true;
    }
  }
  if (begin_flag) {
    beginEdit(static_cast<VstInt32>(wrap_index));
  }
  if (hasHost()) {
    call_host(audioMasterAutomate, static_cast<VstInt32>(wrap_index), 0, nullptr, val);
  }
  if (_gui_ptr == nullptr) {
    updateDisplay();
  }
  return true;
}

bool Vst2Plugin::set_param_pi_and_host(std::int32_t index, float val, int prio) {
  const bool ok_flag = set_param_pi(index, val, prio);
  if (ok_flag) {
    set_param_host(index, val, prio);
  }
  return ok_flag;
}

void Vst2Plugin::set_program_pi_and_host(const ProgramSlot &prog, int prio, bool release_flag, bool to_host_flag) {
  const double now = sys::get_time_stamp();
  _host_bank[getProgram()] = prog;
  _dsp_ptr->set_program(prog);
  const long nbr_param = std::min<long>(prog.get_nbr_param(), _dsp_ptr->get_nbr_param());
  for (long i = 0; i < nbr_param; ++i) {
    if (!_prio_list.get(i, now, prio)) {
      continue;
    }
    const float v = _dsp_ptr->get_param_ref(static_cast<int>(i)).get_norm_val();
    if (_gui_ptr != nullptr) {
      _gui_ptr->set_param(static_cast<int>(i), v, prio);
    }
    if (_midi_mgr_ptr != nullptr) {
      _midi_mgr_ptr->param_to_midi_out(0, static_cast<int>(i), v);
    }
    if (to_host_flag && hasHost()) {
      call_host(audioMasterAutomate, static_cast<VstInt32>(_param_reorder.map_nat_2_wrap(i)), 0, nullptr, v);
    }
    if (release_flag) {
      _prio_list.release(i, prio);
    }
  }
  updateDisplay();
}

// Host entries

void Vst2Plugin::suspend() {
  try {
    _chunk_buf = std::vector<std::uint8_t>();
    _dsp_ptr->clear_buffers();
  } catch (...) {
  }
}

void Vst2Plugin::resume() {
  try {
    _chunk_buf = std::vector<std::uint8_t>();
    find_automatable_parameters();
    _dsp_ptr->clear_buffers();
  } catch (...) {
  }
}

void Vst2Plugin::setSampleRate(float rate) {
  try {
    if (!std::isfinite(rate) || rate <= 0) {
      return;
    }
    AudioEffectX::setSampleRate(rate);
    _dsp_ptr->set_sample_freq(rate);
    _dsp_ptr->clear_buffers();
  } catch (...) {
  }
}

void Vst2Plugin::processReplacing(float **inputs, float **outputs, VstInt32 sample_frames) {
  try {
    // One acquire load a block; a bank is rarely pending.
    if (_bank_buf.is_modified()) [[unlikely]] {
      _dsp_ptr->update_bank(_bank_buf);
      _bank_buf.reset_read();
      updateDisplay();
    }
    update_vst_info();
    if (_midi_mgr_ptr != nullptr) {
      _midi_mgr_ptr->process_pre();
    }
    if (sample_frames > 0) {
      _dsp_ptr->process_replacing(outputs, inputs, sample_frames, false);
    }
    if (_midi_mgr_ptr != nullptr) {
      _midi_mgr_ptr->reset_time_stamp();
      _midi_mgr_ptr->set_time_stamp(0);
      _midi_mgr_ptr->process_post();
    }
  } catch (...) {
  }
}

void Vst2Plugin::update_vst_info() {
  TimeInfo info;
  info._tempo_flag = true;
  _dsp_ptr->get_host().get_time_info(info);
  if (info._unavailable_flag || !info._tempo_flag) {
    return;
  }
  // A tempo of 0, below or not finite is no tempo.
  if (!std::isfinite(info._tempo) || info._tempo <= 0) {
    return;
  }
  const auto tempo = static_cast<float>(info._tempo);
  if (tempo != _last_tempo) {
    _dsp_ptr->set_tempo(tempo);
    if (_gui_ptr != nullptr) {
      request_tempo_gui_refresh_from_process(tempo);
    }
    _last_tempo = tempo;
  }
}

int Vst2Plugin::map_host_param(VstInt32 index) const {
  if (index < 0 || index >= _dsp_ptr->get_nbr_param()) {
    return -1;
  }
  return static_cast<int>(_param_reorder.map_wrap_2_nat(index));
}

bool Vst2Plugin::are_params_hidden() const { return _dsp_ptr->get_property("hide_parameters") != 0; }

void Vst2Plugin::setParameter(VstInt32 index, float value) {
  try {
    const int nat = map_host_param(index);
    if (nat >= 0) {
      set_param_pi(nat, value, PRIO_HOST_PARAM);
    }
  } catch (...) {
  }
}

float Vst2Plugin::getParameter(VstInt32 index) {
  try {
    const int nat = map_host_param(index);
    return nat >= 0 ? _dsp_ptr->get_param_ref(nat).get_norm_val() : 0.0f;
  } catch (...) {
    return 0;
  }
}

void Vst2Plugin::setProgram(VstInt32 program) {
  try {
    if (program < 0 || program >= _host_bank.get_nbr_prog()) {
      return;
    }
    AudioEffectX::setProgram(program);
    set_program_pi_and_host(_host_bank[program], PRIO_HOST_PROG, true, false);
  } catch (...) {
  }
}

void Vst2Plugin::setProgramName(char *name) {
  try {
    if (name == nullptr) {
      return;
    }
    char buf[ProgramSlot::NAME_LEN];
    basic::strncpy_0(buf, name, sizeof(buf));
    _host_bank[getProgram()].set_name(buf);
    _dsp_ptr->set_program_name(buf);
  } catch (...) {
  }
}

void Vst2Plugin::getProgramName(char *name) {
  try {
    basic::strncpy_0(name, _host_bank[getProgram()].get_name(), 23);
  } catch (...) {
    name[0] = '\0';
  }
}

bool Vst2Plugin::getProgramNameIndexed(VstInt32 /*category*/, VstInt32 index, char *text) {
  try {
    if (text == nullptr || index < 0 || index >= _host_bank.get_nbr_prog()) {
      return false;
    }
    basic::strncpy_0(text, _host_bank[index].get_name(), 64);
    return true;
  } catch (...) {
    return false;
  }
}

void Vst2Plugin::getParameterLabel(VstInt32 index, char *label) {
  try {
    const int nat = map_host_param(index);
    if (nat >= 0) {
      _dsp_ptr->get_param_ref(nat).get_unit(label, PARAM_TXT_SIZE);
    }
  } catch (...) {
  }
}

void Vst2Plugin::getParameterDisplay(VstInt32 index, char *text) {
  try {
    const int nat = map_host_param(index);
    if (nat >= 0) {
      sys::FpuRoundModeNear round_guard;
      NormalizedParamInterface &param = _dsp_ptr->get_param_ref(nat);
      param.print_cur_val(text, PARAM_TXT_SIZE);
    }
  } catch (...) {
  }
}

void Vst2Plugin::getParameterName(VstInt32 index, char *text) {
  try {
    const int nat = map_host_param(index);
    if (nat >= 0) {
      _dsp_ptr->get_param_ref(nat).get_name(text, PARAM_TXT_SIZE);
    }
  } catch (...) {
  }
}

bool Vst2Plugin::canParameterBeAutomated(VstInt32 index) {
  try {
    const int nat = map_host_param(index);
    if (nat < 0) {
      return true;
    }
    return _automation_threshold >= _dsp_ptr->get_param_ref(nat).get_automation_priority();
  } catch (...) {
    return true;
  }
}

bool Vst2Plugin::string2parameter(VstInt32 index, char *text) {
  try {
    if (text == nullptr) {
      return true;
    }
    const int nat = map_host_param(index);
    if (nat < 0) {
      return false;
    }
    bool ok_flag = false;
    const float v = _dsp_ptr->get_param_ref(nat).scan_norm_val(text, &ok_flag);
    if (ok_flag) {
      setParameter(index, v);
    }
    return ok_flag;
  } catch (...) {
    return false;
  }
}

bool Vst2Plugin::getParameterProperties(VstInt32 index, VstParameterProperties *p) {
  try {
    const int nat = map_host_param(index);
    if (nat < 0 || p == nullptr) {
      return false;
    }
    NormalizedParamInterface &param = _dsp_ptr->get_param_ref(nat);
    p->stepFloat = 0;
    p->smallStepFloat = 0;
    p->largeStepFloat = 0;
    p->flags = 0;
    p->minInteger = 0;
    p->maxInteger = 0;
    p->stepInteger = 0;
    p->largeStepInteger = 0;
    std::memset(p->future, 0, sizeof(p->future));
    char label[kVstMaxLabelLen];
    label[0] = '\0';
    param.get_name(label, sizeof(label));
    basic::strncpy_0(p->label, label, sizeof(p->label));
    basic::strncpy_0(p->shortLabel, label, sizeof(p->shortLabel));
    if (param.get_range_type() != 1) {
      p->flags |= kVstParameterCanRamp;
      return true;
    }
    long lo = round_half_up(param.denormalize_val(0));
    long hi = round_half_up(param.denormalize_val(1));
    if (lo > hi) {
      std::swap(lo, hi);
    }
    if (hi - lo == 1) {
      p->flags |= kVstParameterIsSwitch;
    } else {
      p->flags |= kVstParameterUsesIntegerMinMax;
      p->minInteger = static_cast<VstInt32>(lo);
      p->maxInteger = static_cast<VstInt32>(hi);
    }
    return true;
  } catch (...) {
    return false;
  }
}

VstInt32 Vst2Plugin::getChunk(void **data_ptr_ptr, bool is_preset) {
  try {
    if (data_ptr_ptr == nullptr) {
      return 0;
    }
    ProgramSlot &prog = _host_bank[getProgram()];
    _dsp_ptr->get_program(prog);
    const basic::SerializableInterface *ser_ptr = nullptr;
    if (is_preset) {
      ser_ptr = &prog;
    } else if (_dsp_ptr->get_serializer() != nullptr) {
      ser_ptr = _dsp_ptr->get_serializer();
    } else {
      ser_ptr = &_host_bank;
    }
    const std::int32_t size = ser_ptr->get_object_size();
    if (size <= 0) {
      return 0;
    }
    _chunk_buf.assign(static_cast<size_t>(size), 0);
    if (ser_ptr->write_to_memory(_chunk_buf.data()) != 0) {
      return 0;
    }
    *data_ptr_ptr = _chunk_buf.data();
    return size;
  } catch (...) {
    return 0;
  }
}

VstInt32 Vst2Plugin::setChunk(void *data_ptr, VstInt32 byte_size, bool is_preset) {
  try {
    if (data_ptr == nullptr || byte_size <= 0) {
      return 0;
    }
    const auto *ptr = static_cast<const std::uint8_t *>(data_ptr);
    const int nbr_param = _dsp_ptr->get_nbr_param();
    if (is_preset) {
      ProgramSlot prog;
      if (prog.read_from_memory(ptr, byte_size) != 0 || prog.get_nbr_param() < nbr_param) {
        return 0;
      }
      _host_bank[getProgram()] = std::move(prog);
    } else if (basic::SerializableInterface *ser_ptr = _dsp_ptr->get_serializer(); ser_ptr != nullptr) {
      if (ser_ptr->read_from_memory(ptr, byte_size) != 0) {
        return 0;
      }
      _dsp_ptr->get_program(_host_bank[getProgram()]);
    } else {
      // The host's program count is fixed: a bank of another shape is refused.
      BankManager bank;
      if (bank.read_from_memory(ptr, byte_size) != 0 || bank.get_nbr_prog() != _host_bank.get_nbr_prog()) {
        return 0;
      }
      for (long i = 0; i < bank.get_nbr_prog(); ++i) {
        if (bank[i].get_nbr_param() < nbr_param) {
          return 0;
        }
      }
      _host_bank.swap(bank);
    }
    setProgram(getProgram());
    return 1;
  } catch (...) {
    return 0;
  }
}

bool Vst2Plugin::get_pin_prop(bool input_flag, VstInt32 index, VstPinProperties *p) {
  if (p == nullptr || index < 0) {
    return false;
  }
  const std::vector<StereoIndex> &map = input_flag ? _in_map : _out_map;
  for (size_t pin = 0; pin < map.size(); ++pin) {
    for (int chn = 0; chn < 2; ++chn) {
      if (map[pin]._chn_arr[chn] != index) {
        continue;
      }
      const PinProperty &prop = input_flag ? _dsp_ptr->get_input_pin_prop(static_cast<int>(pin))
                                           : _dsp_ptr->get_output_pin_prop(static_cast<int>(pin));
      std::memset(p, 0, sizeof(*p));
      p->flags = kVstPinIsActive;
      if (prop.get_nbr_chn() == 2) {
        p->flags |= kVstPinIsStereo;
      }
      basic::strncpy_0(p->label, prop.get_chn_name(chn).c_str(), 63);
      return true;
    }
  }
  return false;
}

bool Vst2Plugin::getInputProperties(VstInt32 index, VstPinProperties *p) {
  try {
    return get_pin_prop(true, index, p);
  } catch (...) {
    return false;
  }
}

bool Vst2Plugin::getOutputProperties(VstInt32 index, VstPinProperties *p) {
  try {
    return get_pin_prop(false, index, p);
  } catch (...) {
    return false;
  }
}

VstInt32 Vst2Plugin::processEvents(VstEvents *events) {
  try {
    // Without a manager, or with another input selected, host MIDI is ignored.
    if (_midi_mgr_ptr == nullptr || events == nullptr || !_vst_midi_comp_ptr->use_vst_in().is_active()) {
      return 1;
    }
    Vst2MidiIn &in = _vst_midi_comp_ptr->use_vst_in();
    for (VstInt32 i = 0; i < events->numEvents; ++i) {
      const VstEvent *evt_ptr = events->events[i];
      if (evt_ptr != nullptr && evt_ptr->type == kVstMidiType) {
        in.process_midi_event(*reinterpret_cast<const VstMidiEvent *>(evt_ptr));
      }
    }
  } catch (...) {
  }
  return 1;
}

bool Vst2Plugin::getEffectName(char *name) {
  try {
    std::string txt = _dsp_ptr->get_string_property("plugin_name_display");
    if (txt.empty()) {
      txt = _dsp_ptr->get_string_property("plugin_name");
    }
    basic::strncpy_0(name, txt.c_str(), 31);
    return true;
  } catch (...) {
    return false;
  }
}

bool Vst2Plugin::getVendorString(char *text) {
  try {
    std::string txt = _dsp_ptr->get_string_property("manufacturer");
    if (txt.empty()) {
      txt = "Dranvek";
    }
    basic::strncpy_0(text, txt.c_str(), 31);
    return true;
  } catch (...) {
    return false;
  }
}

bool Vst2Plugin::getProductString(char *text) {
  try {
    char buf[128];
    std::snprintf(buf, sizeof(buf), "%s %s %.2lf", _dsp_ptr->get_string_property("manufacturer").c_str(),
                  _dsp_ptr->get_string_property("plugin_name").c_str(), _dsp_ptr->get_property("plugin_version"));
    basic::strncpy_0(text, buf, 64);
    return true;
  } catch (...) {
    return false;
  }
}

VstInt32 Vst2Plugin::getVendorVersion() {
  try {
    const double v = _dsp_ptr->get_property("plugin_version");
    if (!std::isfinite(v) || v < 0 || v > 1e6) {
      return 0;
    }
    const double major = std::floor(v);
    const double m = (v - major) * 10;
    const double minor = std::floor(m);
    const long patch = round_half_up((m - minor) * 10);
    return static_cast<VstInt32>(static_cast<long>(major) * 256 + static_cast<long>(minor) * 16 + patch);
  } catch (...) {
    return 0;
  }
}

VstIntPtr Vst2Plugin::vendorSpecific(VstInt32 index, VstIntPtr value, void *ptr, float opt) {
  if (index != 7 && index != 27) {
    return 0;
  }
  try {
    sys::FpuRoundModeNear round_guard;
    if (ptr == nullptr || value < 0 || value >= _dsp_ptr->get_nbr_param()) {
      return 0;
    }
    const int nat = map_host_param(static_cast<VstInt32>(value));
    NormalizedParamInterface &param = _dsp_ptr->get_param_ref(nat);
    char *txt_ptr = static_cast<char *>(ptr);
    if (index == 7) {
      float norm = opt;
      if (!NormalizedParamInterface::sanitize_norm_val(norm)) {
        return 0;
      }
      param.print_val(txt_ptr, PARAM_TXT_SIZE, norm);
      return EXT_ANSWER;
    }
    // Work on a terminated copy: the host's text need not end within the buffer.
    char txt[EXT_TXT_SIZE];
    const size_t len = strnlen(txt_ptr, EXT_TXT_SIZE - 1);
    std::memcpy(txt, txt_ptr, len);
    txt[len] = '\0';
    bool ok_flag = false;
    const float norm = param.scan_norm_val(txt, &ok_flag);
    if (!ok_flag) {
      return (value == 0 && len == 0) ? EXT_ANSWER : 0;
    }
    kiv::txt::out::PrintNa printer(txt_ptr, EXT_TXT_SIZE - 1);
    printer.print("%1fp7%").arg(static_cast<double>(norm));
    return EXT_ANSWER;
  } catch (...) {
    return 0;
  }
}

VstInt32 Vst2Plugin::canDo(char *text) {
  if (text == nullptr) {
    return 0;
  }
  const bool midi_flag = use_midi_interface() != nullptr;
  static const char *const midi_txt_arr[] = {"sendVstMidiEvent", "sendVstEvents", "receiveVstMidiEvent",
                                             "receiveVstEvents"};
  for (const char *midi_txt : midi_txt_arr) {
    if (std::strcmp(text, midi_txt) == 0) {
      return midi_flag ? 1 : -1;
    }
  }
  if (std::strcmp(text, "receiveVstTimeInfo") == 0) {
    return 1;
  }
  if (std::strcmp(text, "hasCockosExtensions") == 0 || std::strcmp(text, "hasKivTessorExtensions") == 0) {
    return static_cast<VstInt32>(0xbeef0000);
  }
  return 0;
}

VstPlugCategory Vst2Plugin::getPlugCategory() {
  try {
    const std::string cat = _dsp_ptr->get_string_property("plugin_category");
    using kiv::txt::ascii::strcmp_ci;
    if (cat.empty() || strcmp_ci(cat.c_str(), "effect") || strcmp_ci(cat.c_str(), "hybrid")) {
      return kPlugCategEffect;
    }
    if (strcmp_ci(cat.c_str(), "instrument")) {
      return kPlugCategSynth;
    }
    if (strcmp_ci(cat.c_str(), "analyser")) {
      return kPlugCategAnalysis;
    }
    return kPlugCategUnknown;
  } catch (...) {
    return kPlugCategUnknown;
  }
}

// Private steps

void Vst2Plugin::count_nbr_in_out_chn() {
  const auto count = [](int nbr_pin, const auto &prop_fnc, std::vector<StereoIndex> &map) {
    std::int32_t total = 0;
    map.assign(static_cast<size_t>(nbr_pin), StereoIndex{});
    for (int pin = 0; pin < nbr_pin; ++pin) {
      const int nbr_chn = std::clamp(prop_fnc(pin).get_nbr_chn(), 1, 2);
      for (int chn = 0; chn < nbr_chn; ++chn) {
        map[static_cast<size_t>(pin)]._chn_arr[chn] = total++;
      }
    }
    return total;
  };
  _nbr_in_chn = count(
      _dsp_ptr->get_nbr_in_pin(), [this](int pin) -> const PinProperty & { return _dsp_ptr->get_input_pin_prop(pin); },
      _in_map);
  _nbr_out_chn = count(
      _dsp_ptr->get_nbr_out_pin(),
      [this](int pin) -> const PinProperty & { return _dsp_ptr->get_output_pin_prop(pin); }, _out_map);
  setNumInputs(_nbr_in_chn);
  setNumOutputs(_nbr_out_chn);
  canProcessReplacing(true);
}

void Vst2Plugin::find_automatable_parameters() {
  std::map<long, int> count_map;
  const int nbr_param = _dsp_ptr->get_nbr_param();
  for (int i = 0; i < nbr_param; ++i) {
    ++count_map[_dsp_ptr->get_param_ref(i).get_automation_priority()];
  }
  if (!count_map.empty()) {
    _automation_threshold = static_cast<std::int32_t>(count_map.rbegin()->first);
  }
}

bool Vst2Plugin::chunk_storage_needed() const {
  return _dsp_ptr->get_property("force_chunk_storage") != 0 || _host_bank[0].get_extra_byte_size() > 0;
}

} // namespace nudd
