#include "kiv/pibase/BidirComPoint.h"
#include "kiv/smev/Component.h"
#include "kiv/smev/Plugin.h"
#include "kiv/smev/PluginDsp.h"
#include "kiv/smev/PluginFactory.h"
#include "kiv/smev/PluginViewCtrl.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

using kiv::smev::Plugin;
using kiv::smev::PluginDsp;

// Records cross library boundaries: their native layout is part of the
// interface, so a change of size or offset must be deliberate.
TEST(SmevRecords, NativeLayoutOfEventsAndStateNodes) {
  EXPECT_EQ(sizeof(PluginDsp::EventData), 56u);
  EXPECT_EQ(sizeof(PluginDsp::Event), 64u);
  EXPECT_EQ(offsetof(PluginDsp::Event, data), 8u);
  EXPECT_EQ(offsetof(PluginDsp::EventData::TransportJump, bar_index), 32u);
  EXPECT_EQ(offsetof(PluginDsp::EventData::TransportJump, flags), 36u);
  EXPECT_EQ(offsetof(PluginDsp::EventData::TransportJump, sig_denom), 39u);
  EXPECT_EQ(offsetof(PluginDsp::EventData::Param, duration), 12u);
  EXPECT_EQ(offsetof(PluginDsp::EventData::Param, val_end), 24u);

  EXPECT_EQ(sizeof(Plugin::StateNode), 48u);
  EXPECT_EQ(offsetof(Plugin::StateNode, key_ptr), 16u);
  EXPECT_EQ(offsetof(Plugin::StateNode, next_ptr), 32u);
  EXPECT_EQ(offsetof(Plugin::StateNode, flags), 40u);
  EXPECT_EQ(sizeof(Plugin::TransportLocation), 24u);

  EXPECT_EQ(sizeof(kiv::pibase::BidirComPoint), 32u);
  EXPECT_EQ(sizeof(kiv::smev::ParamLocation), 12u);
  EXPECT_EQ(offsetof(PluginDsp::CmdPlug::GetParamVal, val), 16u);
  EXPECT_EQ(offsetof(PluginDsp::CmdPlug::ConvParamNorm, loc), 16u);
  EXPECT_EQ(offsetof(PluginDsp::CmdPlug::ConvParamToStr, txt_0), 24u);
  EXPECT_EQ(offsetof(PluginDsp::CmdPlug::NegotiatePinConf, result), sizeof(PluginDsp::FullPinConf));
}

TEST(SmevRecords, CommandCodesGroupByComponentKind) {
  EXPECT_EQ(kiv::smev::Component::Cmd::DESCRIBE, 0x0002);
  EXPECT_EQ(kiv::smev::Component::CmdComp::DESTROY, 0x0101);
  EXPECT_EQ(kiv::smev::PluginFactory::CmdFact::INSTANTIATE, 0x1102);
  EXPECT_EQ(Plugin::CmdPlug::LOAD_STATE, 0x2104);
  EXPECT_EQ(Plugin::CmdHost::GET_TRANSPORT_POSITION, 0x2203);
  EXPECT_EQ(PluginDsp::CmdPlug::CONV_PARAM_FROM_STR, 0x3116);
  EXPECT_EQ(PluginDsp::CmdHost::SIGNAL_DISPLAYED_DATA_CHANGE, 0x3203);
  EXPECT_EQ(kiv::smev::Component::USER_AREA, 0x10000000);
}

TEST(SmevRecords, ViewControllerCodesStatesAndRecords) {
  using kiv::smev::PluginViewCtrl;
  struct Case {
    int code;
    int want;
  };
  const Case cases[] = {
      {PluginViewCtrl::CmdPlug::CONNECT, 0x4101},
      {PluginViewCtrl::CmdPlug::OPEN_GUI, 0x4102},
      {PluginViewCtrl::CmdPlug::CLOSE_GUI, 0x4103},
      {PluginViewCtrl::CmdPlug::GET_GUI_SIZE, 0x4104},
      {PluginViewCtrl::CmdPlug::NEGOTIATE_GUI_SIZE, 0x4105},
      {PluginViewCtrl::CmdPlug::REPORT_PARAM_CHANGE, 0x4106},
      {PluginViewCtrl::CmdHost::CHANGE_GUI_SIZE, 0x4201},
      {PluginViewCtrl::CmdHost::EDIT_PARAM, 0x4202},
      {PluginViewCtrl::CmdHost::SET_PARAM, 0x4203},
      {PluginViewCtrl::CmdHost::GET_PARAM, 0x4204},
      {PluginViewCtrl::CmdHost::REQUEST_PARAM_AUTOMATION, 0x4205},
      {PluginViewCtrl::State_CREATED, 0},
      {PluginViewCtrl::State_INITIALIZED, 1},
      {PluginViewCtrl::State_OPEN, 2},
      {PluginViewCtrl::ReqParAutoAction_EDIT, 0},
      {PluginViewCtrl::ReqParAutoAction_REC_SET_LATCH, 6},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.code, c.want);
  }
  EXPECT_EQ(offsetof(PluginViewCtrl::CmdPlug::Connect, main_plugin_id_0), sizeof(void *));
  EXPECT_EQ(offsetof(PluginViewCtrl::CmdPlug::NegotiateGuiSize, set_flag), 8u);
  EXPECT_EQ(offsetof(PluginViewCtrl::CmdPlug::ReportParamChange, val), 16u);
  EXPECT_EQ(offsetof(PluginViewCtrl::CmdHost::EditParam, edit_flag), 12u);
  EXPECT_EQ(offsetof(PluginViewCtrl::CmdHost::GetParam, val), 16u);
  EXPECT_EQ(offsetof(PluginViewCtrl::CmdHost::RequestParamAutomation, action_code), 12u);
}

} // namespace
