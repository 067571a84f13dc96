#include "kiv/gesk/DescMain.h"
#include "kiv/gesk/DescParamList.h"
#include "kiv/gesk/DescPinConfList.h"
#include "kiv/gesk/DescProperties.h"
#include "kiv/gesk/DescUniqueId.h"
#include "kiv/gesk/SimpleFactoryBase.h"
#include "kiv/gesk/SimplePluginDspBase.h"
#include "kiv/smev/Component.h"
#include "kiv/smev/Err.h"
#include "kiv/smev/Plugin.h"
#include "kiv/smev/PluginDsp.h"

#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using kiv::pibase::BidirComPoint;
using kiv::smev::Plugin;
using kiv::smev::PluginDsp;

// A processor offering nothing but its pin layout and its processing.
class MinimalProc : public kiv::gesk::SimplePluginDspBase {
public:
  MinimalProc(BidirComPoint &bdcp, kiv::gesk::SimpleFactoryBase &factory, int clear_ret)
      : SimplePluginDspBase(bdcp, factory, "Test#Minimal"), _clear_ret(clear_ret) {
    _desc_properties.set_property("name", "Minimal");
    _desc_pin_conf_list.add_conf(2, 2, 0, 0, "Stereo");
  }

  int _clear_ret;
  bool _use_base_clear = true;

protected:
  int do_plug_get_pin_conf(AudioConf & /*conf*/, int &nbr_data_pins_in, int &nbr_data_pins_out) override {
    nbr_data_pins_in = 0;
    nbr_data_pins_out = 0;
    return 0;
  }
  int do_plug_process(ProcessInfo & /*info*/, long /*nbr_spl*/) override { return 0; }
  int do_plug_clear_buffers() override {
    return _use_base_clear ? SimplePluginDspBase::do_plug_clear_buffers() : _clear_ret;
  }
};

// The host: remembers the last command it got and answers _host_ret.
struct TestHost {
  BidirComPoint _factory_point{};
  BidirComPoint _point{};
  int _host_ret = 0;
  int _last_cmd = 0;

  static int to_host(BidirComPoint *com_ptr, int cmd, void * /*arg*/) {
    auto *host = static_cast<TestHost *>(com_ptr->_host_data_ptr);
    host->_last_cmd = cmd;
    return host->_host_ret;
  }

  TestHost() {
    _factory_point._to_host_fnc_ptr = &to_host;
    _factory_point._host_data_ptr = this;
    _point._to_host_fnc_ptr = &to_host;
    _point._host_data_ptr = this;
  }

  int send(int cmd, void *arg) { return _point._to_plug_fnc_ptr(&_point, cmd, arg); }
};

TEST(SimplePluginDspBase, AnswersNotImplementedToWhatItDoesNotOffer) {
  TestHost host;
  kiv::gesk::SimpleFactoryBase factory(host._factory_point, nullptr);
  auto *proc = new MinimalProc(host._point, factory, 0);
  ASSERT_EQ(static_cast<kiv::gesk::PluginDspInterface *>(proc), host._point._plug_data_ptr);

  Plugin::CmdPlug::SaveState save{nullptr, nullptr, 1234};
  Plugin::CmdPlug::LoadState load{nullptr};
  PluginDsp::CmdPlug::SetProcessBlockLen block_len{64, 64};
  PluginDsp::CmdPlug::SetSampleFreq freq{48000};
  PluginDsp::CmdPlug::SetAudioOutputLatency latency{10};
  PluginDsp::CmdPlug::SetProcessMode mode{PluginDsp::ProcessMode_OFF_LINE};
  int chn[1] = {2};
  PluginDsp::CmdPlug::SetPinConf set_conf{{{{{1, 1, chn}, {1, 1, chn}}}, 0, 0}};
  PluginDsp::CmdPlug::SetAudioQuality quality{1};
  PluginDsp::CmdPlug::GetParamVal get_val{{0, 0, 0}, 42};
  PluginDsp::CmdPlug::ConvParamNorm norm{1, 2, {0, 0, 0}};
  char txt[16] = "keep";
  PluginDsp::CmdPlug::ConvParamToStr to_str{{0, 0, 0}, 0.5, txt, 15};
  PluginDsp::CmdPlug::ConvParamFromStr from_str{{0, 0, 0}, 0, "1"};
  struct Case {
    int cmd;
    void *arg;
  };
  const Case case_arr[] = {
      {Plugin::CmdPlug::INIT, nullptr},
      {Plugin::CmdPlug::RESTORE, nullptr},
      {Plugin::CmdPlug::SAVE_STATE, &save},
      {Plugin::CmdPlug::LOAD_STATE, &load},
      {PluginDsp::CmdPlug::DEACTIVATE, nullptr},
      {PluginDsp::CmdPlug::SET_PROCESS_BLOCK_LEN, &block_len},
      {PluginDsp::CmdPlug::SET_SAMPLE_FREQ, &freq},
      {PluginDsp::CmdPlug::SET_AUDIO_OUTPUT_LATENCY, &latency},
      {PluginDsp::CmdPlug::SET_PROCESS_MODE, &mode},
      {PluginDsp::CmdPlug::SET_PIN_CONF, &set_conf},
      {PluginDsp::CmdPlug::SET_AUDIO_QUALITY, &quality},
      {PluginDsp::CmdPlug::GET_PARAM_VAL, &get_val},
      {PluginDsp::CmdPlug::CONV_PARAM_NAT_TO_NORM, &norm},
      {PluginDsp::CmdPlug::CONV_PARAM_NORM_TO_NAT, &norm},
      {PluginDsp::CmdPlug::CONV_PARAM_TO_STR, &to_str},
      {PluginDsp::CmdPlug::CONV_PARAM_FROM_STR, &from_str},
      {PluginDsp::CmdPlug::CLEAR_BUFFERS, nullptr},
      {PluginDsp::CmdPlug::ACTIVATE, nullptr},
  };
  for (const Case &c : case_arr) {
    EXPECT_EQ(-1, host.send(c.cmd, c.arg)) << std::hex << c.cmd;
  }
  EXPECT_EQ(1234, save.max_size);
  EXPECT_EQ(nullptr, save.head_ptr);
  EXPECT_EQ(42, get_val.val);
  EXPECT_STREQ("keep", txt);

  // ACTIVATE answers what clearing the buffers answers.
  proc->_use_base_clear = false;
  EXPECT_EQ(0, host.send(PluginDsp::CmdPlug::ACTIVATE, nullptr));
  proc->_clear_ret = kiv::smev::Err_STATE_ERROR;
  EXPECT_EQ(kiv::smev::Err_STATE_ERROR, host.send(PluginDsp::CmdPlug::ACTIVATE, nullptr));

  EXPECT_EQ(0, host.send(kiv::smev::Component::CmdComp::DESTROY, nullptr));
}

TEST(SimplePluginDspBase, DescribesItselfWithItsFourParts) {
  TestHost host;
  kiv::gesk::SimpleFactoryBase factory(host._factory_point, nullptr);
  new MinimalProc(host._point, factory, 0);

  std::vector<unsigned char> buf(4096, 0xAB);
  kiv::smev::Component::Cmd::Describe rec{buf.data(), 0};
  EXPECT_EQ(kiv::smev::Err_NO_ROOM, host.send(kiv::smev::Component::Cmd::DESCRIBE, &rec));
  EXPECT_EQ(0, rec.max_data_len);
  EXPECT_EQ(0xAB, buf[0]);

  rec.max_data_len = int(buf.size());
  ASSERT_EQ(0, host.send(kiv::smev::Component::Cmd::DESCRIBE, &rec));
  ASSERT_GT(rec.max_data_len, 12);
  ASSERT_LT(rec.max_data_len, int(buf.size()));

  // The parts follow in this order.
  std::vector<std::string> atom_list;
  auto be32 = [&](int pos) {
    return std::uint32_t(buf[pos]) << 24 | std::uint32_t(buf[pos + 1]) << 16 | std::uint32_t(buf[pos + 2]) << 8 |
           std::uint32_t(buf[pos + 3]);
  };
  EXPECT_EQ(4u, be32(8));
  for (int pos = 12; pos < rec.max_data_len; pos += int(be32(pos))) {
    atom_list.emplace_back(reinterpret_cast<const char *>(&buf[pos + 4]), 4);
  }
  EXPECT_EQ((std::vector<std::string>{"prop", "unid", "pals", "pcls"}), atom_list);

  kiv::gesk::DescMain desc;
  kiv::gesk::DescUniqueId unid;
  kiv::gesk::DescProperties prop;
  kiv::gesk::DescPinConfList pcls;
  desc.add_desc_part(unid);
  desc.add_desc_part(prop);
  desc.add_desc_part(pcls);
  ASSERT_EQ(0, desc.conv_from_bin(buf.data(), rec.max_data_len));
  EXPECT_EQ("Test#Minimal", unid.get_id());
  EXPECT_EQ("Minimal", prop.get_prop("name"));
  EXPECT_EQ(1, pcls.get_nbr_conf());

  EXPECT_EQ(0, host.send(kiv::smev::Component::CmdComp::DESTROY, nullptr));
}

TEST(SimplePluginDspBase, HostCallsGoThroughThePoint) {
  TestHost host;
  kiv::gesk::SimpleFactoryBase factory(host._factory_point, nullptr);
  auto *proc = new MinimalProc(host._point, factory, 0);
  struct Case {
    int (*call)(kiv::gesk::PluginDspInterface &);
    int cmd;
  };
  const Case case_arr[] = {
      {[](kiv::gesk::PluginDspInterface &p) { return p.host_report_error("x"); }, 1},
      {[](kiv::gesk::PluginDspInterface &p) {
         unsigned char data[4];
         int len = 4;
         return p.host_describe(data, len);
       },
       2},
      {[](kiv::gesk::PluginDspInterface &p) {
         void *ptr = nullptr;
         return p.host_get_vendor_specific_data(ptr);
       },
       3},
      {[](kiv::gesk::PluginDspInterface &p) { return p.host_get_call_context(nullptr, 0, 0); }, 4},
      {[](kiv::gesk::PluginDspInterface &p) { return p.host_signal_state_change(); }, 0x2201},
      {[](kiv::gesk::PluginDspInterface &p) { return p.host_signal_pin_conf_change(); }, 0x2202},
      {[](kiv::gesk::PluginDspInterface &p) {
         std::int64_t pos = 0;
         double beat = 0;
         int bar = 0;
         return p.host_get_transport_position(pos, beat, bar);
       },
       0x2203},
      {[](kiv::gesk::PluginDspInterface &p) { return p.host_send_events_sync(nullptr, 0); }, 0x3201},
      {[](kiv::gesk::PluginDspInterface &p) {
         int id = 0;
         return p.host_get_unique_note_id(id);
       },
       0x3202},
      {[](kiv::gesk::PluginDspInterface &p) { return p.host_signal_displayed_data_change(); }, 0x3203},
  };
  host._host_ret = -7;
  for (const Case &c : case_arr) {
    kiv::test::LogCapture cap;
    host._last_cmd = 0;
    EXPECT_EQ(-7, c.call(*proc)) << c.cmd;
    EXPECT_EQ(c.cmd, host._last_cmd);
  }
  EXPECT_EQ(0, host.send(kiv::smev::Component::CmdComp::DESTROY, nullptr));
}

} // namespace
