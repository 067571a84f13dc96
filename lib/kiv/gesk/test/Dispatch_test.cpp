#include "kiv/gesk/HelperCallHostComponent.h"
#include "kiv/gesk/HelperCallHostPlugin.h"
#include "kiv/gesk/HelperCallHostPluginDsp.h"
#include "kiv/gesk/HelperCallbackPluginDsp.h"
#include "kiv/gesk/HelperCmdSender.h"
#include "kiv/gesk/PluginDspInterface.h"
#include "kiv/gesk/ToolsMisc.h"
#include "kiv/smev/Component.h"
#include "kiv/smev/Err.h"

#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using kiv::pibase::BidirComPoint;
using kiv::smev::ParamScope;
using kiv::smev::PinDir;
using kiv::smev::Plugin;
using kiv::smev::PluginDsp;
namespace Comp = kiv::smev;

// A processor that records the last operation it got, with its arguments,
// and answers out-values the tests can recognise.
class RecordingPlug : public kiv::gesk::PluginDspInterface {
public:
  explicit RecordingPlug(BidirComPoint &com) {
    com._plug_data_ptr = static_cast<kiv::gesk::PluginDspInterface *>(this);
    com._to_plug_fnc_ptr = &kiv::gesk::HelperCallbackPluginDsp::callback_from_host;
  }

  std::string _last;
  int _ret = 0;
  bool _throw_flag = false;

protected:
  template <class... A> int rec(const char *name, const A &...args) {
    if (_throw_flag) {
      throw std::runtime_error("plug-in failure");
    }
    std::ostringstream os;
    os << name;
    ((os << ' ' << args), ...);
    _last = os.str();
    return _ret;
  }
  static const void *p(const void *ptr) { return ptr; }

  int do_plug_report_error(const char *txt) override { return rec("report_error", txt); }
  int do_plug_describe(unsigned char *data, int &len) override {
    const int r = rec("describe", p(data), len);
    len = 7;
    return r;
  }
  int do_plug_get_vendor_specific_data(void *&custom_ptr) override {
    const int r = rec("get_vendor_specific_data", p(custom_ptr));
    custom_ptr = this;
    return r;
  }
  int do_plug_get_call_context(void *data, long max_data_size, long magic_code) override {
    return rec("get_call_context", p(data), max_data_size, magic_code);
  }
  int do_plug_destroy() override { return rec("destroy"); }
  int do_plug_init() override { return rec("init"); }
  int do_plug_restore() override { return rec("restore"); }
  int do_plug_save_state(void *chunk_ptr, StateNode *&head_ptr, std::int64_t &max_size) override {
    const int r = rec("save_state", p(chunk_ptr), p(head_ptr), max_size);
    head_ptr = static_cast<StateNode *>(chunk_ptr);
    max_size = 4096;
    return r;
  }
  int do_plug_load_state(const StateNode *head_ptr) override { return rec("load_state", p(head_ptr)); }
  int do_plug_activate() override { return rec("activate"); }
  int do_plug_deactivate() override { return rec("deactivate"); }
  int do_plug_get_audio_pin_name(int pin, PinDir dir, char *name, int max_name_len, int &state) override {
    const int r = rec("get_audio_pin_name", pin, int(dir), p(name), max_name_len, state);
    state = 1;
    return r;
  }
  int do_plug_set_process_block_len(int min_nbr_spl, int max_nbr_spl) override {
    return rec("set_process_block_len", min_nbr_spl, max_nbr_spl);
  }
  int do_plug_set_sample_freq(double sample_freq) override { return rec("set_sample_freq", sample_freq); }
  int do_plug_get_process_latency(long &nbr_spl) override {
    const int r = rec("get_process_latency", nbr_spl);
    nbr_spl = 64;
    return r;
  }
  int do_plug_set_audio_output_latency(long latency) override { return rec("set_audio_output_latency", latency); }
  int do_plug_get_tail_size(long &nbr_spl) override {
    const int r = rec("get_tail_size", nbr_spl);
    nbr_spl = 192;
    return r;
  }
  int do_plug_set_process_mode(ProcessMode mode) override { return rec("set_process_mode", int(mode)); }
  int do_plug_adjust_out_event_buffer(long &max_nbr_events) override {
    const int r = rec("adjust_out_event_buffer", max_nbr_events);
    max_nbr_events = 16;
    return r;
  }
  int do_plug_get_pin_conf(AudioConf &conf, int &nbr_data_pins_in, int &nbr_data_pins_out) override {
    const int r =
        rec("get_pin_conf", conf.port[0].max_nbr_pins, conf.port[1].max_nbr_pins, nbr_data_pins_in, nbr_data_pins_out);
    conf.port[0].nbr_pins = 1;
    conf.port[0].chn_per_pin[0] = 2;
    nbr_data_pins_in = 1;
    nbr_data_pins_out = 2;
    return r;
  }
  int do_plug_negotiate_pin_conf(AudioConf &conf, int &nbr_data_pins_in, int &nbr_data_pins_out,
                                 PinConfNego &result) override {
    const int r = rec("negotiate_pin_conf", conf.port[0].nbr_pins, conf.port[1].nbr_pins, nbr_data_pins_in,
                      nbr_data_pins_out, int(result));
    conf.port[1].nbr_pins = 1;
    nbr_data_pins_in = 0;
    nbr_data_pins_out = 3;
    result = kiv::smev::PluginDsp::PinConfNego_MODIFIED_AND_ACCEPTED;
    return r;
  }
  int do_plug_set_pin_conf(const AudioConf &conf, int nbr_data_pins_in, int nbr_data_pins_out) override {
    return rec("set_pin_conf", conf.port[0].nbr_pins, conf.port[1].nbr_pins, nbr_data_pins_in, nbr_data_pins_out);
  }
  int do_plug_connect_audio_pin_async(int pin, PinDir dir, bool connection_flag) override {
    return rec("connect_audio_pin_async", pin, int(dir), connection_flag);
  }
  int do_plug_set_audio_quality(double quality) override { return rec("set_audio_quality", quality); }
  int do_plug_process(ProcessInfo &info, long nbr_spl) override {
    return rec("process", p(info.port[0].pin_ptr), p(info.port[1].pin_ptr), info.evt_list.nbr_evt, nbr_spl);
  }
  int do_plug_clear_buffers() override { return rec("clear_buffers"); }
  int do_plug_get_param_val(ParamScope scope, int element, int index, double &val) override {
    const int r = rec("get_param_val", int(scope), element, index);
    val = 0.25;
    return r;
  }
  int do_plug_conv_param_norm_to_nat(ParamScope scope, int index, double norm, double &nat) override {
    const int r = rec("conv_param_norm_to_nat", int(scope), index, norm);
    nat = 12.5;
    return r;
  }
  int do_plug_conv_param_nat_to_norm(ParamScope scope, int index, double nat, double &norm) override {
    const int r = rec("conv_param_nat_to_norm", int(scope), index, nat);
    norm = 0.75;
    return r;
  }
  int do_plug_conv_param_to_str(ParamScope scope, int index, double val, char *txt, long max_txt_len) override {
    return rec("conv_param_to_str", int(scope), index, val, p(txt), max_txt_len);
  }
  int do_plug_conv_param_from_str(ParamScope scope, int index, const char *txt, double &val) override {
    const int r = rec("conv_param_from_str", int(scope), index, txt);
    val = -3.0;
    return r;
  }
};

std::string hex_addr(const void *ptr) {
  char buf[32];
  std::snprintf(buf, sizeof(buf), "%llX", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(ptr)));
  return buf;
}

std::string ptr_txt(const void *ptr) {
  std::ostringstream os;
  os << ptr;
  return os.str();
}

// Every record a host may send, with recognisable in-values.
struct Recs {
  unsigned char desc_buf[16] = {};
  char txt_buf[32] = {};
  int chn_in[2] = {0, 0};
  int chn_out[2] = {2, 2};
  Plugin::StateNode chunk[2] = {};
  PluginDsp::PinData pins_in[1] = {};
  PluginDsp::PinData pins_out[1] = {};

  Comp::Component::Cmd::ReportError report_error{"oops"};
  Comp::Component::Cmd::Describe describe{desc_buf, 16};
  Comp::Component::Cmd::GetVendorSpecificData vendor{nullptr};
  Comp::Component::Cmd::GetCallContext call_context{txt_buf, 32, 77};
  Plugin::CmdPlug::SaveState save_state{chunk, nullptr, 96};
  Plugin::CmdPlug::LoadState load_state{chunk};
  PluginDsp::CmdPlug::GetAudioPinName pin_name{3, 1, txt_buf, 31, 0};
  PluginDsp::CmdPlug::SetProcessBlockLen block_len{1, 512};
  PluginDsp::CmdPlug::SetSampleFreq sample_freq{48000.0};
  PluginDsp::CmdPlug::GetProcessLatency latency{-1};
  PluginDsp::CmdPlug::SetAudioOutputLatency out_latency{256};
  PluginDsp::CmdPlug::GetTailSize tail{0};
  PluginDsp::CmdPlug::SetProcessMode mode{2};
  PluginDsp::CmdPlug::AdjustOutEventBuffer evt_buf{8};
  PluginDsp::CmdPlug::GetPinConf get_conf{{{{{2, 0, chn_in}, {2, 0, chn_out}}}, 0, 0}};
  PluginDsp::CmdPlug::NegotiatePinConf nego{{{{{2, 2, chn_out}, {2, 2, chn_out}}}, 1, 1}, 0};
  PluginDsp::CmdPlug::SetPinConf set_conf{{{{{2, 1, chn_out}, {2, 2, chn_out}}}, 0, 1}};
  PluginDsp::CmdPlug::ConnectAudioPinAsync connect{1, 0, 5};
  PluginDsp::CmdPlug::SetAudioQuality quality{0.5};
  PluginDsp::CmdPlug::Process process{{{{pins_in}, {pins_out}}, {nullptr, 0}}, 128};
  PluginDsp::CmdPlug::GetParamVal param_val{{2, 1, 4}, 0.0};
  PluginDsp::CmdPlug::ConvParamNorm nat_to_norm{10.0, 0.0, {0, 0, 3}};
  PluginDsp::CmdPlug::ConvParamNorm norm_to_nat{0.0, 0.5, {1, 9, 2}};
  PluginDsp::CmdPlug::ConvParamToStr to_str{{0, 0, 5}, 0.5, txt_buf, 31};
  PluginDsp::CmdPlug::ConvParamFromStr from_str{{6, 0, 1}, 0.0, "-3 dB"};
};

int host_silent(BidirComPoint *, int, void *) { return -1; }

struct DispatchCase {
  int cmd;
  std::function<void *(Recs &)> arg;
  std::function<std::string(const Recs &)> want_call;
  std::function<void(const Recs &)> check_out;
};

TEST(GeskDispatch, EveryCommandReachesItsOperationWithTheRecordAndCopiesOutValuesBack) {
  const DispatchCase cases[] = {
      {0x0001, [](Recs &r) { return &r.report_error; }, [](const Recs &) { return std::string("report_error oops"); },
       [](const Recs &) {}},
      {0x0002, [](Recs &r) { return &r.describe; },
       [](const Recs &r) { return "describe " + ptr_txt(r.desc_buf) + " 16"; },
       [](const Recs &r) { EXPECT_EQ(r.describe.max_data_len, 7); }},
      {0x0003, [](Recs &r) { return &r.vendor; },
       [](const Recs &) { return "get_vendor_specific_data " + ptr_txt(nullptr); },
       [](const Recs &r) { EXPECT_NE(r.vendor.custom_ptr, nullptr); }},
      {0x0004, [](Recs &r) { return &r.call_context; },
       [](const Recs &r) { return "get_call_context " + ptr_txt(r.txt_buf) + " 32 77"; }, [](const Recs &) {}},
      {0x0101, [](Recs &) { return nullptr; }, [](const Recs &) { return std::string("destroy"); },
       [](const Recs &) {}},
      {0x2101, [](Recs &) { return nullptr; }, [](const Recs &) { return std::string("init"); }, [](const Recs &) {}},
      {0x2102, [](Recs &) { return nullptr; }, [](const Recs &) { return std::string("restore"); },
       [](const Recs &) {}},
      {0x2103, [](Recs &r) { return &r.save_state; },
       [](const Recs &r) { return "save_state " + ptr_txt(r.chunk) + " " + ptr_txt(nullptr) + " 96"; },
       [](const Recs &r) {
         EXPECT_EQ(r.save_state.head_ptr, r.chunk);
         EXPECT_EQ(r.save_state.max_size, 4096);
       }},
      {0x2104, [](Recs &r) { return &r.load_state; }, [](const Recs &r) { return "load_state " + ptr_txt(r.chunk); },
       [](const Recs &) {}},
      {0x3101, [](Recs &) { return nullptr; }, [](const Recs &) { return std::string("activate"); },
       [](const Recs &) {}},
      {0x3102, [](Recs &) { return nullptr; }, [](const Recs &) { return std::string("deactivate"); },
       [](const Recs &) {}},
      {0x3103, [](Recs &r) { return &r.pin_name; },
       [](const Recs &r) { return "get_audio_pin_name 3 1 " + ptr_txt(r.txt_buf) + " 31 0"; },
       [](const Recs &r) { EXPECT_EQ(r.pin_name.state, 1); }},
      {0x3104, [](Recs &r) { return &r.block_len; },
       [](const Recs &) { return std::string("set_process_block_len 1 512"); }, [](const Recs &) {}},
      {0x3105, [](Recs &r) { return &r.sample_freq; },
       [](const Recs &) { return std::string("set_sample_freq 48000"); }, [](const Recs &) {}},
      {0x3106, [](Recs &r) { return &r.latency; }, [](const Recs &) { return std::string("get_process_latency -1"); },
       [](const Recs &r) { EXPECT_EQ(r.latency.nbr_spl, 64); }},
      {0x3107, [](Recs &r) { return &r.out_latency; },
       [](const Recs &) { return std::string("set_audio_output_latency 256"); }, [](const Recs &) {}},
      {0x3108, [](Recs &r) { return &r.tail; }, [](const Recs &) { return std::string("get_tail_size 0"); },
       [](const Recs &r) { EXPECT_EQ(r.tail.nbr_spl, 192); }},
      {0x3109, [](Recs &r) { return &r.mode; }, [](const Recs &) { return std::string("set_process_mode 2"); },
       [](const Recs &) {}},
      {0x310A, [](Recs &r) { return &r.evt_buf; },
       [](const Recs &) { return std::string("adjust_out_event_buffer 8"); },
       [](const Recs &r) { EXPECT_EQ(r.evt_buf.max_nbr_events, 16); }},
      {0x310B, [](Recs &r) { return &r.get_conf; }, [](const Recs &) { return std::string("get_pin_conf 2 2 0 0"); },
       [](const Recs &r) {
         EXPECT_EQ(r.get_conf.conf.audio.port[0].nbr_pins, 1);
         EXPECT_EQ(r.chn_in[0], 2);
         EXPECT_EQ(r.get_conf.conf.nbr_data_pins_in, 1);
         EXPECT_EQ(r.get_conf.conf.nbr_data_pins_out, 2);
       }},
      {0x310C, [](Recs &r) { return &r.nego; },
       [](const Recs &) { return std::string("negotiate_pin_conf 2 2 1 1 0"); },
       [](const Recs &r) {
         EXPECT_EQ(r.nego.conf.audio.port[1].nbr_pins, 1);
         EXPECT_EQ(r.nego.conf.nbr_data_pins_in, 0);
         EXPECT_EQ(r.nego.conf.nbr_data_pins_out, 3);
         EXPECT_EQ(r.nego.result, PluginDsp::PinConfNego_MODIFIED_AND_ACCEPTED);
       }},
      {0x310D, [](Recs &r) { return &r.set_conf; }, [](const Recs &) { return std::string("set_pin_conf 1 2 0 1"); },
       [](const Recs &) {}},
      {0x310E, [](Recs &r) { return &r.connect; },
       [](const Recs &) { return std::string("connect_audio_pin_async 1 0 1"); }, [](const Recs &) {}},
      {0x310F, [](Recs &r) { return &r.quality; }, [](const Recs &) { return std::string("set_audio_quality 0.5"); },
       [](const Recs &) {}},
      {0x3110, [](Recs &r) { return &r.process; },
       [](const Recs &r) { return "process " + ptr_txt(r.pins_in) + " " + ptr_txt(r.pins_out) + " 0 128"; },
       [](const Recs &) {}},
      {0x3111, [](Recs &) { return nullptr; }, [](const Recs &) { return std::string("clear_buffers"); },
       [](const Recs &) {}},
      {0x3112, [](Recs &r) { return &r.param_val; }, [](const Recs &) { return std::string("get_param_val 2 1 4"); },
       [](const Recs &r) { EXPECT_EQ(r.param_val.val, 0.25); }},
      {0x3113, [](Recs &r) { return &r.nat_to_norm; },
       [](const Recs &) { return std::string("conv_param_nat_to_norm 0 3 10"); },
       [](const Recs &r) { EXPECT_EQ(r.nat_to_norm.norm_val, 0.75); }},
      {0x3114, [](Recs &r) { return &r.norm_to_nat; },
       [](const Recs &) { return std::string("conv_param_norm_to_nat 1 2 0.5"); },
       [](const Recs &r) { EXPECT_EQ(r.norm_to_nat.nat_val, 12.5); }},
      {0x3115, [](Recs &r) { return &r.to_str; },
       [](const Recs &r) { return "conv_param_to_str 0 5 0.5 " + ptr_txt(r.txt_buf) + " 31"; }, [](const Recs &) {}},
      {0x3116, [](Recs &r) { return &r.from_str; },
       [](const Recs &) { return std::string("conv_param_from_str 6 1 -3 dB"); },
       [](const Recs &r) { EXPECT_EQ(r.from_str.val, -3.0); }},
  };

  int ret_marker = -14000;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.cmd);
    BidirComPoint com{&host_silent, nullptr, nullptr, nullptr};
    RecordingPlug plug(com);
    plug._ret = ret_marker;
    Recs recs;
    kiv::test::LogCapture cap;
    const int ret = com._to_plug_fnc_ptr(&com, c.cmd, c.arg(recs));
    EXPECT_EQ(ret, ret_marker); // the operation's result comes back unchanged
    EXPECT_EQ(plug._last, c.want_call(recs));
    c.check_out(recs);
    EXPECT_TRUE(cap.lines().empty());
    ++ret_marker;
  }
}

TEST(GeskDispatch, MissingPlugInUnknownCodeMissingRecordAndThrowingPlugInAreAnsweredAndLogged) {
  {
    BidirComPoint com{&host_silent, &kiv::gesk::HelperCallbackPluginDsp::callback_from_host, nullptr, nullptr};
    kiv::test::LogCapture cap;
    EXPECT_EQ(com._to_plug_fnc_ptr(&com, 0x3101, nullptr), -2);
    EXPECT_TRUE(cap.contains("callback_from_host(): Function pointer not set."));
    EXPECT_EQ(kiv::gesk::HelperCallbackPluginDsp::callback_from_host(nullptr, 0x3101, nullptr), -2);
  }
  BidirComPoint com{&host_silent, nullptr, nullptr, nullptr};
  RecordingPlug plug(com);
  {
    kiv::test::LogCapture cap;
    EXPECT_EQ(com._to_plug_fnc_ptr(&com, 0x1101, nullptr), -1);
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(cap.lines()[0].text, "dispatch(): Call to a unknown or not-implemented opcode: 0x1101.");
    EXPECT_EQ(cap.lines()[0].level, kiv::odbg::Debugger::Level_ERROR);
  }
  for (const int cmd : {0x0001, 0x0002, 0x2103, 0x3103, 0x310B, 0x3110, 0x3116}) {
    kiv::test::LogCapture cap;
    EXPECT_EQ(com._to_plug_fnc_ptr(&com, cmd, nullptr), -2) << cmd;
    EXPECT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(plug._last, "");
  }
  {
    plug._throw_flag = true;
    kiv::test::LogCapture cap;
    EXPECT_EQ(com._to_plug_fnc_ptr(&com, 0x3101, nullptr), kiv::smev::Err_EXCEPTION);
    EXPECT_TRUE(cap.contains("callback_from_host(): Exception"));
  }
}

// A host as the engine answers: a result per code, out-values written back.
struct HostState {
  std::map<int, int> answer;
  std::vector<int> cmds;
  std::string last;
};
HostState g_host;

int host_answer(BidirComPoint *com, int cmd, void *arg) {
  g_host.cmds.push_back(cmd);
  std::ostringstream os;
  switch (cmd) {
  case 0x0001:
    os << static_cast<Comp::Component::Cmd::ReportError *>(arg)->txt_0;
    break;
  case 0x0002: {
    auto *rec = static_cast<Comp::Component::Cmd::Describe *>(arg);
    os << rec->max_data_len;
    rec->max_data_len = 3;
    break;
  }
  case 0x0003:
    static_cast<Comp::Component::Cmd::GetVendorSpecificData *>(arg)->custom_ptr = com;
    break;
  case 0x0004: {
    auto *rec = static_cast<Comp::Component::Cmd::GetCallContext *>(arg);
    os << rec->max_data_size << ' ' << rec->magic_code;
    break;
  }
  case 0x2203: {
    auto *rec = static_cast<Plugin::CmdHost::GetTransportPosition *>(arg);
    rec->loc = {44100, 2.5, 3};
    break;
  }
  case 0x3201: {
    auto *rec = static_cast<PluginDsp::CmdHost::SendEventsSync *>(arg);
    os << rec->evt_list.nbr_evt;
    break;
  }
  case 0x3202: {
    auto *rec = static_cast<PluginDsp::CmdHost::GetUniqueNoteId *>(arg);
    os << rec->note_id;
    rec->note_id = 42;
    break;
  }
  default:
    os << (arg == nullptr ? "null" : "rec");
    break;
  }
  g_host.last = os.str();
  const auto it = g_host.answer.find(cmd);
  return it == g_host.answer.end() ? 0 : it->second;
}

TEST(GeskHostCalls, EachHelperSendsItsCodeAndCopiesTheHostsOutValues) {
  g_host = {};
  BidirComPoint com{&host_answer, nullptr, nullptr, nullptr};
  RecordingPlug plug(com);
  kiv::test::LogCapture cap;

  EXPECT_EQ(kiv::gesk::HelperCallHostComponent::report_error(com, "bad"), 0);
  EXPECT_EQ(g_host.last, "bad");
  unsigned char buf[10];
  int len = 10;
  EXPECT_EQ(kiv::gesk::HelperCallHostComponent::describe(com, buf, len), 0);
  EXPECT_EQ(g_host.last, "10");
  EXPECT_EQ(len, 3);
  void *vendor = nullptr;
  EXPECT_EQ(kiv::gesk::HelperCallHostComponent::get_vendor_specific_data(com, vendor), 0);
  EXPECT_EQ(vendor, &com);
  EXPECT_EQ(kiv::gesk::HelperCallHostComponent::get_call_context(com, buf, 10, 1234), 0);
  EXPECT_EQ(g_host.last, "10 1234");
  EXPECT_EQ(kiv::gesk::HelperCallHostPlugin::signal_state_change(com), 0);
  EXPECT_EQ(g_host.last, "null");
  EXPECT_EQ(kiv::gesk::HelperCallHostPlugin::signal_pin_conf_change(com), 0);
  std::int64_t pos = 0;
  double beat = 0;
  int bar = 0;
  EXPECT_EQ(kiv::gesk::HelperCallHostPlugin::get_transport_position(com, pos, beat, bar), 0);
  EXPECT_EQ(pos, 44100);
  EXPECT_EQ(beat, 2.5);
  EXPECT_EQ(bar, 3);
  PluginDsp::Event evt{};
  const PluginDsp::Event *evt_arr[1] = {&evt};
  EXPECT_EQ(kiv::gesk::HelperCallHostPluginDsp::send_events_sync(com, evt_arr, 1), 0);
  EXPECT_EQ(g_host.last, "1");
  int note_id = 0;
  EXPECT_EQ(kiv::gesk::HelperCallHostPluginDsp::get_unique_note_id(com, note_id), 0);
  EXPECT_EQ(g_host.last, "-1"); // the sender initialises it
  EXPECT_EQ(note_id, 42);
  EXPECT_EQ(kiv::gesk::HelperCallHostPluginDsp::signal_displayed_data_change(com), 0);

  EXPECT_EQ(g_host.cmds, (std::vector<int>{1, 2, 3, 4, 0x2201, 0x2202, 0x2203, 0x3201, 0x3202, 0x3203}));
  EXPECT_TRUE(cap.lines().empty());
}

TEST(GeskHostCalls, NotImplementedIsLoggedForDescribeOnlyAndSpecialCodesAreLogged) {
  g_host = {};
  BidirComPoint com{&host_answer, nullptr, nullptr, nullptr};
  RecordingPlug plug(com);
  for (const int cmd : {1, 2, 3, 4, 0x2201, 0x2202, 0x2203, 0x3201, 0x3202, 0x3203}) {
    g_host.answer[cmd] = -1;
  }
  const std::string addr = hex_addr(&com);
  {
    kiv::test::LogCapture cap;
    unsigned char buf[4];
    int len = 4;
    EXPECT_EQ(kiv::gesk::HelperCallHostComponent::describe(com, buf, len), -1);
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(cap.lines()[0].text, "2 (\"DESCRIBE\"): Error, function not implemented (interface 0x" + addr + ").");
  }
  {
    kiv::test::LogCapture cap;
    void *vendor = nullptr;
    std::int64_t pos = 0;
    double beat = 0;
    int bar = 0;
    int note_id = 0;
    EXPECT_EQ(kiv::gesk::HelperCallHostComponent::report_error(com, "x"), -1);
    EXPECT_EQ(kiv::gesk::HelperCallHostComponent::get_vendor_specific_data(com, vendor), -1);
    EXPECT_EQ(kiv::gesk::HelperCallHostComponent::get_call_context(com, nullptr, 0, 0), -1);
    EXPECT_EQ(kiv::gesk::HelperCallHostPlugin::signal_state_change(com), -1);
    EXPECT_EQ(kiv::gesk::HelperCallHostPlugin::signal_pin_conf_change(com), -1);
    EXPECT_EQ(kiv::gesk::HelperCallHostPlugin::get_transport_position(com, pos, beat, bar), -1);
    EXPECT_EQ(kiv::gesk::HelperCallHostPluginDsp::send_events_sync(com, nullptr, 0), -1);
    EXPECT_EQ(kiv::gesk::HelperCallHostPluginDsp::get_unique_note_id(com, note_id), -1);
    EXPECT_EQ(kiv::gesk::HelperCallHostPluginDsp::signal_displayed_data_change(com), -1);
    EXPECT_TRUE(cap.lines().empty());
  }
  {
    g_host.answer[0x2201] = kiv::smev::Err_NOT_SUPPORTED;
    kiv::test::LogCapture cap;
    EXPECT_EQ(kiv::gesk::HelperCallHostPlugin::signal_state_change(com), kiv::smev::Err_NOT_SUPPORTED);
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(cap.lines()[0].text,
              "SIGNAL_STATE_CHANGE: Returned special code 0xFFFFC76A (\"NOT_SUPPORTED\") (interface 0x" + addr + ").");
  }
  {
    // Made from inside processing: through the cached log entry.
    g_host.answer[0x3201] = kiv::smev::Err_DATA_CORRUPTED;
    kiv::test::LogCapture cap;
    EXPECT_EQ(kiv::gesk::HelperCallHostPluginDsp::send_events_sync(com, nullptr, 0), kiv::smev::Err_DATA_CORRUPTED);
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(cap.lines()[0].text,
              "SEND_EVENTS_SYNC: Returned special code 0xFFFFC75F (\"DATA_CORRUPTED\") (interface 0x" + addr + ").");
  }
}

int plug_answer(BidirComPoint *, int cmd, void *) { return cmd == 0x3101 ? -14486 : -14485; }

TEST(GeskHostCalls, SendPlugPassesNotSupportedAnswersSilentlyAndSendHostLogsThem) {
  BidirComPoint com{&plug_answer, &plug_answer, nullptr, nullptr};
  {
    kiv::test::LogCapture cap;
    EXPECT_EQ(kiv::gesk::HelperCmdSender::send_plug(com, 0x3101, nullptr, false, false), -14486);
    EXPECT_EQ(kiv::gesk::HelperCmdSender::send_plug(com, 0x3102, nullptr, false, true), -14485);
    EXPECT_TRUE(cap.lines().empty());
  }
  {
    kiv::test::LogCapture cap;
    EXPECT_EQ(kiv::gesk::HelperCmdSender::send_host(com, 0x3101, nullptr, false, false), -14486);
    EXPECT_EQ(cap.lines().size(), 1u);
    EXPECT_TRUE(cap.contains("ACTIVATE: Returned special code 0xFFFFC76A (\"NOT_SUPPORTED\")"));
  }
  {
    BidirComPoint half{nullptr, nullptr, nullptr, nullptr};
    kiv::test::LogCapture cap;
    EXPECT_EQ(kiv::gesk::HelperCmdSender::send_host(half, 0x2201, nullptr, true, false), -2);
    EXPECT_EQ(cap.lines().size(), 1u);
  }
}

// A callee that needs a reply of _need bytes (text or blob).
struct DistantRec {
  std::uint8_t *ptr;
  int len;
};
// Text replies come in a record whose buffer is a char pointer.
struct DistantTxtRec {
  char *ptr;
  int len;
};
struct DistantState {
  std::vector<int> sizes;
  int need = 0;
  int claim = -1; // size written back; -1: the real one
  std::string text;
};
DistantState g_distant;

template <class Rec> int distant_callee(BidirComPoint *, int, void *arg) {
  auto *rec = static_cast<Rec *>(arg);
  g_distant.sizes.push_back(rec->len);
  if (rec->len < g_distant.need) {
    return kiv::smev::Err_NO_ROOM;
  }
  if (!g_distant.text.empty()) {
    std::memcpy(rec->ptr, g_distant.text.c_str(), g_distant.text.size() + 1);
  } else {
    for (int i = 0; i < g_distant.need; ++i) {
      rec->ptr[i] = static_cast<std::remove_pointer_t<decltype(rec->ptr)>>(i);
    }
  }
  rec->len = (g_distant.claim >= 0) ? g_distant.claim : g_distant.need;
  return 0;
}

TEST(GeskReadDistant, BufferDoublesUntilTheReplyFitsOrTheLimitIsReached) {
  BidirComPoint com{&distant_callee<DistantRec>, &distant_callee<DistantRec>, nullptr, nullptr};
  DistantRec rec{nullptr, 0};
  std::vector<std::uint8_t> blob;
  {
    g_distant = {};
    g_distant.need = 1000;
    EXPECT_EQ(kiv::gesk::ToolsMisc::read_distant_blob(blob, com, true, 2, &rec, rec.len, rec.ptr, 256, 0xA00000, false),
              0);
    EXPECT_EQ(g_distant.sizes, (std::vector<int>{256, 512, 1024}));
    ASSERT_EQ(blob.size(), 1000u);
    EXPECT_EQ(blob[999], static_cast<std::uint8_t>(999));
  }
  {
    g_distant = {};
    g_distant.need = 0x7FFFFFFF;
    kiv::test::LogCapture cap;
    EXPECT_EQ(
        kiv::gesk::ToolsMisc::read_distant_blob(blob, com, false, 2, &rec, rec.len, rec.ptr, 65000, 0xA00000, false),
        kiv::smev::Err_NO_ROOM);
    EXPECT_EQ(g_distant.sizes, (std::vector<int>{65000, 130000, 260000, 520000, 1040000, 2080000, 4160000, 8320000}));
    EXPECT_TRUE(blob.empty());
    EXPECT_TRUE(cap.contains("Returned special code 0xFFFFC75D (\"NO_ROOM\")"));
  }
  {
    g_distant = {};
    g_distant.need = 0x7FFFFFFF;
    kiv::test::LogCapture cap;
    EXPECT_EQ(kiv::gesk::ToolsMisc::read_distant_blob(blob, com, false, 2, &rec, rec.len, rec.ptr, 100, 300, true),
              kiv::smev::Err_NO_ROOM);
    EXPECT_TRUE(cap.lines().empty());
  }
}

TEST(GeskReadDistant, ALyingSizeOrBadTextIsRefused) {
  BidirComPoint com{&distant_callee<DistantRec>, &distant_callee<DistantRec>, nullptr, nullptr};
  DistantRec rec{nullptr, 0};
  std::vector<std::uint8_t> blob;
  {
    g_distant = {};
    g_distant.need = 10;
    g_distant.claim = 257; // more than the buffer holds
    kiv::test::LogCapture cap;
    EXPECT_EQ(kiv::gesk::ToolsMisc::read_distant_blob(blob, com, true, 2, &rec, rec.len, rec.ptr, 256, 1024, false),
              kiv::smev::Err_DATA_CORRUPTED);
    EXPECT_TRUE(blob.empty());
  }
  std::string str;
  BidirComPoint txt_com{&distant_callee<DistantTxtRec>, &distant_callee<DistantTxtRec>, nullptr, nullptr};
  DistantTxtRec txt_rec{nullptr, 0};
  {
    g_distant = {};
    g_distant.need = 10;
    g_distant.text = "Dranvek#Gain\nDranvek#Mix";
    EXPECT_EQ(kiv::gesk::ToolsMisc::read_distant_string(str, txt_com, true, 0x1103, &txt_rec, txt_rec.len, txt_rec.ptr, 1023, 0xA00000,
                                                        false),
              0);
    EXPECT_EQ(str, g_distant.text);
  }
  {
    g_distant = {};
    g_distant.text = "bad \xC3";
    kiv::test::LogCapture cap;
    EXPECT_EQ(kiv::gesk::ToolsMisc::read_distant_string(str, txt_com, true, 0x1103, &txt_rec, txt_rec.len, txt_rec.ptr, 1023, 0xA00000,
                                                        false),
              kiv::smev::Err_BAD_UTF8);
    EXPECT_TRUE(str.empty());
    EXPECT_TRUE(cap.contains("(\"BAD_UTF8\")"));
  }
}

} // namespace
