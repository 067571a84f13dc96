#include "nudd/MidiMgr.h"

#include "basic/ConfKeyContent.h"
#include "basic/ConfKeyData.h"
#include "basic/ConfKeyMulti.h"
#include "nudd/DspInterface.h"
#include "nudd/MidiBindParamCbInterface.h"
#include "nudd/MidiDevSelectorInterface.h"
#include "nudd/MidiInInterface.h"
#include "nudd/MidiOutInterface.h"
#include "nudd/NormalizedParamInterface.h"
#include "nudd/PluginCmdInterface.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <tuple>
#include <vector>

namespace nudd {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Counts one use of the devices; the count is raised before the device
// pointer is read (both sequentially consistent), so a selection that
// unpublished a device and then sees no use left knows nobody holds it.
class DevUse {
public:
  explicit DevUse(std::atomic<int> &count) : _count(count) { _count.fetch_add(1); }
  ~DevUse() { _count.fetch_sub(1); }
  DevUse(const DevUse &) = delete;
  DevUse &operator=(const DevUse &) = delete;

private:
  std::atomic<int> &_count;
};

const char *const CONTROL_MAP_COMMENT = "Bind param with cc_, rpn_ or nrpn_ as prefix + CC/(N)RPN #.";

// Decimal digits after the prefix; -1 wrong prefix, -2 no digits or negative.
int decode_prefixed(const std::string &txt, const std::string &prefix, int &val) {
  if (txt.compare(0, prefix.size(), prefix) != 0) {
    return -1;
  }
  const std::string digits = txt.substr(prefix.size());
  if (digits.empty() || digits.size() > 9 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return -2;
  }
  val = std::stoi(digits);
  return 0;
}

} // namespace

int MidiMgr::encode_ctrl_id(int kind, int number) {
  if (kind == KIND_NRPN || kind == KIND_RPN) {
    return kind * 65536 + (number & 0x3FFF);
  }
  return kind * 65536;
}

void MidiMgr::decode_ctrl_id(int id, int &kind, int &number) {
  kind = id >> 16;
  number = id & 0x3FFF;
}

std::string MidiMgr::label_ctrl_id(int id) {
  int kind = 0;
  int number = 0;
  decode_ctrl_id(id, kind, number);
  if (kind == KIND_NRPN) {
    return "NRPN " + std::to_string(number);
  }
  if (kind == KIND_RPN) {
    return "RPN " + std::to_string(number);
  }
  return "CC " + std::to_string(kind);
}

void MidiMgr::connect_obj(MidiReceiverInterface &client, DspInterface &dsp, MidiDevSelectorInterface *sel_ptr,
                          PluginCmdInterface &cmd) {
  _client_ptr = &client;
  _dsp_ptr = &dsp;
  _sel_ptr = sel_ptr;
  _cmd_ptr = &cmd;
  if (_sel_ptr != nullptr) {
    _sel_ptr->connect_midi_mgr(*this);
  }
}

MidiMgr::ParamMapping MidiMgr::get_param_mapping() const {
  Lock lock(_mutex);
  return _map;
}

int MidiMgr::init() {
  const int ret = _sel_ptr != nullptr ? _sel_ptr->scan_devices() : 0;
  _ready_flag = ret == 0;
  return ret;
}

void MidiMgr::restore() {
  _persist.restore();
  _ready_flag = false;
}

void MidiMgr::wait_devices_unused() const {
  // A use that began before the device was unpublished ends within a block.
  while (_nbr_dev_users.load() != 0) {
    std::this_thread::yield();
  }
}

void MidiMgr::process_pre() {
  const DevUse use(_nbr_dev_users);
  if (MidiInInterface *in_ptr = _in_ptr.load()) {
    in_ptr->process_pre();
  }
  if (MidiOutInterface *out_ptr = _out_ptr.load()) {
    out_ptr->process_pre();
  }
}

void MidiMgr::process_post() {
  const DevUse use(_nbr_dev_users);
  if (MidiInInterface *in_ptr = _in_ptr.load()) {
    in_ptr->process_post();
  }
  if (MidiOutInterface *out_ptr = _out_ptr.load()) {
    out_ptr->process_post();
  }
}

int MidiMgr::associate_param(int param, int kind, int number) {
  return associate_param(param, encode_ctrl_id(kind, number));
}

int MidiMgr::associate_param(int param, int ctrl_id) {
  Lock lock(_mutex);
  return associate_param_locked(param, ctrl_id);
}

int MidiMgr::associate_param_locked(int param, int ctrl_id) {
  dissociate_param_locked(param);
  _map[ctrl_id] = param;
  if (_bind_cb_ptr != nullptr) {
    _bind_cb_ptr->signal_param_bind_update(param);
  }
  return 0;
}

int MidiMgr::dissociate_param(int param) {
  Lock lock(_mutex);
  return dissociate_param_locked(param);
}

int MidiMgr::dissociate_param_locked(int param) {
  for (auto it = _map.begin(); it != _map.end();) {
    if (it->second == param) {
      it = _map.erase(it);
      if (_bind_cb_ptr != nullptr) {
        _bind_cb_ptr->signal_param_bind_update(param);
      }
    } else {
      ++it;
    }
  }
  return 0;
}

void MidiMgr::set_default_nrpn_mapping() {
  Lock lock(_mutex);
  _map.clear();
  const int nbr_param = _dsp_ptr != nullptr ? _dsp_ptr->get_nbr_param() : 0;
  for (int i = 0; i < nbr_param; ++i) {
    associate_param_locked(i, encode_ctrl_id(KIND_NRPN, i));
  }
}

bool MidiMgr::is_autobinded(int param) const {
  int id = 0;
  return get_binded_cc(param, id);
}

bool MidiMgr::get_binded_cc(int param, int &ctrl_id) const {
  Lock lock(_mutex);
  return get_binded_cc_locked(param, ctrl_id);
}

bool MidiMgr::get_binded_cc(int param, int &kind, int &number) const {
  int id = 0;
  if (!get_binded_cc(param, id)) {
    return false;
  }
  decode_ctrl_id(id, kind, number);
  return true;
}

bool MidiMgr::get_binded_cc_locked(int param, int &ctrl_id) const {
  for (const auto &[id, p] : _map) {
    if (p == param) {
      ctrl_id = id;
      return true;
    }
  }
  return false;
}

void MidiMgr::map_cc_2_param(int ctrl_id, int val, int &param, float &norm) const {
  Lock lock(_mutex);
  const auto it = _map.find(ctrl_id);
  if (it == _map.end()) {
    param = -1;
    norm = -1;
    return;
  }
  param = it->second;
  norm = static_cast<float>(val) / 16383.0f;
}

void MidiMgr::map_param_2_cc(int param, float norm, int &ctrl_id, int &val) const {
  Lock lock(_mutex);
  if (!get_binded_cc_locked(param, ctrl_id)) {
    ctrl_id = -1;
    val = -1;
    return;
  }
  val = static_cast<int>(std::floor(static_cast<double>(norm) * 16383 + 0.5));
  val = std::clamp(val, 0, 16383);
}

void MidiMgr::autobind_cc_2_param(int ctrl_id, int val, int &param, float &norm) {
  const int learn = _learn_param;
  if (learn >= 0) {
    associate_param(learn, ctrl_id);
    _latest_param = learn;
    _latest_ctrl_id = ctrl_id;
    if (_persist.get_autobind_mode() == 0) {
      _learn_param = -1;
    }
  }
  map_cc_2_param(ctrl_id, val, param, norm);
}

bool MidiMgr::get_latest_autobind_info(int &param, int &ctrl_id) const {
  param = _latest_param;
  ctrl_id = _latest_ctrl_id;
  return _latest_param >= 0;
}

void MidiMgr::clear_latest_autobind_info() {
  _latest_param = -1;
  _latest_ctrl_id = 0;
}

void MidiMgr::control_change_2_param(int ctrl_id, int val) {
  int param = -1;
  float norm = -1;
  autobind_cc_2_param(ctrl_id, val, param, norm);
  if (param < 0 || _dsp_ptr == nullptr) {
    return;
  }
  if (param < _dsp_ptr->get_nbr_param()) {
    if (_cmd_ptr != nullptr) {
      _cmd_ptr->set_param_pi(param, norm, PRIO_MIDI);
    }
  } else {
    _dsp_ptr->send_scalar_msg(param, norm);
  }
}

int MidiMgr::param_to_midi_out(int chn, int param, float norm) {
  int id = -1;
  int val = -1;
  map_param_2_cc(param, norm, id, val);
  if (id < 0) {
    return -2;
  }
  int kind = 0;
  int number = 0;
  decode_ctrl_id(id, kind, number);
  int taken = 0;
  if (kind == KIND_NRPN) {
    taken = send_midi_nrpn(chn, number, val);
  } else if (kind == KIND_RPN) {
    taken = send_midi_rpn(chn, number, val);
  } else if (kind >= 32) {
    taken = send_midi_chn_cmd(chn, 11, kind, std::min(127, (val + 64) / 128));
  } else {
    taken = send_midi_chn_cmd(chn, 11, kind, val / 128);
    if (taken != 0) {
      taken = send_midi_chn_cmd(chn, 11, kind + 32, val & 0x7F);
    }
  }
  return taken != 0 ? 0 : -1;
}

template <class F>
int MidiMgr::send_out(F f) {
  const DevUse use(_nbr_dev_users);
  MidiOutInterface *const out_ptr = _out_ptr.load();
  return out_ptr != nullptr ? f(*out_ptr) : 0;
}

void MidiMgr::do_set_time_stamp(std::int32_t time_stamp) {
  send_out([&](MidiOutInterface &o) {
    o.set_time_stamp(time_stamp);
    return 0;
  });
}

int MidiMgr::do_send_midi_note_on(int chn, int note, float pitch, float pitch2, float velo, int press_flag) {
  return send_out([&](MidiOutInterface &o) { return o.send_midi_note_on(chn, note, pitch, pitch2, velo, press_flag); });
}
int MidiMgr::do_send_midi_note_off(int chn, int note, float velo) {
  return send_out([&](MidiOutInterface &o) { return o.send_midi_note_off(chn, note, velo); });
}
int MidiMgr::do_send_midi_velo(int chn, int note, float pressure) {
  return send_out([&](MidiOutInterface &o) { return o.send_midi_velo(chn, note, pressure); });
}
int MidiMgr::do_send_midi_pitch_bend(int chn, float bend) {
  return send_out([&](MidiOutInterface &o) { return o.send_midi_pitch_bend(chn, bend); });
}
int MidiMgr::do_send_midi_program_change(int chn, int program) {
  return send_out([&](MidiOutInterface &o) { return o.send_midi_program_change(chn, program); });
}
int MidiMgr::do_send_midi_rpn(int chn, int rpn, int val) {
  return send_out([&](MidiOutInterface &o) { return o.send_midi_rpn(chn, rpn, val); });
}
int MidiMgr::do_send_midi_nrpn(int chn, int nrpn, int val) {
  return send_out([&](MidiOutInterface &o) { return o.send_midi_nrpn(chn, nrpn, val); });
}
int MidiMgr::do_send_midi_cc(int chn, int ctrl, int val) {
  return send_out([&](MidiOutInterface &o) { return o.send_midi_cc(chn, ctrl, val); });
}
int MidiMgr::do_send_midi_chn_cmd(int chn, int cmd, int data_1, int data_2) {
  return send_out([&](MidiOutInterface &o) { return o.send_midi_chn_cmd(chn, cmd, data_1, data_2); });
}
int MidiMgr::do_send_midi_rt_cmd(int status) { return send_out([&](MidiOutInterface &o) { return o.send_midi_rt_cmd(status); }); }
int MidiMgr::do_send_midi_common_cmd(int status, int data_1, int data_2) {
  return send_out([&](MidiOutInterface &o) { return o.send_midi_common_cmd(status, data_1, data_2); });
}
int MidiMgr::do_send_midi_sys_ex(const std::uint8_t *data_ptr, std::int32_t len) {
  return send_out([&](MidiOutInterface &o) { return o.send_midi_sys_ex(data_ptr, len); });
}
int MidiMgr::do_send_midi_reset() { return send_out([&](MidiOutInterface &o) { return o.send_midi_reset(); }); }

std::string MidiMgr::encode_param_conf_key_name(int param) { return "id_" + std::to_string(param); }

std::string MidiMgr::encode_param_conf_key_content(int kind, int number) {
  if (kind == KIND_NRPN) {
    return "nrpn_" + std::to_string(number);
  }
  if (kind == KIND_RPN) {
    return "rpn_" + std::to_string(number);
  }
  return "cc_" + std::to_string(kind);
}

int MidiMgr::decode_param_conf_key_name(const std::string &name, int &param) {
  return decode_prefixed(name, "id_", param);
}

int MidiMgr::decode_param_conf_key_content(const std::string &content, int &kind, int &number) {
  int val = 0;
  // Numbers beyond a controller or a 14-bit (N)RPN are refused.
  int ret = decode_prefixed(content, "cc_", val);
  if (ret == 0) {
    if (val > 127) {
      return -2;
    }
    kind = val;
    number = 0;
    return 0;
  }
  if (ret == -1) {
    ret = decode_prefixed(content, "rpn_", val);
    if (ret == 0) {
      if (val > 0x3FFF) {
        return -2;
      }
      kind = KIND_RPN;
      number = val;
      return 0;
    }
  }
  if (ret == -1) {
    ret = decode_prefixed(content, "nrpn_", val);
    if (ret == 0) {
      if (val > 0x3FFF) {
        return -2;
      }
      kind = KIND_NRPN;
      number = val;
      return 0;
    }
  }
  return ret;
}

void MidiMgr::save_param_map(basic::ConfKeyMulti &midi) const {
  basic::ConfKeyMulti map_key("control_map");
  map_key.set_comment(CONTROL_MAP_COMMENT);
  std::vector<std::tuple<int, int, int>> entries; // parameter, kind, number
  {
    Lock lock(_mutex);
    for (const auto &[id, param] : _map) {
      int kind = 0;
      int number = 0;
      decode_ctrl_id(id, kind, number);
      entries.emplace_back(param, kind, number);
    }
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto &a, const auto &b) { return std::get<0>(a) < std::get<0>(b); });
  const int nbr_param = _dsp_ptr != nullptr ? _dsp_ptr->get_nbr_param() : 0;
  for (const auto &[param, kind, number] : entries) {
    basic::ConfKeyData data(encode_param_conf_key_name(param), encode_param_conf_key_content(kind, number));
    if (param >= 0 && param < nbr_param) {
      char name_0[128] = {};
      _dsp_ptr->get_param_ref(param).get_name(name_0, sizeof(name_0));
      name_0[sizeof(name_0) - 1] = '\0';
      data.set_comment(name_0);
    }
    map_key.add_unique(data);
  }
  midi.add_unique(map_key);
}

int MidiMgr::do_save_settings(basic::ConfKeyMulti &group) {
  basic::ConfKeyMulti midi("midi");
  save_param_map(midi);
  if (_sel_ptr != nullptr) {
    const int ret = _sel_ptr->save_settings(midi);
    if (ret != 0) {
      return ret;
    }
  }
  group.add_unique(midi);
  return 0;
}

void MidiMgr::load_param_map(const basic::ConfKeyMulti &midi) {
  const int map_index = midi.find_index_multi("control_map");
  if (map_index < 0) {
    return;
  }
  const auto &map_key = static_cast<const basic::ConfKeyMulti &>(midi.use_key(map_index));
  for (int i = 0; i < map_key.get_nbr_keys(); ++i) {
    const auto *data_ptr = dynamic_cast<const basic::ConfKeyData *>(&map_key.use_key(i));
    if (data_ptr == nullptr) {
      continue;
    }
    const auto *txt_ptr = dynamic_cast<const basic::ConfKeyContentString *>(&data_ptr->use_content());
    if (txt_ptr == nullptr) {
      continue;
    }
    int param = 0;
    int kind = 0;
    int number = 0;
    if (decode_param_conf_key_name(data_ptr->get_name(), param) != 0 ||
        decode_param_conf_key_content(txt_ptr->get_text(), kind, number) != 0) {
      continue;
    }
    associate_param(param, kind, number);
  }
}

int MidiMgr::do_load_settings(const basic::ConfKeyMulti &group) {
  const int midi_index = group.find_index_multi("midi");
  if (midi_index < 0) {
    return 0;
  }
  const auto &midi = static_cast<const basic::ConfKeyMulti &>(group.use_key(midi_index));
  load_param_map(midi);
  return _sel_ptr != nullptr ? _sel_ptr->load_settings(midi) : 0;
}

} // namespace nudd
