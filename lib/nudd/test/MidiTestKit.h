#pragma once

// A DSP with n named parameters that records its scalar messages, a plug-in
// command view that records parameter changes, and an output device that
// records what is sent to it: the ends a MIDI manager talks to.

#include "MidiRecorder.h"

#include "nudd/HostDspInterface.h"
#include "nudd/MidiOutInterface.h"
#include "nudd/PinProperty.h"
#include "nudd/PluginCmdInterface.h"
#include "nudd/PluginInternal.h"
#include "nudd/SettingDspMixin.h"
#include "nudd/TimeInfo.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace nudd_test {

class NamedParam : public nudd::NormalizedParamInterface {
public:
  explicit NamedParam(std::string name) : _name(std::move(name)) {}
  void get_name(char *txt, long max_len) const override {
    std::snprintf(txt, static_cast<size_t>(max_len), "%s", _name.c_str());
  }
  void get_unit(char *txt, long max_len) const override {
    if (max_len > 0) {
      txt[0] = '\0';
    }
  }
  double denormalize_val(float norm) const override { return norm; }
  float normalize_val(double val) const override { return static_cast<float>(val); }

protected:
  void do_print_val(char *txt, long max_len, double val) const override {
    std::snprintf(txt, static_cast<size_t>(max_len), "%g", val);
  }
  double do_scan_val(const char *, bool *) const override { return 0; }

private:
  std::string _name;
};

class MidiHost : public nudd::HostDspInterface {
public:
  int init() override { return 0; }
  double get_property(const char *) override { return 0; }
  void get_time_info(nudd::TimeInfo &info) override { info._unavailable_flag = true; }
  bool is_input_connected(int, int) override { return false; }
  bool is_output_connected(int, int) override { return false; }
  nudd::MidiMgr *use_midi_interface() override { return nullptr; }
  nudd::CopperLanMgr *use_copperlan_mgr() override { return nullptr; }
  bool is_param_free(int, int) override { return true; }
  bool reserve_param(int, int) override { return true; }
  void release_param(int, int) override {}
  void set_param(int, float, int) override {}
  void set_param_host_only(int, float, int) override {}
  void set_param_pi_only(int, float, int) override {}
  void set_program(const nudd::ProgramSlot &, int) override {}
  nudd::ParamReorder *use_param_reorder() override { return nullptr; }
  void update_bank(const nudd::BankManager &) override {}
  int do_start_bkg_thread() override { return -1; }
  void do_stop_bkg_thread() override {}
  void do_get_plugin_dir(std::string &dir) override { dir.clear(); }
};

class MidiDsp : public nudd::PluginInternal, public nudd::SettingDspMixin {
public:
  explicit MidiDsp(int nbr_param) {
    for (int i = 0; i < nbr_param; ++i) {
      auto *p = new NamedParam("Param " + std::to_string(i));
      p->init(0, 0);
      register_param(nudd::PluginInternal::ParamSPtr(p), -1);
    }
  }
  std::vector<std::string> scalar_msgs;

  int init() override { return 0; }
  void set_default_state() override {}
  void restore() override {}
  nudd::HostDspInterface &get_host() override { return _host; }
  void set_host(nudd::HostDspInterface &) override {}
  nudd::GuiInterface &get_gui() override { throw std::logic_error("MidiDsp::get_gui(): No GUI."); }
  void set_gui(nudd::GuiInterface &) override {}
  int get_nbr_in_pin() const override { return 0; }
  const nudd::PinProperty &get_input_pin_prop(int) const override { return _pin; }
  int get_nbr_out_pin() const override { return 1; }
  const nudd::PinProperty &get_output_pin_prop(int) const override { return _pin; }
  int get_min_sample_freq() const override { return 44100; }
  int get_max_sample_freq() const override { return 44100; }
  void set_sample_freq(float) override {}
  void set_program_name(const std::string &) override {}
  std::string get_program_name() const override { return ""; }
  void send_scalar_msg(int msg, float val) override {
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%d %.6g", msg, static_cast<double>(val));
    scalar_msgs.push_back(buf);
  }
  void update_bank(basic::LockFreeBuffer<nudd::BankManager> &) override {}
  double get_property(const char *) const override { return 0; }
  std::string get_string_property(const char *) const override { return ""; }
  void clear_buffers() override {}
  void set_tempo(float) override {}
  void do_set_bkg(nudd::BkgInterface &) override {}
  nudd::BkgInterface *do_get_bkg() override { return nullptr; }
  basic::SerializableInterface *do_get_serializer() override { return nullptr; }
  nudd::BankConverterInterface *do_get_converter() override { return nullptr; }
  void do_set_program(const nudd::ProgramSlot &) override {}
  void do_get_program(nudd::ProgramSlot &) override {}
  bool do_process_replacing(float *const *, const float *const *, long, bool) override { return true; }
  bool do_process_mix(float *const *, const float *const *, long, bool) override { return true; }

private:
  MidiHost _host;
  nudd::PinProperty _pin;
};

class CmdRecorder : public nudd::PluginCmdInterface {
public:
  struct Set {
    int index;
    float val;
    int prio;
  };
  std::vector<Set> sets;

  bool is_param_free(int, int) override { return true; }
  bool reserve_param(int, int) override { return true; }
  void release_param(int, int) override {}
  bool set_param_pi(std::int32_t index, float val, int prio) override {
    sets.push_back({index, val, prio});
    return true;
  }
  bool set_param_host(std::int32_t, float, int) override { return true; }
  bool set_param_pi_and_host(std::int32_t, float, int) override { return true; }
  void set_program_pi_and_host(const nudd::ProgramSlot &, int, bool, bool) override {}
};

// An output device that writes down what it is sent.
class OutRecorder : public nudd::MidiOutInterface {
public:
  MidiRecorder rec;
  int connect() override { return 0; }
  int disconnect() override { return 0; }
  void process_pre() override {}
  void process_post() override {}
  bool enqueue_event(int, int, int, int) override { return true; }

protected:
  int do_send_midi_rpn(int chn, int rpn, int val) override { return rec.send_midi_rpn(chn, rpn, val); }
  int do_send_midi_nrpn(int chn, int nrpn, int val) override { return rec.send_midi_nrpn(chn, nrpn, val); }
  int do_send_midi_chn_cmd(int chn, int cmd, int d1, int d2) override {
    return rec.send_midi_chn_cmd(chn, cmd, d1, d2);
  }
};

} // namespace nudd_test
