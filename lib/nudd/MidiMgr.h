#pragma once

// Controller ids: kind in the high 16 bits, a number in the low 14 bits.
//   plain controller N:  N * 65536           (kind N, number 0)
//   RPN n:               101 * 65536 + n
//   NRPN n:              99 * 65536 + n
// Controllers 99 and 101 only select (N)RPN numbers, so kinds never collide.

#include "basic/SettingClientInterface.h"
#include "nudd/MidiReceiverInterface.h"
#include "nudd/PersistentMidiSettings.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace nudd {

class DspInterface;
class MidiBindParamCbInterface;
class MidiDevSelectorInterface;
class MidiInInterface;
class MidiOutInterface;
class PluginCmdInterface;

// Owns the controller-to-parameter bindings, MIDI learn and the echo of
// parameter changes; its own sends go to the selected output device.
class MidiMgr : public MidiReceiverInterface, public basic::SettingClientInterface {
public:
  static constexpr int KIND_NRPN = 99;
  static constexpr int KIND_RPN = 101;
  static constexpr int PRIO_MIDI = 125;
  using ParamMapping = std::map<int, int>; // controller id -> parameter

  static int encode_ctrl_id(int kind, int number);
  static void decode_ctrl_id(int id, int &kind, int &number);
  static std::string label_ctrl_id(int id);

  // The selector may be null (no devices).
  void connect_obj(MidiReceiverInterface &client, DspInterface &dsp, MidiDevSelectorInterface *sel_ptr,
                   PluginCmdInterface &cmd);
  void set_bind_cb(MidiBindParamCbInterface *cb_ptr) { _bind_cb_ptr = cb_ptr; }
  DspInterface *use_dsp() const { return _dsp_ptr; }
  MidiReceiverInterface *use_midi_client() const { return _client_ptr; }
  MidiDevSelectorInterface *use_dev_selector() const { return _sel_ptr; }
  PluginCmdInterface *use_plugin_cmd() const { return _cmd_ptr; }
  PersistentMidiSettings &use_persistent_midi_settings() { return _persist; }
  ParamMapping get_param_mapping() const;

  // Device hand-over without a lock on the audio thread. Every use of a
  // device (block work, sends, from any thread) counts itself in around the
  // call; a selection (one at a time, under lock_selection()) unpublishes
  // the old device, waits with wait_devices_unused() until no use that could
  // have seen it is left, and only then disconnects and frees it, on its own
  // thread. Never call a selection from inside a device use.
  std::unique_lock<std::mutex> lock_selection() { return std::unique_lock<std::mutex>(_sel_mutex); }
  void wait_devices_unused() const;
  void set_output_device(MidiOutInterface *dev_ptr) { _out_ptr.store(dev_ptr); }
  MidiOutInterface *get_output_device() const { return _out_ptr.load(); }
  void set_input_device(MidiInInterface *dev_ptr) { _in_ptr.store(dev_ptr); }
  MidiInInterface *get_input_device() const { return _in_ptr.load(); }

  void set_persistent_midi_settings(const std::string &plugin_name) { _persist.init(plugin_name); }
  // Scans the devices; ready when that worked.
  int init();
  void restore();
  void set_default_state() {}
  bool is_ready() const { return _ready_flag; }

  // Around every audio block: the input device, then the output device.
  void process_pre();
  void process_post();
  void reset_time_stamp() {}

  int associate_param(int param, int kind, int number);
  int associate_param(int param, int ctrl_id);
  int dissociate_param(int param);
  // Binds every parameter i of the DSP to NRPN i, after emptying the table.
  void set_default_nrpn_mapping();
  bool is_autobinded(int param) const;
  bool get_binded_cc(int param, int &ctrl_id) const;
  bool get_binded_cc(int param, int &kind, int &number) const;
  // Parameter and normalised value of a 14-bit controller value; -1, -1 when unbound.
  void map_cc_2_param(int ctrl_id, int val, int &param, float &norm) const;
  // Controller and 14-bit value of a normalised value; -1, -1 when unbound.
  void map_param_2_cc(int param, float norm, int &ctrl_id, int &val) const;

  // MIDI learn: the armed parameter takes the next controller moved.
  void set_autobind_param(int param) { _learn_param = param; }
  int get_autobind_param() const { return _learn_param; }
  void clear_cur_autobind() { _learn_param = -1; }
  void autobind_cc_2_param(int ctrl_id, int val, int &param, float &norm);
  bool get_latest_autobind_info(int &param, int &ctrl_id) const;
  void clear_latest_autobind_info();

  // Controller to parameter: priority 125 below the DSP's parameter count,
  // the DSP's scalar message at or above it.
  void control_change_2_param(int ctrl_id, int val);

  // Echo of a parameter change to the output: 0 sent, -1 not taken,
  // -2 unbound.
  int param_to_midi_out(int chn, int param, float norm);

protected:
  void do_set_time_stamp(std::int32_t time_stamp) override;
  int do_send_midi_note_on(int chn, int note, float pitch, float pitch2, float velo, int press_flag) override;
  int do_send_midi_note_off(int chn, int note, float velo) override;
  int do_send_midi_velo(int chn, int note, float pressure) override;
  int do_send_midi_pitch_bend(int chn, float bend) override;
  int do_send_midi_program_change(int chn, int program) override;
  int do_send_midi_rpn(int chn, int rpn, int val) override;
  int do_send_midi_nrpn(int chn, int nrpn, int val) override;
  int do_send_midi_cc(int chn, int ctrl, int val) override;
  int do_send_midi_chn_cmd(int chn, int cmd, int data_1, int data_2) override;
  int do_send_midi_rt_cmd(int status) override;
  int do_send_midi_common_cmd(int status, int data_1, int data_2) override;
  int do_send_midi_sys_ex(const std::uint8_t *data_ptr, std::int32_t len) override;
  int do_send_midi_reset() override;

  int do_save_settings(basic::ConfKeyMulti &group) override;
  int do_load_settings(const basic::ConfKeyMulti &group) override;

private:
  template <class F>
  int send_out(F f);

  int associate_param_locked(int param, int ctrl_id);
  int dissociate_param_locked(int param);
  bool get_binded_cc_locked(int param, int &ctrl_id) const;
  void save_param_map(basic::ConfKeyMulti &midi) const;
  void load_param_map(const basic::ConfKeyMulti &midi);

  ParamMapping _map;
  mutable std::recursive_mutex _mutex;
  std::mutex _sel_mutex;
  mutable std::atomic<int> _nbr_dev_users{0};
  DspInterface *_dsp_ptr = nullptr;
  MidiReceiverInterface *_client_ptr = nullptr;
  MidiDevSelectorInterface *_sel_ptr = nullptr;
  PluginCmdInterface *_cmd_ptr = nullptr;
  std::atomic<MidiOutInterface *> _out_ptr{nullptr};
  std::atomic<MidiInInterface *> _in_ptr{nullptr};
  MidiBindParamCbInterface *_bind_cb_ptr = nullptr;
  PersistentMidiSettings _persist;
  int _learn_param = -1;
  int _latest_param = -1;
  int _latest_ctrl_id = 0;
  bool _ready_flag = false;

public:
  // Settings key names ("id_12" = "cc_1", "rpn_0", "nrpn_40").
  // 0 on success; -1 wrong prefix; -2 no digits or a negative number.
  static int decode_param_conf_key_name(const std::string &name, int &param);
  static int decode_param_conf_key_content(const std::string &content, int &kind, int &number);
  static std::string encode_param_conf_key_name(int param);
  static std::string encode_param_conf_key_content(int kind, int number);
};

} // namespace nudd
