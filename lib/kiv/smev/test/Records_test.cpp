#include "kiv/pibase/BidirComPoint.h"
#include "kiv/smev/Component.h"
#include "kiv/smev/Plugin.h"
#include "kiv/smev/PluginDsp.h"
#include "kiv/smev/PluginFactory.h"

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

} // namespace
