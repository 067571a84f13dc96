#include "SmevTestKit.h"

#include "kiv/lurn/Err.h"
#include "kiv/lurn/PluginFactory.h"
#include "kiv/lurn/PluginInstancePool.h"
#include "kiv/lurn/SmevPluginDsp.h"
#include "kiv/lurn/SmevPluginViewCtrl.h"
#include "kiv/smev/Component.h"
#include "kiv/smev/Err.h"
#include "kiv/smev/PluginFactory.h"
#include "kiv/sys/Err.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kiv::lurn::PluginFactory;
using kiv::lurn::PluginInstancePool;
using kiv::lurn::SmevPluginDsp;
using kiv::lurn::SmevPluginViewCtrl;
using kiv::lurn::test::FactoryCbRecorder;
using kiv::lurn::test::InstanceCbRecorder;
using kiv::lurn::test::SmevTestLib;
using kiv::lurn::test::SmevTestProbe;
using kiv::lurn::test::count_lines;
using FactorySPtr = PluginInstancePool::FactorySPtr;
using DspSPtr = kiv::mem::SharedPtr<SmevPluginDsp>;

constexpr const char *GAIN_ID = "Kiv#TestGain";

// Makes a DSP instance of lib through the pool and registers it.
int make_dsp(PluginInstancePool &pool, const SmevTestLib &lib, DspSPtr &dsp, InstanceCbRecorder &cb,
             const char *id_0 = GAIN_ID) {
  FactorySPtr fact;
  const int ret = pool.get_factory_for_lib(fact, lib.file());
  if (ret != 0) {
    return ret;
  }
  const int ret_inst = fact->instantiate_dsp(dsp, id_0, false, fact, cb);
  if (ret_inst == 0) {
    pool.add_plugin(*dsp);
  }
  return ret_inst;
}

TEST(PluginInstancePool, ALibraryIsLoadedOnceWhileAnInstanceLives) {
  SmevTestLib lib(KIV_LURN_SMEV_TEST_DEFAULT);
  FactoryCbRecorder fact_cb;
  InstanceCbRecorder inst_cb;
  PluginInstancePool pool(fact_cb);
  DspSPtr dsp;
  ASSERT_EQ(make_dsp(pool, lib, dsp, inst_cb), 0);
  EXPECT_EQ(pool.get_nbr_plugins(kiv::lurn::SmevPluginType_DSP), 1);

  FactorySPtr again;
  ASSERT_EQ(pool.get_factory_for_lib(again, lib.file()), 0);
  EXPECT_EQ(again.get(), dsp->get_factory().get());
  EXPECT_EQ(lib.probe().nbr_factory_created, 1);

  dsp = DspSPtr();
  EXPECT_EQ(pool.get_nbr_plugins(kiv::lurn::SmevPluginType_DSP), 0);
  // The instance took its factory out of the temporary set: only "again" holds it.
  EXPECT_FALSE(pool.is_tmp_factory(*again));
  EXPECT_EQ(lib.probe().nbr_factory_destroyed, 0);
  again = FactorySPtr();
  EXPECT_EQ(lib.probe().nbr_factory_destroyed, 1);
}

TEST(PluginInstancePool, AFactoryWithoutInstanceWaitsUntilAnotherIsBuiltThenDies) {
  SmevTestLib lib(KIV_LURN_SMEV_TEST_DEFAULT);
  SmevTestLib other(KIV_LURN_SMEV_TEST_WRAPPER);
  FactoryCbRecorder fact_cb;
  PluginInstancePool pool(fact_cb);
  FactorySPtr fact;
  ASSERT_EQ(pool.get_factory_for_lib(fact, lib.file()), 0);
  const PluginFactory *first_ptr = fact.get();
  fact = FactorySPtr();
  ASSERT_EQ(pool.get_factory_for_lib(fact, lib.file()), 0);
  EXPECT_EQ(fact.get(), first_ptr);
  EXPECT_EQ(lib.probe().nbr_factory_created, 1);
  fact = FactorySPtr();

  ASSERT_EQ(pool.get_factory_for_lib(fact, other.file()), 0);
  EXPECT_EQ(lib.probe().nbr_factory_destroyed, 1);
  EXPECT_EQ(other.probe().nbr_factory_created, 1);
}

TEST(PluginInstancePool, AWrapperFactoryOutlivesItsInstances) {
  SmevTestLib wrapper(KIV_LURN_SMEV_TEST_WRAPPER);
  SmevTestLib lib(KIV_LURN_SMEV_TEST_DEFAULT);
  FactoryCbRecorder fact_cb;
  InstanceCbRecorder inst_cb;
  PluginInstancePool pool(fact_cb);
  DspSPtr dsp;
  ASSERT_EQ(make_dsp(pool, wrapper, dsp, inst_cb), 0);
  FactorySPtr fact = dsp->get_factory();
  std::vector<std::uint8_t> desc;
  ASSERT_EQ(fact->describe(desc), 0);
  EXPECT_FALSE(desc.empty());
  EXPECT_TRUE(pool.is_persistent_factory(*fact));
  const PluginFactory *wrapper_ptr = fact.get();
  fact = FactorySPtr();
  dsp = DspSPtr();

  FactorySPtr lib_fact;
  ASSERT_EQ(pool.get_factory_for_lib(lib_fact, lib.file()), 0);
  EXPECT_EQ(wrapper.probe().nbr_factory_destroyed, 0);
  ASSERT_EQ(pool.get_factory_for_lib(fact, wrapper.file()), 0);
  EXPECT_EQ(fact.get(), wrapper_ptr);
  EXPECT_EQ(wrapper.probe().nbr_factory_created, 1);
}

TEST(PluginInstancePool, AWrapperFactoryHeldOnlyByAnInstanceBecomesPersistent) {
  SmevTestLib wrapper(KIV_LURN_SMEV_TEST_WRAPPER);
  SmevTestLib lib(KIV_LURN_SMEV_TEST_DEFAULT);
  FactoryCbRecorder fact_cb;
  InstanceCbRecorder inst_cb;
  PluginInstancePool pool(fact_cb);
  DspSPtr dsp;
  ASSERT_EQ(make_dsp(pool, wrapper, dsp, inst_cb), 0);
  FactorySPtr lib_fact;
  ASSERT_EQ(pool.get_factory_for_lib(lib_fact, lib.file()), 0);
  FactorySPtr fact = dsp->get_factory();
  EXPECT_FALSE(pool.is_tmp_factory(*fact));
  std::vector<std::uint8_t> desc;
  ASSERT_EQ(fact->describe(desc), 0);
  EXPECT_TRUE(pool.is_persistent_factory(*fact));
  fact = FactorySPtr();
  dsp = DspSPtr();
  EXPECT_EQ(wrapper.probe().nbr_factory_destroyed, 0);
}

TEST(PluginInstancePool, AnOrdinaryDescriptionLeavesTheFactoryTemporary) {
  SmevTestLib lib(KIV_LURN_SMEV_TEST_DEFAULT);
  FactoryCbRecorder fact_cb;
  PluginInstancePool pool(fact_cb);
  FactorySPtr fact;
  ASSERT_EQ(pool.get_factory_for_lib(fact, lib.file()), 0);
  std::vector<std::uint8_t> desc;
  ASSERT_EQ(fact->describe(desc), 0);
  EXPECT_TRUE(pool.is_tmp_factory(*fact));
  EXPECT_FALSE(pool.is_persistent_factory(*fact));
}

TEST(PluginInstancePool, ALibraryThatBuildsNoFactoryGivesMinusOneAndNoFactory) {
  SmevTestLib lib(KIV_LURN_SMEV_TEST_NO_FACTORY);
  FactoryCbRecorder fact_cb;
  PluginInstancePool pool(fact_cb);
  kiv::test::LogCapture log;
  FactorySPtr fact;
  EXPECT_EQ(pool.get_factory_for_lib(fact, lib.file()), -1);
  EXPECT_EQ(fact.get(), nullptr);
  EXPECT_EQ(count_lines(log, "init(): This library does not build audio plug-in factories."), 1);
}

TEST(PluginInstancePool, AFactoryThatFillsNoFunctionIsCorrupted) {
  SmevTestLib lib(KIV_LURN_SMEV_TEST_NO_FNC);
  FactoryCbRecorder fact_cb;
  PluginInstancePool pool(fact_cb);
  kiv::test::LogCapture log;
  FactorySPtr fact;
  EXPECT_EQ(pool.get_factory_for_lib(fact, lib.file()), kiv::lurn::Err_CORRUPTED_DATA);
  EXPECT_EQ(fact.get(), nullptr);
  EXPECT_EQ(count_lines(log, "init(): _to_fact_fnc_ptr field not filled by the factory ctor."), 1);
}

TEST(PluginInstancePool, ALibraryWithoutEntryPointIsRefusedByTheLoader) {
  SmevTestLib lib(KIV_LURN_SMEV_TEST_NO_ENTRY);
  FactoryCbRecorder fact_cb;
  PluginInstancePool pool(fact_cb);
  FactorySPtr fact;
  EXPECT_EQ(pool.get_factory_for_lib(fact, lib.file()), kiv::sys::Err_FUNCTION_MISSING_FROM_LIBRARY);
  EXPECT_EQ(fact.get(), nullptr);
  std::vector<FactorySPtr> list;
  pool.get_instantiated_factory_list(list);
  EXPECT_TRUE(list.empty());
}

TEST(PluginInstancePool, TheLibraryLogsThroughTheHostOnceRerouted) {
  SmevTestLib lib(KIV_LURN_SMEV_TEST_DEFAULT);
  FactoryCbRecorder fact_cb;
  PluginInstancePool pool(fact_cb);
  kiv::test::LogCapture log;
  FactorySPtr fact;
  ASSERT_EQ(pool.get_factory_for_lib(fact, lib.file()), 0);
  EXPECT_EQ(count_lines(log, "instantiate_factory(): Rerouted debugging info from "), 1);
  // The library's own line about a report, written through the host's log.
  EXPECT_EQ(fact->report_error("from the host"), 0);
  EXPECT_EQ(count_lines(log, "from the host"), 1);
}

TEST(PluginInstancePool, HostCallsAreCheckedBeforeTheyReachTheCallback) {
  SmevTestLib lib(KIV_LURN_SMEV_TEST_DEFAULT);
  FactoryCbRecorder fact_cb;
  PluginInstancePool pool(fact_cb);
  FactorySPtr fact;
  ASSERT_EQ(pool.get_factory_for_lib(fact, lib.file()), 0);
  kiv::test::LogCapture log;
  kiv::smev::Component::Cmd::ReportError rep{"careful"};

  kiv::pibase::BidirComPoint foreign = fact->use_com_point();
  EXPECT_EQ(PluginFactory::factory_callback_static(&foreign, kiv::smev::Component::Cmd::REPORT_ERROR, &rep),
            kiv::smev::Err_DATA_CORRUPTED);
  EXPECT_EQ(count_lines(log, "factory_callback_static(): data corrupted - object addresses are not consistent."), 1);
  foreign._host_data_ptr = nullptr;
  EXPECT_EQ(PluginFactory::factory_callback_static(&foreign, kiv::smev::Component::Cmd::REPORT_ERROR, &rep),
            kiv::smev::Err_DATA_CORRUPTED);
  EXPECT_EQ(count_lines(log, "factory_callback_static(): data corrupted - _host_data_ptr is null."), 1);
  EXPECT_TRUE(fact_cb._error_list.empty());

  kiv::pibase::BidirComPoint &own = fact->use_com_point();
  for (int cmd : {0x0001, 0x0002, 0x0003, 0x0004, 0x1201}) {
    EXPECT_EQ(PluginFactory::factory_callback_static(&own, cmd, nullptr), -2) << std::hex << cmd;
  }
  EXPECT_EQ(PluginFactory::factory_callback_static(&own, 0x1202, &rep), -1);
  EXPECT_EQ(count_lines(log, "factory_callback(): Call to a unknown or not-implemented host opcode: 4610."), 1);

  EXPECT_EQ(PluginFactory::factory_callback_static(&own, kiv::smev::Component::Cmd::REPORT_ERROR, &rep), 0);
  kiv::smev::PluginFactory::CmdHost::RefreshCallback refresh{"scan", "Gain", 1, 0.5f};
  EXPECT_EQ(PluginFactory::factory_callback_static(&own, 0x1201, &refresh), 0);
  ASSERT_EQ(fact_cb._error_list.size(), 1u);
  EXPECT_EQ(fact_cb._error_list[0], "careful");
  ASSERT_EQ(fact_cb._refresh_list.size(), 1u);
  EXPECT_EQ(fact_cb._refresh_list[0], "scan|Gain|1");
}

TEST(PluginInstancePool, APoolDestroyedWithTwoInstancesLeavesThemRunning) {
  SmevTestLib lib(KIV_LURN_SMEV_TEST_DEFAULT);
  FactoryCbRecorder fact_cb;
  InstanceCbRecorder inst_cb;
  DspSPtr first;
  DspSPtr second;
  kiv::test::LogCapture log;
  {
    PluginInstancePool pool(fact_cb);
    ASSERT_EQ(make_dsp(pool, lib, first, inst_cb), 0);
    ASSERT_EQ(make_dsp(pool, lib, second, inst_cb), 0);
  }
  EXPECT_EQ(count_lines(log, "dtor(): Pool destructed whereas 2 plug-in(s) of type 0 still exist, leaving them orphan"),
            1);
  EXPECT_EQ(lib.probe().nbr_factory_destroyed, 0);
  first->init();
  EXPECT_EQ(first->get_state(), kiv::smev::PluginDsp::State_INITIALIZED);
  first = DspSPtr();
  second = DspSPtr();
  EXPECT_EQ(lib.probe().nbr_plugin_destroyed, 2);
  EXPECT_EQ(lib.probe().nbr_factory_destroyed, 1);
}

TEST(PluginInstancePool, TheInstantiatedFactoriesAreOnePerLibrary) {
  SmevTestLib lib(KIV_LURN_SMEV_TEST_DEFAULT);
  SmevTestLib wrapper(KIV_LURN_SMEV_TEST_WRAPPER);
  FactoryCbRecorder fact_cb;
  InstanceCbRecorder inst_cb;
  PluginInstancePool pool(fact_cb);
  DspSPtr a;
  DspSPtr b;
  DspSPtr c;
  ASSERT_EQ(make_dsp(pool, lib, a, inst_cb), 0);
  ASSERT_EQ(make_dsp(pool, wrapper, b, inst_cb), 0);
  ASSERT_EQ(make_dsp(pool, lib, c, inst_cb), 0);
  std::vector<FactorySPtr> list;
  pool.get_instantiated_factory_list(list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_TRUE(list[0]->get_lib_file_ref() < list[1]->get_lib_file_ref());
}

} // namespace
