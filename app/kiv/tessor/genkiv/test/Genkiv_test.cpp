#include "kiv/gesk/DescMain.h"
#include "kiv/gesk/DescParamList.h"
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
using Event = kiv::smev::PluginDsp::Event;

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

const char *const ALL_IDS[] = {"Dranvek#Genkiv.PEq.dsp",    "Dranvek#Genkiv.Swirlo.dsp", "Dranvek#Genkiv.Squell.dsp",
                               "Dranvek#Genkiv.Limit.dsp",  "Dranvek#Genkiv.Filter.dsp", "Dranvek#Genkiv.Vocod.dsp",
                               "Dranvek#Genkiv.Gain.dsp",   "Dranvek#Genkiv.MixSt.dsp",  "Dranvek#Genkiv.Tikkon.dsp"};

// A processor of the real library, driven as the engine drives one.
class Proc {
public:
  Proc(FactoryPoint &fact, const char *id) { _ret = fact.instantiate(id, _point); }
  ~Proc() {
    if (_ret == 0) {
      send(kiv::smev::Component::CmdComp::DESTROY, nullptr);
    }
  }
  int send(int cmd, void *arg) { return _point._to_plug_fnc_ptr(&_point, cmd, arg); }

  // The global parameters of the description.
  std::vector<kiv::gesk::DescParam> read_params() {
    std::vector<std::uint8_t> bin;
    kiv::smev::Component::Cmd::Describe rec{nullptr, 0};
    EXPECT_EQ(0, kiv::gesk::ToolsMisc::read_distant_blob(bin, _point, false, kiv::smev::Component::Cmd::DESCRIBE,
                                                         &rec, rec.max_data_len, rec.data_ptr, 16, 0xA00000, false));
    kiv::gesk::DescMain desc;
    kiv::gesk::DescParamList params;
    desc.add_desc_part(params);
    EXPECT_EQ(0, desc.conv_from_bin(bin));
    std::vector<kiv::gesk::DescParam> list;
    for (int i = 0; i < params.get_nbr_param(kiv::smev::ParamScope_GLOBAL); ++i) {
      list.push_back(params.use_param(kiv::smev::ParamScope_GLOBAL, i));
    }
    return list;
  }

  BidirComPoint _point{&host_fnc, nullptr, nullptr, nullptr};
  int _ret = -99;
};

Event make_param(int index, double val) {
  Event evt{};
  evt.evt_type = PluginDsp::EventType_PARAM;
  evt.data.param.loc = {0, 0, index};
  evt.data.param.val_start = val;
  evt.data.param.val_end = val;
  return evt;
}

TEST(GenkivEndToEnd, EveryProcessorRunsAndItsStateComesBack) {
  FactoryPoint fact;
  ASSERT_EQ(0, fact._ret);
  ASSERT_EQ(std::vector<std::string>(std::begin(ALL_IDS), std::end(ALL_IDS)), fact.list_ids());
  for (const char *id : ALL_IDS) {
    SCOPED_TRACE(id);
    Proc proc(fact, id);
    ASSERT_EQ(0, proc._ret);
    const std::vector<kiv::gesk::DescParam> param_list = proc.read_params();

    // The processor's own layout, taken as it is.
    std::vector<int> chn_in(8, 0);
    std::vector<int> chn_out(8, 0);
    PluginDsp::CmdPlug::GetPinConf get_conf{};
    get_conf.conf.audio.port[0] = {8, 0, chn_in.data()};
    get_conf.conf.audio.port[1] = {8, 0, chn_out.data()};
    ASSERT_EQ(0, proc.send(PluginDsp::CmdPlug::GET_PIN_CONF, &get_conf));
    PluginDsp::CmdPlug::SetPinConf set_conf{};
    set_conf.conf = get_conf.conf;
    ASSERT_EQ(0, proc.send(PluginDsp::CmdPlug::SET_PIN_CONF, &set_conf));
    PluginDsp::CmdPlug::SetProcessBlockLen blk_len{1, 512};
    proc.send(PluginDsp::CmdPlug::SET_PROCESS_BLOCK_LEN, &blk_len);
    PluginDsp::CmdPlug::SetSampleFreq fs{48000};
    ASSERT_EQ(0, proc.send(PluginDsp::CmdPlug::SET_SAMPLE_FREQ, &fs));
    ASSERT_EQ(0, proc.send(PluginDsp::CmdPlug::ACTIVATE, nullptr));

    // Buffers for every pin of the layout.
    const auto &in_port = get_conf.conf.audio.port[0];
    const auto &out_port = get_conf.conf.audio.port[1];
    std::vector<std::vector<float>> storage;
    std::vector<std::vector<float *>> in_ptr(std::size_t(in_port.nbr_pins));
    std::vector<std::vector<float *>> out_ptr(std::size_t(out_port.nbr_pins));
    std::vector<PluginDsp::PinData> pin_in;
    std::vector<PluginDsp::PinData> pin_out;
    storage.reserve(64);
    std::uint32_t x = 7;
    for (int p = 0; p < in_port.nbr_pins; ++p) {
      for (int c = 0; c < in_port.chn_per_pin[p]; ++c) {
        storage.emplace_back(512);
        for (float &v : storage.back()) {
          x = x * 1664525u + 1013904223u;
          v = 0.5f * float(double(x >> 8) / double(1 << 23) - 1.0);
        }
        in_ptr[std::size_t(p)].push_back(storage.back().data());
      }
      pin_in.push_back({in_ptr[std::size_t(p)].data(), PluginDsp::BufferActivity_NORMAL});
    }
    for (int p = 0; p < out_port.nbr_pins; ++p) {
      for (int c = 0; c < out_port.chn_per_pin[p]; ++c) {
        storage.emplace_back(512, 0.0f);
        out_ptr[std::size_t(p)].push_back(storage.back().data());
      }
      pin_out.push_back({out_ptr[std::size_t(p)].data(), PluginDsp::BufferActivity_NORMAL});
    }

    // A value a third into each input parameter's range.
    std::vector<Event> evt_list;
    std::vector<double> want;
    for (std::size_t i = 0; i < param_list.size(); ++i) {
      const kiv::gesk::DescParam &desc = param_list[i];
      const bool norm_flag = (desc.get_public_range() == PluginDsp::ParamPublicVal_NORMALISED);
      const double val = norm_flag ? 0.3 : desc.get_range_min() + 0.3 * (desc.get_range_max() - desc.get_range_min());
      want.push_back(desc.get_dir() == PluginDsp::ParamDir_OUT ? std::nan("") : val);
      if (desc.get_dir() != PluginDsp::ParamDir_OUT) {
        evt_list.push_back(make_param(int(i), val));
      }
    }
    Event tempo{};
    tempo.evt_type = PluginDsp::EventType_TEMPO;
    tempo.data.tempo.tempo = 120;
    Event play{};
    play.evt_type = PluginDsp::EventType_PLAYBACK_CHANGE;
    play.data.playback_change.running_flag = 1;
    evt_list.push_back(tempo);
    evt_list.push_back(play);
    std::vector<const Event *> evt_ptr;
    for (const Event &evt : evt_list) {
      evt_ptr.push_back(&evt);
    }
    for (int blk = 0; blk < 4; ++blk) {
      PluginDsp::CmdPlug::Process rec{};
      rec.info.port[0].pin_ptr = pin_in.empty() ? nullptr : pin_in.data();
      rec.info.port[1].pin_ptr = pin_out.data();
      rec.info.evt_list.evt_ptr_arr = evt_ptr.data();
      rec.info.evt_list.nbr_evt = (blk == 0) ? int(evt_ptr.size()) : 0;
      rec.nbr_spl = 512;
      ASSERT_EQ(0, proc.send(PluginDsp::CmdPlug::PROCESS, &rec));
      for (const auto &buf : storage) {
        for (const float v : buf) {
          ASSERT_TRUE(std::isfinite(v));
        }
      }
    }

    std::vector<std::uint8_t> chunk(1 << 16);
    kiv::smev::Plugin::CmdPlug::SaveState save{chunk.data(), nullptr, std::int64_t(chunk.size())};
    ASSERT_EQ(0, proc.send(kiv::smev::Plugin::CmdPlug::SAVE_STATE, &save));
    Proc fresh(fact, id);
    ASSERT_EQ(0, fresh._ret);
    kiv::smev::Plugin::CmdPlug::LoadState load{save.head_ptr};
    ASSERT_EQ(0, fresh.send(kiv::smev::Plugin::CmdPlug::LOAD_STATE, &load));
    for (std::size_t i = 0; i < want.size(); ++i) {
      if (std::isnan(want[i])) {
        continue;
      }
      double val = -1e9;
      PluginDsp::CmdPlug::GetParamVal get{{0, 0, int(i)}, val};
      ASSERT_EQ(0, fresh.send(PluginDsp::CmdPlug::GET_PARAM_VAL, &get)) << i;
      EXPECT_NEAR(want[i], get.val, 1e-9) << i;
    }
  }
}

} // namespace
