#include "nudd/HostDspInterface.h"
#include "nudd/PinProperty.h"
#include "nudd/PluginInternal.h"
#include "nudd/SettingDspMixin.h"
#include "nudd/TimeInfo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

class ParamUnit : public nudd::NormalizedParamInterface {
public:
  void get_name(char *txt, long max_len) const override { std::snprintf(txt, static_cast<size_t>(max_len), "P"); }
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
  double do_scan_val(const char * /*txt*/, bool * /*ok_ptr*/) const override { return 0; }
};

// A host view with nothing behind it: no MIDI, no reorder, no time.
class HostNone : public nudd::HostDspInterface {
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

class Dsp : public nudd::PluginInternal, public nudd::SettingDspMixin {
public:
  int init() override { return init_settings(); }
  void set_default_state() override {}
  void restore() override { restore_settings(); }
  nudd::HostDspInterface &get_host() override { return _host; }
  void set_host(nudd::HostDspInterface &) override {}
  nudd::GuiInterface &get_gui() override { throw std::logic_error("Dsp::get_gui(): No GUI."); }
  void set_gui(nudd::GuiInterface &) override {}
  int get_nbr_in_pin() const override { return 1; }
  const nudd::PinProperty &get_input_pin_prop(int) const override { return _pin; }
  int get_nbr_out_pin() const override { return 1; }
  const nudd::PinProperty &get_output_pin_prop(int) const override { return _pin; }
  int get_min_sample_freq() const override { return 44100; }
  int get_max_sample_freq() const override { return 44100; }
  void set_sample_freq(float) override {}
  void set_program_name(const std::string &name) override { _name = name; }
  std::string get_program_name() const override { return _name; }
  void send_scalar_msg(int, float) override {}
  void update_bank(basic::LockFreeBuffer<nudd::BankManager> &) override {}
  double get_property(const char *name_0) const override {
    return std::string(name_0) == "plugin_version" ? 1.22 : 0;
  }
  std::string get_string_property(const char *name_0) const override {
    const std::string name = name_0;
    if (name == "plugin_name") {
      return "Kiv Tiny-FX";
    }
    return name == "manufacturer" ? "Kiv Makers" : "";
  }
  void clear_buffers() override {}
  void set_tempo(float) override {}
  void do_set_bkg(nudd::BkgInterface &) override {}
  nudd::BkgInterface *do_get_bkg() override { return nullptr; }
  basic::SerializableInterface *do_get_serializer() override { return nullptr; }
  nudd::BankConverterInterface *do_get_converter() override { return nullptr; }
  void do_set_program(const nudd::ProgramSlot &) override {}
  void do_get_program(nudd::ProgramSlot &prog) override { do_get_program_parameters(prog); }
  bool do_process_replacing(float *const *, const float *const *, long, bool) override { return true; }
  bool do_process_mix(float *const *, const float *const *, long, bool) override { return true; }

  HostNone _host;
  nudd::PinProperty _pin;
  std::string _name;
};

nudd::PluginInternal::ParamSPtr make_param(float norm) {
  auto *param_ptr = new ParamUnit;
  param_ptr->init(norm, 0);
  return nudd::PluginInternal::ParamSPtr(param_ptr);
}

} // namespace

TEST(PluginCore, ParametersRegisterAtTheNextNumberOnly) {
  Dsp dsp;
  dsp.register_param(make_param(0.1f), 0);
  dsp.register_param(make_param(0.2f), -1);
  try {
    dsp.register_param(make_param(0.3f), 3);
    FAIL() << "no throw";
  } catch (const std::logic_error &e) {
    EXPECT_STREQ(e.what(), "nudd::PluginInternal::register_param(): erroneous index.");
  }
  dsp.register_param(make_param(0.3f), -1);
  EXPECT_EQ(dsp.get_next_param_id(), 3);
  EXPECT_EQ(dsp.get_nbr_param(), 3);
  EXPECT_FLOAT_EQ(dsp.get_param_ref(2).get_norm_val(), 0.3f);
  dsp.restore_plugin_internal();
  EXPECT_EQ(dsp.get_next_param_id(), 0);
}

TEST(PluginCore, ProgramsTakeTheLiveValuesAndTheName) {
  Dsp dsp;
  dsp.register_param(make_param(0.25f), -1);
  dsp.register_param(make_param(0.75f), -1);
  dsp.set_program_name("Live");
  nudd::ProgramSlot prog;
  prog.set_nbr_param(1);
  dsp.get_program(prog);
  EXPECT_EQ(prog.get_nbr_param(), 2);
  EXPECT_FLOAT_EQ(prog.get_param(1), 0.75f);
  EXPECT_STREQ(prog.get_name(), "Live");
  prog.set_name("Other");
  dsp.set_program(prog);
  EXPECT_EQ(dsp.get_program_name(), "Other");
  EXPECT_EQ(dsp.get_pref_path(), "Dranvek/Kiv Tiny-FX");
}

TEST(PluginCore, PinsAndTimeInfoKeepTheirShape) {
  nudd::PinProperty pin(2);
  EXPECT_EQ(pin.get_nbr_chn(), 2);
  pin.set_chn_name(1, "R");
  pin.set_nbr_chn(1);
  EXPECT_EQ(pin.get_nbr_chn(), 1);
  pin.set_nbr_chn(2);
  EXPECT_EQ(pin.get_chn_name(1), "");
  EXPECT_THROW(pin.get_chn_name(2), std::out_of_range);
  EXPECT_EQ(nudd::PinProperty().get_nbr_chn(), 1);
  nudd::TimeInfo info;
  EXPECT_FALSE(info._tempo_flag);
  info._tempo_flag = true;
  info._unavailable_flag = true;
  info.clear();
  EXPECT_FALSE(info._tempo_flag || info._unavailable_flag);
}

TEST(PluginCore, TheSettingMixinInitialisesFromTheDspProperties) {
  Dsp dsp;
  EXPECT_EQ(dsp.use_settings().use_autoload(), nullptr);
  ASSERT_EQ(dsp.init(), 0);
  EXPECT_EQ(dsp.use_settings().get_section_name(), "Kiv_Tiny_FX_config_section");
  EXPECT_EQ(dsp.use_settings().get_version(), "1.22");
  EXPECT_EQ(dsp.use_settings().use_dsp(), &dsp);
  EXPECT_NE(dsp.use_settings().use_autoload(), nullptr);
  dsp.restore();
  EXPECT_EQ(dsp.use_settings().use_autoload(), nullptr);
  EXPECT_EQ(dsp.use_settings().use_dsp(), nullptr);
  EXPECT_EQ(dsp.use_settings().get_section_name(), "");
}
