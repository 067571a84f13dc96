#include "kiv/gesk/DescMain.h"
#include "kiv/gesk/DescPluginList.h"
#include "kiv/gesk/DescProperties.h"
#include "kiv/gesk/ToolsMisc.h"
#include "kiv/odbg/LogMgr.h"
#include "kiv/pibase/BidirComPoint.h"
#include "kiv/pibase/EntryPointCmd.h"
#include "kiv/smev/Component.h"
#include "kiv/smev/Err.h"
#include "kiv/smev/ParamScope.h"
#include "kiv/smev/Plugin.h"
#include "kiv/smev/PluginDsp.h"
#include "kiv/smev/PluginFactory.h"
#include "kiv/sys/DynLibLoader.h"
#include "kiv/sys/FileRefFactory.h"

#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <dlfcn.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {

using kiv::pibase::BidirComPoint;
using kiv::smev::PluginDsp;
using kiv::smev::PluginFactory;

struct LogLine {
  std::string _name;
  int _level;
  std::string _text;
};

std::mutex g_log_mutex;
std::vector<LogLine> g_log_lines;

int host_log(int cmd, kiv::odbg::LogMgr::PluginLogRecord *rec_ptr) {
  if (cmd != kiv::odbg::LogMgr::Cmd_WRITE || rec_ptr == nullptr) {
    return -1;
  }
  std::lock_guard<std::mutex> lock(g_log_mutex);
  g_log_lines.push_back({rec_ptr->_name, rec_ptr->_level, rec_ptr->_text});
  return 0;
}

int count_lines(const std::string &text, int level = -1) {
  std::lock_guard<std::mutex> lock(g_log_mutex);
  int nbr = 0;
  for (const LogLine &line : g_log_lines) {
    if (line._text == text && (level < 0 || line._level == level)) {
      EXPECT_EQ("genkiv", line._name);
      ++nbr;
    }
  }
  return nbr;
}

int host_fnc(BidirComPoint *, int, void *) { return 0; }

// The real libgenkiv.so, loaded once for the whole program with its log
// folder in a folder of its own, then rerouted to host_log.
class Library {
public:
  static Library &use() {
    static Library lib;
    return lib;
  }

  kiv::pibase::EntryPointFnc _entry = nullptr;
  std::filesystem::path _data_home;
  int _reroute_ret = -99;

private:
  Library() {
    _data_home = _tmp.path();
    ::setenv("XDG_DATA_HOME", _data_home.c_str(), 1);
    auto ref = kiv::sys::FileRefFactory::from_utf8_path(KIV_GENKIV_MODULE);
    const int ret =
        kiv::sys::DynLibLoader::use_instance().use_dll_with_required_fnc(_lib_sptr, *ref, {"kiv_entry_point"});
    EXPECT_EQ(0, ret);
    if (ret == 0) {
      // Kept mapped to the end: the sanitiser then still sees the library's
      // process-long singletons.
      _keep_handle = ::dlopen(KIV_GENKIV_MODULE, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
      EXPECT_NE(nullptr, _keep_handle);
      _entry = reinterpret_cast<kiv::pibase::EntryPointFnc>(_lib_sptr->map_function("kiv_entry_point"));
      _reroute_ret = _entry(kiv::pibase::EntryPointCmd_ATTACH_ODBG, reinterpret_cast<void *>(&host_log));
    }
  }

  kiv::test::TempDir _tmp;
  kiv::sys::DynLibLoader::DynLibSPtr _lib_sptr;
  void *_keep_handle = nullptr;
};

// A factory made through the entry; destroyed through its point.
class FactoryPoint {
public:
  FactoryPoint() { _ret = Library::use()._entry(kiv::pibase::EntryPointCmd_CREATE_AUDIO_PI_FACTORY, &_point); }
  ~FactoryPoint() {
    if (_ret == 0) {
      _point._to_plug_fnc_ptr(&_point, kiv::smev::Component::CmdComp::DESTROY, nullptr);
    }
  }

  int instantiate(const char *id, BidirComPoint &plug_point) {
    PluginFactory::CmdFact::Instantiate rec{id, &plug_point, 0};
    return _point._to_plug_fnc_ptr(&_point, PluginFactory::CmdFact::INSTANTIATE, &rec);
  }

  std::vector<std::string> list_ids() {
    std::vector<std::uint8_t> bin;
    kiv::smev::Component::Cmd::Describe rec{nullptr, 0};
    EXPECT_EQ(0, kiv::gesk::ToolsMisc::read_distant_blob(bin, _point, false, kiv::smev::Component::Cmd::DESCRIBE,
                                                         &rec, rec.max_data_len, rec.data_ptr, 16, 0xA00000, false));
    kiv::gesk::DescProperties prop;
    kiv::gesk::DescPluginList list;
    kiv::gesk::DescMain desc;
    desc.add_desc_part(prop);
    desc.add_desc_part(list);
    EXPECT_EQ(0, desc.conv_from_bin(bin));
    std::vector<std::string> ids;
    for (int i = 0; i < list.get_nbr_plugins(); ++i) {
      EXPECT_EQ(PluginFactory::PluginType_DSP, list.get_plug_type(i));
      ids.push_back(list.get_plug_id(i));
    }
    return ids;
  }

  BidirComPoint _point{&host_fnc, nullptr, nullptr, nullptr};
  int _ret = -99;
};

TEST(Genkiv, TheLibraryExportsOnlyItsEntryPoint) {
  ASSERT_NE(nullptr, Library::use()._entry);
  const std::string cmd = std::string("nm -D --defined-only '") + KIV_GENKIV_MODULE + "'";
  FILE *pipe = ::popen(cmd.c_str(), "r");
  ASSERT_NE(nullptr, pipe);
  std::vector<std::string> names;
  char line[1024];
  while (std::fgets(line, sizeof(line), pipe) != nullptr) {
    std::string txt(line);
    while (!txt.empty() && (txt.back() == '\n' || txt.back() == '\r')) {
      txt.pop_back();
    }
    const auto pos = txt.rfind(' ');
    const std::string type = (pos != std::string::npos && pos >= 2) ? txt.substr(pos - 1, 1) : "";
    // Text and data symbols only: the version node is an absolute one.
    if (type == "T" || type == "D" || type == "B" || type == "W" || type == "R") {
      names.push_back(txt.substr(pos + 1));
    }
  }
  ASSERT_EQ(0, ::pclose(pipe));
  EXPECT_EQ(std::vector<std::string>{"kiv_entry_point"}, names);
}

TEST(Genkiv, LoadingOpensTheLocalLogAndCommandTwoReroutesEveryLine) {
  Library &lib = Library::use();
  ASSERT_NE(nullptr, lib._entry);
  EXPECT_TRUE(std::filesystem::exists(lib._data_home / "Dranvek" / "Kiv Tessor" / "logs" / "log-genkiv.txt"));
  EXPECT_EQ(0, lib._reroute_ret);

  FactoryPoint fact;
  ASSERT_EQ(0, fact._ret);
  EXPECT_NE(nullptr, fact._point._to_plug_fnc_ptr);
  EXPECT_NE(nullptr, fact._point._plug_data_ptr);
  EXPECT_GE(count_lines("create_factory(): Creating factory...", kiv::odbg::Debugger::Level_INFO), 1);
  EXPECT_GE(count_lines("create_factory(): Success.", kiv::odbg::Debugger::Level_INFO), 1);
}

TEST(Genkiv, UnknownCommandsAnswerMinusOneAndNameTheCommand) {
  Library &lib = Library::use();
  ASSERT_NE(nullptr, lib._entry);
  for (const int cmd : {0, 3, 77}) {
    SCOPED_TRACE(cmd);
    const std::string text = "kiv_entry_point(): Unknown or not implemented command " + std::to_string(cmd) + ".";
    const int before = count_lines(text);
    EXPECT_EQ(-1, lib._entry(cmd, nullptr));
    EXPECT_EQ(before + 1, count_lines(text, kiv::odbg::Debugger::Level_WARNING));
  }
}

TEST(Genkiv, CommandOneWithoutAPointFailsAndLogsIt) {
  Library &lib = Library::use();
  ASSERT_NE(nullptr, lib._entry);
  const int before = count_lines("create_factory(): Failure.");
  EXPECT_EQ(-2, lib._entry(kiv::pibase::EntryPointCmd_CREATE_AUDIO_PI_FACTORY, nullptr));
  EXPECT_EQ(before + 1, count_lines("create_factory(): Failure.", kiv::odbg::Debugger::Level_ERROR));
}

TEST(Genkiv, TwoFactoriesAreIndependentAndListTheTableInOrder) {
  FactoryPoint fact_a;
  FactoryPoint fact_b;
  ASSERT_EQ(0, fact_a._ret);
  ASSERT_EQ(0, fact_b._ret);
  EXPECT_NE(fact_a._point._plug_data_ptr, fact_b._point._plug_data_ptr);
  const std::vector<std::string> want = {"Dranvek#Genkiv.PEq.dsp",   "Dranvek#Genkiv.Swirlo.dsp",
                                         "Dranvek#Genkiv.Squell.dsp", "Dranvek#Genkiv.Limit.dsp",
                                         "Dranvek#Genkiv.Filter.dsp", "Dranvek#Genkiv.Vocod.dsp",
                                         "Dranvek#Genkiv.Gain.dsp",   "Dranvek#Genkiv.MixSt.dsp",
                                         "Dranvek#Genkiv.Tikkon.dsp"};
  EXPECT_EQ(want, fact_a.list_ids());

  // A processor made by one factory outlives the other.
  BidirComPoint plug{&host_fnc, nullptr, nullptr, nullptr};
  ASSERT_EQ(0, fact_a.instantiate("Dranvek#Genkiv.Gain.dsp", plug));
  ASSERT_EQ(0, fact_b._point._to_plug_fnc_ptr(&fact_b._point, kiv::smev::Component::CmdComp::DESTROY, nullptr));
  fact_b._ret = -1;
  EXPECT_EQ(0, plug._to_plug_fnc_ptr(&plug, PluginDsp::CmdPlug::ACTIVATE, nullptr));
  EXPECT_EQ(0, plug._to_plug_fnc_ptr(&plug, kiv::smev::Component::CmdComp::DESTROY, nullptr));
  EXPECT_EQ(want, fact_a.list_ids());
}

TEST(Genkiv, IdentifiersMatchByteForByte) {
  FactoryPoint fact;
  ASSERT_EQ(0, fact._ret);
  for (const char *id : {"Dranvek#Genkiv.gain.dsp", "Dranvek#Genkiv.Mixst.dsp", "Dranvek#Genkiv.Gain.ds", "Dranvek#Genkiv.Gain.dsp ", ""}) {
    SCOPED_TRACE(id);
    BidirComPoint plug{&host_fnc, nullptr, nullptr, nullptr};
    EXPECT_EQ(kiv::smev::Err_INVALID_ID, fact.instantiate(id, plug));
    EXPECT_EQ(nullptr, plug._plug_data_ptr);
  }
}

// The gain as the engine drives it: negotiated, configured, run with an
// event, its state saved and loaded into a fresh instance.
TEST(Genkiv, TheGainMadeThroughTheTableProcessesAndKeepsItsState) {
  FactoryPoint fact;
  ASSERT_EQ(0, fact._ret);
  BidirComPoint plug{&host_fnc, nullptr, nullptr, nullptr};
  ASSERT_EQ(0, fact.instantiate("Dranvek#Genkiv.Gain.dsp", plug));
  auto send = [&plug](int cmd, void *arg) { return plug._to_plug_fnc_ptr(&plug, cmd, arg); };

  int chn_in[1] = {2};
  int chn_out[1] = {2};
  PluginDsp::CmdPlug::NegotiatePinConf nego{};
  nego.conf.audio.port[0] = {1, 1, chn_in};
  nego.conf.audio.port[1] = {1, 1, chn_out};
  ASSERT_EQ(0, send(PluginDsp::CmdPlug::NEGOTIATE_PIN_CONF, &nego));
  ASSERT_EQ(PluginDsp::PinConfNego_ACCEPTED, nego.result);
  PluginDsp::CmdPlug::SetPinConf set_conf{};
  set_conf.conf.audio.port[0] = {1, 1, chn_in};
  set_conf.conf.audio.port[1] = {1, 1, chn_out};
  ASSERT_EQ(0, send(PluginDsp::CmdPlug::SET_PIN_CONF, &set_conf));
  PluginDsp::CmdPlug::SetSampleFreq fs{48000};
  ASSERT_EQ(0, send(PluginDsp::CmdPlug::SET_SAMPLE_FREQ, &fs));
  ASSERT_EQ(0, send(PluginDsp::CmdPlug::ACTIVATE, nullptr));

  // Half the gain, in natural units, as an immediate event at sample 0.
  PluginDsp::CmdPlug::ConvParamNorm to_norm{0.5, -1, {0, 0, 0}};
  ASSERT_EQ(0, send(PluginDsp::CmdPlug::CONV_PARAM_NAT_TO_NORM, &to_norm));
  PluginDsp::Event evt{};
  evt.evt_type = PluginDsp::EventType_PARAM;
  evt.timestamp = 0;
  evt.data.param.loc = {0, 0, 0};
  evt.data.param.val_start = to_norm.norm_val;
  evt.data.param.val_end = to_norm.norm_val;
  const PluginDsp::Event *evt_ptr = &evt;

  constexpr int NBR_SPL = 512;
  std::vector<float> in_l(NBR_SPL, 0.25f), in_r(NBR_SPL, -0.5f), out_l(NBR_SPL), out_r(NBR_SPL);
  float *in_ptr[2] = {in_l.data(), in_r.data()};
  float *out_ptr[2] = {out_l.data(), out_r.data()};
  for (int blk = 0; blk < 4; ++blk) {
    PluginDsp::PinData pin_in{in_ptr, PluginDsp::BufferActivity_NORMAL};
    PluginDsp::PinData pin_out{out_ptr, PluginDsp::BufferActivity_NORMAL};
    PluginDsp::CmdPlug::Process proc{};
    proc.info.port[0].pin_ptr = &pin_in;
    proc.info.port[1].pin_ptr = &pin_out;
    proc.info.evt_list.evt_ptr_arr = &evt_ptr;
    proc.info.evt_list.nbr_evt = (blk == 0) ? 1 : 0;
    proc.nbr_spl = NBR_SPL;
    ASSERT_EQ(0, send(PluginDsp::CmdPlug::PROCESS, &proc));
  }
  EXPECT_NEAR(0.125f, out_l[NBR_SPL - 1], 1e-5);
  EXPECT_NEAR(-0.25f, out_r[NBR_SPL - 1], 1e-5);

  double val = -7.0;
  PluginDsp::CmdPlug::GetParamVal get_other{{kiv::smev::ParamScope_AUDIO_IN, 0, 0}, val};
  EXPECT_EQ(kiv::smev::Err_OUT_OF_RANGE, send(PluginDsp::CmdPlug::GET_PARAM_VAL, &get_other));
  EXPECT_EQ(-7.0, get_other.val);

  std::vector<std::uint8_t> chunk(4096);
  kiv::smev::Plugin::CmdPlug::SaveState save{chunk.data(), nullptr, std::int64_t(chunk.size())};
  ASSERT_EQ(0, send(kiv::smev::Plugin::CmdPlug::SAVE_STATE, &save));
  ASSERT_NE(nullptr, save.head_ptr);

  BidirComPoint plug2{&host_fnc, nullptr, nullptr, nullptr};
  ASSERT_EQ(0, fact.instantiate("Dranvek#Genkiv.Gain.dsp", plug2));
  kiv::smev::Plugin::CmdPlug::LoadState load{save.head_ptr};
  ASSERT_EQ(0, plug2._to_plug_fnc_ptr(&plug2, kiv::smev::Plugin::CmdPlug::LOAD_STATE, &load));
  PluginDsp::CmdPlug::GetParamVal get{{0, 0, 0}, val};
  ASSERT_EQ(0, plug2._to_plug_fnc_ptr(&plug2, PluginDsp::CmdPlug::GET_PARAM_VAL, &get));
  EXPECT_NEAR(to_norm.norm_val, get.val, 1e-9);

  EXPECT_EQ(0, plug2._to_plug_fnc_ptr(&plug2, kiv::smev::Component::CmdComp::DESTROY, nullptr));
  EXPECT_EQ(0, send(kiv::smev::Component::CmdComp::DESTROY, nullptr));
}

} // namespace
