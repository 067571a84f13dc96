#include "SmevTestKit.h"

#include "kiv/lurn/PluginFactory.h"
#include "kiv/lurn/PluginInstancePool.h"
#include "kiv/lurn/SmevPluginDsp.h"
#include "kiv/lurn/SmevPluginViewCtrl.h"
#include "kiv/smev/Component.h"
#include "kiv/smev/Err.h"
#include "kiv/smev/PluginViewCtrl.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using kiv::lurn::PluginInstancePool;
using kiv::lurn::SmevPluginDsp;
using kiv::lurn::SmevPluginViewCtrl;
using kiv::lurn::test::FactoryCbRecorder;
using kiv::lurn::test::InstanceCbRecorder;
using kiv::lurn::test::SmevTestLib;
using kiv::lurn::test::ViewCbRecorder;
using kiv::lurn::test::count_lines;
using kiv::smev::Component;
using kiv::smev::PluginViewCtrl;
using DspSPtr = kiv::mem::SharedPtr<SmevPluginDsp>;
using ViewSPtr = kiv::mem::SharedPtr<SmevPluginViewCtrl>;

// A scripted DSP instance and a scripted view controller, not connected.
class SmevPluginViewCtrlTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(_pool.get_factory_for_lib(_fact, _lib.file()), 0);
    ASSERT_EQ(_fact->instantiate_dsp(_dsp, "Kiv#TestScripted", false, _fact, _dsp_cb), 0);
    _pool.add_plugin(*_dsp);
    ASSERT_EQ(_fact->instantiate_viewctrl(_view, nullptr, "Kiv#TestScriptedView", _fact, _view_cb), 0);
    _pool.add_plugin(*_view);
  }
  void TearDown() override {
    _view = ViewSPtr();
    _dsp = DspSPtr();
  }

  SmevTestLib _lib{KIV_LURN_SMEV_TEST_DEFAULT};
  FactoryCbRecorder _fact_cb;
  InstanceCbRecorder _dsp_cb;
  ViewCbRecorder _view_cb;
  PluginInstancePool _pool{_fact_cb};
  PluginInstancePool::FactorySPtr _fact;
  DspSPtr _dsp;
  ViewSPtr _view;
};

TEST_F(SmevPluginViewCtrlTest, AViewMadeWithoutDspIsNeverConnected) {
  EXPECT_EQ(_lib.count_cmd(PluginViewCtrl::CmdPlug::CONNECT), 0);
  EXPECT_EQ(_view->get_main_plug(), nullptr);
  EXPECT_EQ(_dsp->get_nbr_view_ctrl(), 0);
  EXPECT_EQ(_pool.get_nbr_plugins(kiv::lurn::SmevPluginType_VIEWCTRL), 1);
}

TEST_F(SmevPluginViewCtrlTest, AConnectionNotImplementedStaysRegistered) {
  _lib.answer(PluginViewCtrl::CmdPlug::CONNECT, -1);
  EXPECT_EQ(_view->connect(_dsp->use_com_point(), "Kiv#TestScripted"), -1);
  EXPECT_EQ(_view->get_main_plug(), _dsp.get());
  EXPECT_EQ(_dsp->get_nbr_view_ctrl(), 1);
}

TEST_F(SmevPluginViewCtrlTest, ARefusedConnectionIsUnregisteredAndReturned) {
  _lib.answer(PluginViewCtrl::CmdPlug::CONNECT, kiv::smev::Err_CONNECTION_NOT_ACCEPTED);
  kiv::test::LogCapture log;
  EXPECT_EQ(_view->connect(_dsp->use_com_point(), "Kiv#TestScripted"), kiv::smev::Err_CONNECTION_NOT_ACCEPTED);
  EXPECT_EQ(_view->get_main_plug(), nullptr);
  EXPECT_EQ(_dsp->get_nbr_view_ctrl(), 0);
  EXPECT_EQ(count_lines(log, "CONNECT: Returned special code -14476 (\"Connection is not accepted\")."), 1);
}

TEST_F(SmevPluginViewCtrlTest, AViewDestroyedWhileItsDspLivesLeavesTheDspWithoutIt) {
  ASSERT_EQ(_view->connect(_dsp->use_com_point(), "Kiv#TestScripted"), 0);
  EXPECT_EQ(_dsp->get_nbr_view_ctrl(), 1);
  const int nbr_destroyed = _lib.probe().nbr_plugin_destroyed;
  _view = ViewSPtr();
  EXPECT_EQ(_dsp->get_nbr_view_ctrl(), 0);
  EXPECT_EQ(_lib.probe().nbr_plugin_destroyed, nbr_destroyed + 1);
  EXPECT_EQ(_pool.get_nbr_plugins(kiv::lurn::SmevPluginType_VIEWCTRL), 0);
}

TEST_F(SmevPluginViewCtrlTest, ADspDestroyedFirstComplainsAndTheViewForgetsIt) {
  ASSERT_EQ(_view->connect(_dsp->use_com_point(), "Kiv#TestScripted"), 0);
  kiv::test::LogCapture log;
  _dsp = DspSPtr();
  EXPECT_EQ(count_lines(log, "dtor(): 1 View/Controller plug-in(s) still connected."), 1);
  EXPECT_EQ(_view->get_main_plug(), nullptr);
}

TEST_F(SmevPluginViewCtrlTest, GuiSizesAreCopiedOnlyOnSuccess) {
  _lib.probe().gui_width = 640;
  _lib.probe().gui_height = 480;
  int width = 1;
  int height = 2;
  EXPECT_EQ(_view->get_gui_size(width, height), 0);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  _lib.answer(PluginViewCtrl::CmdPlug::GET_GUI_SIZE, -2);
  _lib.answer(PluginViewCtrl::CmdPlug::NEGOTIATE_GUI_SIZE, -2);
  width = 1;
  height = 2;
  EXPECT_EQ(_view->get_gui_size(width, height), -2);
  EXPECT_EQ(_view->negotiate_gui_size(width, height, true), -2);
  EXPECT_EQ(width, 1);
  EXPECT_EQ(height, 2);
}

TEST_F(SmevPluginViewCtrlTest, StatesFollowInitAndRestore) {
  EXPECT_EQ(_view->get_state(), PluginViewCtrl::State_CREATED);
  EXPECT_EQ(_view->init(), 0);
  EXPECT_EQ(_view->get_state(), PluginViewCtrl::State_INITIALIZED);
  EXPECT_EQ(_view->open_gui(nullptr, "x11"), 0);
  EXPECT_EQ(_view->get_state(), PluginViewCtrl::State_INITIALIZED);
  EXPECT_EQ(_view->close_gui(), 0);
  _lib.answer(kiv::smev::Plugin::CmdPlug::RESTORE, -2);
  EXPECT_EQ(_view->restore(), -2);
  EXPECT_EQ(_view->get_state(), PluginViewCtrl::State_CREATED);
}

TEST_F(SmevPluginViewCtrlTest, AnActiveViewDestroyedComplainsAndStillSendsDestroy) {
  ASSERT_EQ(_view->init(), 0);
  kiv::test::LogCapture log;
  _view = ViewSPtr();
  EXPECT_EQ(count_lines(log, "dtor(): Plug-in destructed in state 1, that's not fair!"), 1);
  EXPECT_EQ(_lib.cmds().back(), Component::CmdComp::DESTROY);
}

TEST_F(SmevPluginViewCtrlTest, EditorCallsAreCheckedAndForwarded) {
  kiv::pibase::BidirComPoint &own = _view->use_com_point();
  PluginViewCtrl::CmdHost::GetParam get{{0, 0, 0}, 9.0};
  EXPECT_EQ(SmevPluginViewCtrl::plugin_callback_static(&own, PluginViewCtrl::CmdHost::GET_PARAM, &get), -2);
  EXPECT_EQ(get.val, 0.25);
  PluginViewCtrl::CmdHost::ChangeGuiSize size{300, 200};
  EXPECT_EQ(SmevPluginViewCtrl::plugin_callback_static(&own, PluginViewCtrl::CmdHost::CHANGE_GUI_SIZE, &size), 0);
  EXPECT_EQ(_view_cb._width, 300);
  std::uint8_t buf[4] = {};
  Component::Cmd::Describe desc{buf, 4};
  EXPECT_EQ(SmevPluginViewCtrl::plugin_callback_static(&own, Component::Cmd::DESCRIBE, &desc), 0);
  EXPECT_EQ(_view_cb._nbr_describe, 1);

  kiv::test::LogCapture log;
  EXPECT_EQ(SmevPluginViewCtrl::plugin_callback_static(&own, 0x3201, &size), -1);
  EXPECT_EQ(count_lines(log, "plugin_callback(): Call to a unknown or not-implemented host opcode: 0x3201."), 1);
  kiv::pibase::BidirComPoint foreign = own;
  EXPECT_EQ(SmevPluginViewCtrl::plugin_callback_static(&foreign, PluginViewCtrl::CmdHost::CHANGE_GUI_SIZE, &size),
            kiv::smev::Err_DATA_CORRUPTED);
  foreign._host_data_ptr = nullptr;
  EXPECT_EQ(SmevPluginViewCtrl::plugin_callback_static(&foreign, PluginViewCtrl::CmdHost::CHANGE_GUI_SIZE, &size),
            kiv::smev::Err_DATA_CORRUPTED);
  EXPECT_EQ(count_lines(log, "data corrupted"), 2);
}

TEST_F(SmevPluginViewCtrlTest, NullRecordsAreRefusedWithTheirLine) {
  struct Case {
    int cmd;
    const char *line_0;
    bool cached;
  };
  const Case cases[] = {
      {0x0001, "cb_report_error(): null pointer.", true},
      {0x0003, "cb_get_vendor_specific_data(): null pointer.", false},
      {0x0004, "cb_get_call_context(): null pointer.", false},
      {0x2203, "cb_get_transport_position(): null pointer.", true},
      {0x4201, "cb_change_gui_size(): null pointer.", true},
      {0x4202, "cb_edit_param(): null pointer.", true},
      {0x4203, "cb_set_param(): null pointer.", true},
      {0x4204, "cb_get_param(): null pointer.", true},
      {0x4205, "cb_request_param_automation(): null pointer.", true},
  };
  for (const Case &c : cases) {
    kiv::test::LogCapture log;
    EXPECT_EQ(SmevPluginViewCtrl::plugin_callback_static(&_view->use_com_point(), c.cmd, nullptr), -2) << c.line_0;
    ASSERT_EQ(count_lines(log, c.line_0), 1);
    EXPECT_EQ(log.lines().at(0).cached, c.cached) << c.line_0;
  }
}

TEST(SmevPluginViewCtrl, AViewMadeForADspIsConnectedToIt) {
  SmevTestLib lib(KIV_LURN_SMEV_TEST_DEFAULT);
  FactoryCbRecorder fact_cb;
  InstanceCbRecorder dsp_cb;
  ViewCbRecorder view_cb;
  PluginInstancePool pool(fact_cb);
  PluginInstancePool::FactorySPtr fact;
  ASSERT_EQ(pool.get_factory_for_lib(fact, lib.file()), 0);
  DspSPtr dsp;
  ASSERT_EQ(fact->instantiate_dsp(dsp, "Kiv#TestGain", false, fact, dsp_cb), 0);
  ViewSPtr view;
  ASSERT_EQ(fact->instantiate_viewctrl(view, dsp.get(), "Kiv#TestGainView", fact, view_cb), 0);
  EXPECT_EQ(lib.count_cmd(PluginViewCtrl::CmdPlug::CONNECT), 1);
  EXPECT_EQ(view->get_main_plug(), dsp.get());
  EXPECT_EQ(dsp->get_nbr_view_ctrl(), 1);
  view = ViewSPtr();
  dsp = DspSPtr();
  EXPECT_EQ(lib.probe().nbr_plugin_destroyed, 2);
}

TEST(SmevPluginViewCtrl, ARefusedConnectionAtCreationIsTheResult) {
  SmevTestLib lib(KIV_LURN_SMEV_TEST_DEFAULT);
  FactoryCbRecorder fact_cb;
  InstanceCbRecorder dsp_cb;
  ViewCbRecorder view_cb;
  PluginInstancePool pool(fact_cb);
  PluginInstancePool::FactorySPtr fact;
  ASSERT_EQ(pool.get_factory_for_lib(fact, lib.file()), 0);
  DspSPtr dsp;
  ASSERT_EQ(fact->instantiate_dsp(dsp, "Kiv#TestGain", false, fact, dsp_cb), 0);
  lib.answer(PluginViewCtrl::CmdPlug::CONNECT, kiv::smev::Err_CONNECTION_NOT_ACCEPTED);
  kiv::test::LogCapture log;
  ViewSPtr view;
  EXPECT_EQ(fact->instantiate_viewctrl(view, dsp.get(), "Kiv#TestGainView", fact, view_cb),
            kiv::smev::Err_CONNECTION_NOT_ACCEPTED);
  EXPECT_EQ(count_lines(log, "instantiate_viewctrl(): Cannot connect View/Control plug-in Kiv#TestGainView to DSP "
                             "plug-in Kiv#TestGain."),
            1);
  EXPECT_EQ(dsp->get_nbr_view_ctrl(), 0);
}

} // namespace
