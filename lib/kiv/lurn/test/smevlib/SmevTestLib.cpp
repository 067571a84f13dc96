// A Smev plug-in library for the engine's hosting tests, built as several
// shared objects from this one source (see the library's CMake lines):
//   (default)               a factory serving the gain DSP with a scripted
//                           view, and a scripted DSP with a scripted view
//   KIV_SMEV_TEST_NO_FACTORY       answers the factory request with -1
//   KIV_SMEV_TEST_NO_FNC           answers it with 0 and fills nothing
//   KIV_SMEV_TEST_WRAPPER          describes its factory as "is_wrapper"
//   KIV_SMEV_TEST_NO_ENTRY         exports no kiv_entry_point at all
//   KIV_SMEV_TEST_CRC_A, _CRC_B    describe their factory with a CRC (two values)
//   KIV_SMEV_TEST_DUP_ID           lists the gain DSP twice in its description
//   KIV_SMEV_TEST_ABORT_INST       aborts the process when asked for the gain DSP
// The test program compiles this file too, without KIV_SMEV_TEST_LIB: then
// it is empty.
#if defined(KIV_SMEV_TEST_LIB)

#include "SmevTestProbe.h"

#include "kiv/gesk/DescFactCrc.h"
#include "kiv/gesk/DescMain.h"
#include "kiv/gesk/HelperCallbackFactory.h"
#include "kiv/gesk/SimpleFactoryBase.h"
#include "kiv/odbg/LogMgr.h"
#include "kiv/pibase/BidirComPoint.h"
#include "kiv/pibase/EntryPointCmd.h"
#include "kiv/pibase/Err.h"
#include "kiv/smev/Component.h"
#include "kiv/smev/Err.h"
#include "kiv/smev/Plugin.h"
#include "kiv/smev/PluginDsp.h"
#include "kiv/smev/PluginFactory.h"
#include "kiv/smev/PluginViewCtrl.h"
#include "kiv/tessor/genlib/gain/GainPiDsp.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#define KIV_SMEV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using kiv::lurn::test::SmevTestProbe;
using kiv::pibase::BidirComPoint;
using kiv::smev::Component;
using kiv::smev::Plugin;
using kiv::smev::PluginDsp;
using kiv::smev::PluginViewCtrl;

SmevTestProbe g_probe{};

void note_cmd(int cmd) {
  if (g_probe.nbr_cmd < SmevTestProbe::MAX_CMD) {
    g_probe.cmd_arr[g_probe.nbr_cmd] = cmd;
  }
  ++g_probe.nbr_cmd;
}

int scripted_answer(int cmd) {
  for (int i = 0; i < g_probe.nbr_answer; ++i) {
    if (g_probe.answer_arr[i].cmd == cmd) {
      return g_probe.answer_arr[i].ret;
    }
  }
  return 0;
}

void copy_txt(char *dst, int max_len) {
  const int len = int(std::strlen(g_probe.txt));
  const int n = (len < max_len) ? len : max_len;
  std::memcpy(dst, g_probe.txt, std::size_t(n));
  dst[n] = '\0';
}

// Lays the state out in the chunk as the script says.
int save_state(Plugin::CmdPlug::SaveState &rec) {
  using StateNode = Plugin::StateNode;
  g_probe.state_max_size_seen = rec.max_size;
  if (g_probe.state_layout == 4) {
    return 0; // no node
  }
  if (rec.max_size < 256) {
    rec.max_size = 256;
    return kiv::smev::Err_NO_ROOM;
  }
  auto *base = static_cast<std::uint8_t *>(rec.chunk_ptr);
  auto *node = reinterpret_cast<StateNode *>(base);
  std::memcpy(base + 64, "key", 3);
  std::memcpy(base + 80, "data", 4);
  *node = StateNode{3, 4, base + 64, base + 80, nullptr, 0};
  switch (g_probe.state_layout) {
  case 1: // the node ends one byte past the chunk
    node = reinterpret_cast<StateNode *>(base + rec.max_size - std::int64_t(sizeof(StateNode)) + 1);
    break;
  case 2: // empty key
    node->key_size = 0;
    break;
  case 3: // no data
    node->data_size = 0;
    node->data_ptr = nullptr;
    break;
  case 5: // a loop
    node->next_ptr = node;
    break;
  default:
    break;
  }
  rec.head_ptr = node;
  return 0;
}

int scripted_common(BidirComPoint *com, int cmd, void *arg) {
  note_cmd(cmd);
  if (cmd == Component::CmdComp::DESTROY) {
    ++g_probe.nbr_plugin_destroyed;
    com->_to_plug_fnc_ptr = nullptr;
    com->_plug_data_ptr = nullptr;
    return 0;
  }
  const int ret = scripted_answer(cmd);
  if (ret != 0) {
    return ret;
  }
  switch (cmd) {
  case Plugin::CmdPlug::SAVE_STATE:
    return save_state(*static_cast<Plugin::CmdPlug::SaveState *>(arg));
  case PluginDsp::CmdPlug::GET_PROCESS_LATENCY:
    static_cast<PluginDsp::CmdPlug::GetProcessLatency *>(arg)->nbr_spl = g_probe.latency;
    return 0;
  case PluginDsp::CmdPlug::GET_TAIL_SIZE:
    static_cast<PluginDsp::CmdPlug::GetTailSize *>(arg)->nbr_spl = g_probe.tail;
    return 0;
  case PluginDsp::CmdPlug::NEGOTIATE_PIN_CONF: {
    auto &rec = *static_cast<PluginDsp::CmdPlug::NegotiatePinConf *>(arg);
    rec.result = g_probe.nego_result;
    static int chn_arr[2][1];
    for (int dir = 0; dir < 2; ++dir) {
      chn_arr[dir][0] = g_probe.nego_nbr_chn;
      rec.conf.audio.port[dir].nbr_pins = 1;
      rec.conf.audio.port[dir].max_nbr_pins = 1;
      rec.conf.audio.port[dir].chn_per_pin = chn_arr[dir];
    }
    rec.conf.nbr_data_pins_in = 3;
    rec.conf.nbr_data_pins_out = 4;
    return 0;
  }
  case PluginDsp::CmdPlug::GET_AUDIO_PIN_NAME: {
    auto &rec = *static_cast<PluginDsp::CmdPlug::GetAudioPinName *>(arg);
    copy_txt(rec.name_0, rec.max_name_len);
    rec.state = 1;
    return 0;
  }
  case PluginDsp::CmdPlug::CONV_PARAM_TO_STR: {
    auto &rec = *static_cast<PluginDsp::CmdPlug::ConvParamToStr *>(arg);
    g_probe.txt_max_len_seen = rec.max_txt_len;
    copy_txt(rec.txt_0, rec.max_txt_len);
    return 0;
  }
  case Component::Cmd::DESCRIBE: {
    auto &rec = *static_cast<Component::Cmd::Describe *>(arg);
    if (g_probe.desc_len_flag != 0) {
      rec.max_data_len = g_probe.desc_len;
    } else if (rec.max_data_len >= 2) {
      rec.data_ptr[0] = 'o';
      rec.data_ptr[1] = 'k';
      rec.max_data_len = 2;
    }
    return 0;
  }
  case PluginViewCtrl::CmdPlug::GET_GUI_SIZE: {
    auto &rec = *static_cast<PluginViewCtrl::CmdPlug::GetGuiSize *>(arg);
    rec.width = g_probe.gui_width;
    rec.height = g_probe.gui_height;
    return 0;
  }
  case PluginViewCtrl::CmdPlug::NEGOTIATE_GUI_SIZE: {
    auto &rec = *static_cast<PluginViewCtrl::CmdPlug::NegotiateGuiSize *>(arg);
    rec.width = g_probe.gui_width;
    rec.height = g_probe.gui_height;
    return 0;
  }
  default:
    return 0;
  }
}

void make_scripted(BidirComPoint &bdcp, kiv::gesk::SimpleFactoryBase & /*factory*/, const char * /*id_0*/) {
  bdcp._to_plug_fnc_ptr = &scripted_common;
  bdcp._plug_data_ptr = &g_probe;
}

// Counts the gain processors it destroys.
class CountedGain : public kiv::tessor::genlib::gain::GainPiDsp {
public:
  using GainPiDsp::GainPiDsp;
  ~CountedGain() override { ++g_probe.nbr_plugin_destroyed; }
};

void make_gain(BidirComPoint &bdcp, kiv::gesk::SimpleFactoryBase &factory, const char *id_0) {
  new CountedGain(bdcp, factory, id_0);
}

const kiv::gesk::SimpleComboEntry g_table[] = {
    {{&make_gain, "Kiv#TestGain"}, {&make_scripted, "Kiv#TestGainView"}},
    {{&make_scripted, "Kiv#TestScripted"}, {&make_scripted, "Kiv#TestScriptedView"}},
    {{nullptr, nullptr}, {nullptr, nullptr}},
};

// In front of the framework's factory function: notes the flags of each
// INSTANTIATE, which the framework does not pass on.
[[maybe_unused]] int factory_front(BidirComPoint *com, int cmd, void *arg) {
  if (cmd == kiv::smev::PluginFactory::CmdFact::INSTANTIATE && arg != nullptr) {
    g_probe.last_inst_flags = static_cast<kiv::smev::PluginFactory::CmdFact::Instantiate *>(arg)->flags;
  }
  return kiv::gesk::HelperCallbackFactory::callback_from_host(com, cmd, arg);
}

#if defined(KIV_SMEV_TEST_DUP_ID)
// A plug-in list part that names the gain DSP twice, which the framework's
// own list refuses to hold.
class DupPluginList : public kiv::gesk::DescInterface {
protected:
  std::uint32_t do_atom() const override { return make_atom("pils"); }
  void do_write(kiv::util::BinaryStreamOutputBase &out) const override {
    const char *const id_arr[] = {"Kiv#TestGain", "Kiv#TestGainView", "Kiv#TestGain"};
    const std::int32_t type_arr[] = {0, 1, 0};
    out.write(std::uint32_t(3));
    for (int i = 0; i < 3; ++i) {
      out.write(std::string(id_arr[i]));
      out.write(type_arr[i]);
      out.write(std::uint32_t(0));
    }
  }
  int do_read(kiv::util::BinaryStreamInput & /*in*/) override { return -1; }
};
#endif

class TestFactory : public kiv::gesk::SimpleFactoryBase {
public:
  explicit TestFactory(BidirComPoint &bdcp) : SimpleFactoryBase(bdcp, g_table) {
    ++g_probe.nbr_factory_created;
#if defined(KIV_SMEV_TEST_WRAPPER)
    _desc_properties.set_property("is_wrapper", "1");
#endif
#if defined(KIV_SMEV_TEST_CRC_A)
    _crc_part.set_crc(0xA11CEu);
    _description.add_desc_part(_crc_part);
#endif
#if defined(KIV_SMEV_TEST_CRC_B)
    _crc_part.set_crc(0xB0B0u);
    _description.add_desc_part(_crc_part);
#endif
  }

protected:
  int do_plug_destroy() override {
    ++g_probe.nbr_factory_destroyed;
    note_cmd(SmevTestProbe::FACTORY_DESTROY);
    _bdcp._to_plug_fnc_ptr = nullptr;
    _bdcp._plug_data_ptr = nullptr;
    delete this;
    return 0;
  }

  int do_plug_instantiate(const char *unique_id_0, BidirComPoint &bdcp) override {
    ++g_probe.nbr_instantiate;
#if defined(KIV_SMEV_TEST_ABORT_INST)
    if (unique_id_0 != nullptr && std::strcmp(unique_id_0, "Kiv#TestGain") == 0) {
      std::abort();
    }
#endif
    if (g_probe.inst_ret != 0 || g_probe.inst_fill < 0) {
      if (g_probe.inst_fill > 0) {
        make_scripted(bdcp, *this, unique_id_0);
      }
      return g_probe.inst_ret;
    }
    return SimpleFactoryBase::do_plug_instantiate(unique_id_0, bdcp);
  }

  int do_plug_refresh(const char *blacklist_0, RefreshType refresh_type) override {
    ++g_probe.nbr_refresh;
    std::strncpy(g_probe.refresh_blacklist, blacklist_0 == nullptr ? "" : blacklist_0,
                 sizeof(g_probe.refresh_blacklist) - 1);
    return SimpleFactoryBase::do_plug_refresh(blacklist_0, refresh_type);
  }

#if defined(KIV_SMEV_TEST_DUP_ID)
  int do_plug_describe(unsigned char *data, int &len) override {
    DupPluginList dup_list;
    kiv::gesk::DescMain desc;
    desc.add_desc_part(_desc_properties);
    desc.add_desc_part(dup_list);
    return desc.conv_to_bin(data, len);
  }
#endif

  int do_plug_find_closest_unique_id(const char *unique_id_0, char *txt_0, int &len) override {
    if (g_probe.closest_txt[0] == '\0') {
      return SimpleFactoryBase::do_plug_find_closest_unique_id(unique_id_0, txt_0, len);
    }
    if (g_probe.nbr_ask < SmevTestProbe::MAX_ASK) {
      g_probe.ask_arr[g_probe.nbr_ask] = len;
    }
    ++g_probe.nbr_ask;
    if (len < g_probe.closest_min_len) {
      return kiv::smev::Err_NO_ROOM;
    }
    std::strncpy(txt_0, g_probe.closest_txt, std::size_t(len));
    return 0;
  }

#if defined(KIV_SMEV_TEST_CRC_A) || defined(KIV_SMEV_TEST_CRC_B)
  kiv::gesk::DescFactCrc _crc_part;
#endif
};

} // namespace

KIV_SMEV_EXPORT SmevTestProbe *kiv_test_probe() { return &g_probe; }

#if !defined(KIV_SMEV_TEST_NO_ENTRY)
KIV_SMEV_EXPORT int kiv_entry_point(int cmd, void *data_ptr) {
  switch (cmd) {
  case kiv::pibase::EntryPointCmd_ATTACH_ODBG:
    kiv::odbg::LogMgr::create_as_plugin("smev_test_lib", reinterpret_cast<kiv::odbg::LogMgr::PluginCallback>(data_ptr));
    return 0;
  case kiv::pibase::EntryPointCmd_CREATE_AUDIO_PI_FACTORY: {
#if defined(KIV_SMEV_TEST_NO_FACTORY)
    (void)data_ptr;
    return kiv::pibase::Err_NOT_IMPLEMENTED;
#elif defined(KIV_SMEV_TEST_NO_FNC)
    (void)data_ptr;
    return 0;
#else
    if (data_ptr == nullptr) {
      return kiv::pibase::Err_GENERIC_FAILURE;
    }
    auto &bdcp = *static_cast<BidirComPoint *>(data_ptr);
    new TestFactory(bdcp);
    bdcp._to_plug_fnc_ptr = &factory_front;
    return 0;
#endif
  }
  default:
    return kiv::pibase::Err_NOT_IMPLEMENTED;
  }
}
#endif

#endif
