#include "SmevTestKit.h"

#include "kiv/lurn/Err.h"
#include "kiv/lurn/PluginFactory.h"
#include "kiv/lurn/PluginInstancePool.h"
#include "kiv/lurn/SmevPluginDsp.h"
#include "kiv/lurn/SmevPluginViewCtrl.h"
#include "kiv/smev/Err.h"
#include "kiv/smev/PluginFactory.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <list>
#include <string>
#include <vector>

namespace {

using kiv::lurn::PluginFactory;
using kiv::lurn::PluginInstancePool;
using kiv::lurn::SmevPluginDsp;
using kiv::lurn::SmevPluginViewCtrl;
using kiv::lurn::test::FactoryCbRecorder;
using kiv::lurn::test::InstanceCbRecorder;
using kiv::lurn::test::SmevTestLib;
using kiv::lurn::test::ViewCbRecorder;
using kiv::lurn::test::count_lines;
using DspSPtr = kiv::mem::SharedPtr<SmevPluginDsp>;
using ViewSPtr = kiv::mem::SharedPtr<SmevPluginViewCtrl>;

class PluginFactoryTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(_pool.get_factory_for_lib(_fact, _lib.file()), 0); }

  SmevTestLib _lib{KIV_LURN_SMEV_TEST_DEFAULT};
  FactoryCbRecorder _fact_cb;
  InstanceCbRecorder _dsp_cb;
  ViewCbRecorder _view_cb;
  PluginInstancePool _pool{_fact_cb};
  PluginInstancePool::FactorySPtr _fact;
};

TEST_F(PluginFactoryTest, TheClosestIdentifiersAreAskedWithDoublingRoom) {
  _lib.probe().closest_min_len = 4000000;
  std::strcpy(_lib.probe().closest_txt, "Kiv#TestGain\nKiv#TestScripted\n");
  PluginFactory::IdList list;
  EXPECT_EQ(_fact->find_closest_unique_id(list, "Kiv#TestGainOld"), 0);
  ASSERT_EQ(_lib.probe().nbr_ask, 13);
  for (int k = 0; k < 13; ++k) {
    EXPECT_EQ(_lib.probe().ask_arr[k], 1023 << k) << k;
  }
  EXPECT_EQ(_lib.probe().ask_arr[12], 4190208);
  EXPECT_EQ(list, (PluginFactory::IdList{"Kiv#TestGain", "Kiv#TestScripted"}));
}

TEST_F(PluginFactoryTest, AReplyThatNeverFitsStopsBelowTenMebibytes) {
  _lib.probe().closest_min_len = 0x7FFFFFFF;
  std::strcpy(_lib.probe().closest_txt, "Kiv#TestGain");
  kiv::test::LogCapture log;
  PluginFactory::IdList list{"stale"};
  EXPECT_EQ(_fact->find_closest_unique_id(list, "Kiv#TestGain"), kiv::smev::Err_NO_ROOM);
  EXPECT_EQ(_lib.probe().nbr_ask, 14);
  EXPECT_EQ(_lib.probe().ask_arr[13], 1023 << 13);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(count_lines(log, "find_closest_unique_id(): Error -14499."), 1);
}

TEST_F(PluginFactoryTest, ATextReplyThatIsNotUtf8IsRefused) {
  std::strcpy(_lib.probe().closest_txt, "Kiv#Test\xC3\x28");
  kiv::test::LogCapture log;
  std::string txt = "before";
  EXPECT_EQ(_fact->find_closest_unique_id("Kiv#Test", txt), kiv::smev::Err_BAD_UTF8);
  EXPECT_EQ(txt, "before");
  EXPECT_EQ(count_lines(log, "FIND_CLOSEST_UNIQUE_ID: Returned special code -14492"), 1);
}

TEST(PluginFactory, IdentifierListsAreSplitAtLineFeeds) {
  struct Case {
    const char *txt;
    int want_ret;
    PluginFactory::IdList want;
  };
  const Case cases[] = {
      {"Kiv#AAAA\nKiv#BBBB\n", 0, {"Kiv#AAAA", "Kiv#BBBB"}},
      {"Kiv#AAAA\nKiv#BBBB", 0, {"Kiv#AAAA", "Kiv#BBBB"}},
      {"", 0, {}},
      {"Kiv#AAAA\n\nKiv#BBBB", kiv::smev::Err_INVALID_SIZE, {"Kiv#AAAA"}},
      {"Kiv#AAAA\r\nKiv#BBBB\r\n", kiv::smev::Err_FORBIDDEN_CHAR, {}},
      {"Kiv#AAAA\nChangeMe#ChangeMe\n", kiv::smev::Err_FORBIDDEN_CONTENT, {"Kiv#AAAA"}},
      {"Kiv#A\n", kiv::smev::Err_INVALID_SIZE, {}},
  };
  for (const Case &c : cases) {
    kiv::test::LogCapture log;
    PluginFactory::IdList list{"stale"};
    EXPECT_EQ(PluginFactory::extract_id_list(list, c.txt), c.want_ret) << c.txt;
    EXPECT_EQ(list, c.want) << c.txt;
    EXPECT_EQ(count_lines(log, "extract_id_list(): Bad identifier format, error"), c.want_ret != 0 ? 1 : 0);
  }
}

TEST_F(PluginFactoryTest, ARefusedDspInstanceLeavesAPointWithoutPlugIn) {
  _lib.probe().inst_ret = kiv::smev::Err_CANNOT_INSTANTIATE;
  _lib.probe().inst_fill = 1;
  kiv::test::LogCapture log;
  DspSPtr dsp;
  EXPECT_EQ(_fact->instantiate_dsp(dsp, "Kiv#TestScripted", false, _fact, _dsp_cb), kiv::smev::Err_CANNOT_INSTANTIATE);
  ASSERT_NE(dsp.get(), nullptr);
  EXPECT_EQ(dsp->use_com_point()._to_plug_fnc_ptr, nullptr);
  EXPECT_EQ(dsp->use_com_point()._plug_data_ptr, nullptr);
  EXPECT_EQ(count_lines(log, "instantiate_dsp(): Error instantiating plugin Kiv#TestScripted: -14477."), 1);
  const int nbr_cmd = _lib.probe().nbr_cmd;
  dsp = DspSPtr();
  EXPECT_EQ(_lib.probe().nbr_cmd, nbr_cmd);
}

TEST_F(PluginFactoryTest, AnInstanceAnsweredWithoutFunctionIsAnInvalidPointer) {
  _lib.probe().inst_ret = 0;
  _lib.probe().inst_fill = -1;
  kiv::test::LogCapture log;
  DspSPtr dsp;
  EXPECT_EQ(_fact->instantiate_dsp(dsp, "Kiv#TestScripted", false, _fact, _dsp_cb), kiv::lurn::Err_INVALID_POINTER);
  EXPECT_EQ(count_lines(log, "instantiate_dsp(): to_plug_fnc_ptr not filled at instantiation of plug-in "
                             "Kiv#TestScripted."),
            1);
}

TEST_F(PluginFactoryTest, AViewControllerKeepsTheFactoryErrorWhenItsPointIsFilled) {
  _lib.probe().inst_ret = kiv::smev::Err_CANNOT_INSTANTIATE;
  _lib.probe().inst_fill = 1;
  kiv::test::LogCapture log;
  ViewSPtr view;
  EXPECT_EQ(_fact->instantiate_viewctrl(view, nullptr, "Kiv#TestScriptedView", _fact, _view_cb),
            kiv::smev::Err_CANNOT_INSTANTIATE);
  EXPECT_NE(view->use_com_point()._to_plug_fnc_ptr, nullptr);
  EXPECT_EQ(count_lines(log, "instantiate_viewctrl(): Error instantiating plugin Kiv#TestScriptedView: -14477."), 1);
}

TEST_F(PluginFactoryTest, AViewControllerWithoutFunctionIsAnInvalidPointerWhateverTheAnswer) {
  for (int answer : {0, int(kiv::smev::Err_CANNOT_INSTANTIATE)}) {
    _lib.probe().inst_ret = answer;
    _lib.probe().inst_fill = -1;
    kiv::test::LogCapture log;
    ViewSPtr view;
    EXPECT_EQ(_fact->instantiate_viewctrl(view, nullptr, "Kiv#TestScriptedView", _fact, _view_cb),
              kiv::lurn::Err_INVALID_POINTER)
        << answer;
    EXPECT_EQ(count_lines(log, "instantiate_viewctrl(): to_plug_fnc_ptr not filled"), 1);
  }
}

TEST_F(PluginFactoryTest, TheConfinedFlagReachesTheFactory) {
  DspSPtr dsp;
  ASSERT_EQ(_fact->instantiate_dsp(dsp, "Kiv#TestScripted", true, _fact, _dsp_cb), 0);
  EXPECT_EQ(_lib.probe().last_inst_flags, kiv::smev::PluginFactory::InstFlag_CONFINED);
  ViewSPtr view;
  ASSERT_EQ(_fact->instantiate_viewctrl(view, nullptr, "Kiv#TestScriptedView", _fact, _view_cb), 0);
  EXPECT_EQ(_lib.probe().last_inst_flags, 0);
}

TEST_F(PluginFactoryTest, AnUnknownIdentifierIsRefusedByTheFactory) {
  kiv::test::LogCapture log;
  DspSPtr dsp;
  EXPECT_EQ(_fact->instantiate_dsp(dsp, "Kiv#Nowhere", false, _fact, _dsp_cb), kiv::smev::Err_INVALID_ID);
}

TEST_F(PluginFactoryTest, IdentifiersInLogLinesCannotForgeLines) {
  kiv::test::LogCapture log;
  DspSPtr dsp;
  EXPECT_NE(_fact->instantiate_dsp(dsp, "Kiv#Bad\nFAKE LINE", false, _fact, _dsp_cb), 0);
  EXPECT_EQ(count_lines(log, "Kiv#Bad\\x0AFAKE LINE"), 1);
  EXPECT_EQ(count_lines(log, "\n"), 0);
}

TEST_F(PluginFactoryTest, ARefreshNotImplementedIsNotLogged) {
  kiv::test::LogCapture log;
  EXPECT_EQ(_fact->refresh("", kiv::smev::PluginFactory::RefreshType_FULL), -1);
  EXPECT_EQ(count_lines(log, "do_refresh()"), 0);
}

} // namespace
