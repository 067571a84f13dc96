#include "SmevTestKit.h"

#include "kiv/lurn/PluginFactory.h"
#include "kiv/lurn/PluginInstancePool.h"
#include "kiv/lurn/SmevPluginDsp.h"
#include "kiv/pibase/Tools.h"
#include "kiv/smev/Component.h"
#include "kiv/smev/Err.h"
#include "kiv/smev/Plugin.h"
#include "kiv/smev/PluginDsp.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using kiv::lurn::PluginFactory;
using kiv::lurn::PluginInstancePool;
using kiv::lurn::SmevPluginDsp;
using kiv::lurn::test::FactoryCbRecorder;
using kiv::lurn::test::InstanceCbRecorder;
using kiv::lurn::test::SmevTestLib;
using kiv::lurn::test::SmevTestProbe;
using kiv::lurn::test::all_cached;
using kiv::lurn::test::count_lines;
using kiv::smev::Component;
using kiv::smev::Plugin;
using kiv::smev::PluginDsp;
using DspSPtr = kiv::mem::SharedPtr<SmevPluginDsp>;

// A scripted DSP instance of the default test library, made by its factory.
class SmevPluginDspTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(_pool.get_factory_for_lib(_fact, _lib.file()), 0);
    ASSERT_EQ(_fact->instantiate_dsp(_dsp, "Kiv#TestScripted", false, _fact, _cb), 0);
    _pool.add_plugin(*_dsp);
  }

  SmevTestLib _lib{KIV_LURN_SMEV_TEST_DEFAULT};
  FactoryCbRecorder _fact_cb;
  InstanceCbRecorder _cb;
  PluginInstancePool _pool{_fact_cb};
  PluginInstancePool::FactorySPtr _fact;
  DspSPtr _dsp;
};

TEST_F(SmevPluginDspTest, AMissingProcessIsLoggedEveryBlockThroughTheCachedWrite) {
  _lib.answer(PluginDsp::CmdPlug::PROCESS, -1);
  kiv::test::LogCapture log;
  PluginDsp::ProcessInfo info{};
  EXPECT_EQ(_dsp->process(info, 64), -1);
  EXPECT_EQ(_dsp->process(info, 64), -1);
  EXPECT_EQ(count_lines(log, "PROCESS: Error, function not implemented (plug-in 0x"), 2);
  EXPECT_TRUE(all_cached(log, "PROCESS: Error"));
}

TEST_F(SmevPluginDspTest, AMissingSampleRateIsSilent) {
  _lib.answer(PluginDsp::CmdPlug::SET_SAMPLE_FREQ, -1);
  kiv::test::LogCapture log;
  EXPECT_EQ(_dsp->set_sample_freq(48000.0), -1);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(SmevPluginDspTest, SpecialCodesAreLoggedWithTheEngineTextExceptTheTwoOrdinaryOnes) {
  struct Case {
    int ret;
    const char *line_0; // null: nothing logged
  };
  const Case cases[] = {
      {kiv::smev::Err_NOT_SUPPORTED, nullptr},
      {kiv::smev::Err_PROPERTY_NOT_SUPPORTED, nullptr},
      {kiv::smev::Err_NO_ROOM, "SET_PROCESS_MODE: Returned special code -14499 (\"No room\")."},
      {-2, "SET_PROCESS_MODE: Returned special code -2 (\"Generic failure\")."},
      {-12345, "SET_PROCESS_MODE: Returned special code -12345 (\"\")."},
  };
  for (const Case &c : cases) {
    _lib.answer(PluginDsp::CmdPlug::SET_PROCESS_MODE, c.ret);
    kiv::test::LogCapture log;
    EXPECT_EQ(_dsp->set_process_mode(PluginDsp::ProcessMode_OFF_LINE), c.ret);
    if (c.line_0 == nullptr) {
      EXPECT_TRUE(log.lines().empty()) << c.ret;
    } else {
      EXPECT_EQ(count_lines(log, c.line_0), 1) << c.ret;
      EXPECT_FALSE(log.lines().at(0).cached);
    }
  }
}

TEST_F(SmevPluginDspTest, RealTimeCommandsLogThroughTheCachedWrite) {
  _lib.answer(PluginDsp::CmdPlug::CLEAR_BUFFERS, -2);
  _lib.answer(PluginDsp::CmdPlug::SET_AUDIO_QUALITY, -2);
  kiv::test::LogCapture log;
  EXPECT_EQ(_dsp->clear_buffers(), -2);
  EXPECT_EQ(_dsp->set_audio_quality(0.5), -2);
  EXPECT_EQ(count_lines(log, "Returned special code -2"), 2);
  EXPECT_TRUE(all_cached(log, "Returned special code"));
}

TEST_F(SmevPluginDspTest, LatenciesAreNeverNegativeNorHuge) {
  struct Case {
    int ret;
    int val;
    int want_ret;
    int want_latency;
    bool logged;
  };
  const Case cases[] = {
      {-1, 999, -1, 0, false},
      {0, 64, 0, 64, false},
      {0, 0, 0, 0, false},
      {0, -5, 0, 0, true},
      {0, SmevPluginDsp::MAX_LATENCY, 0, SmevPluginDsp::MAX_LATENCY, false},
      {0, SmevPluginDsp::MAX_LATENCY + 1, 0, SmevPluginDsp::MAX_LATENCY, true},
      {0, 0x7FFFFFFF, 0, SmevPluginDsp::MAX_LATENCY, true},
  };
  for (const Case &c : cases) {
    _lib.answer(PluginDsp::CmdPlug::GET_PROCESS_LATENCY, c.ret);
    _lib.probe().latency = c.val;
    kiv::test::LogCapture log;
    int latency = 12345;
    EXPECT_EQ(_dsp->get_process_latency(latency), c.want_ret) << c.val;
    EXPECT_EQ(latency, c.want_latency) << c.val;
    EXPECT_EQ(count_lines(log, "get_process_latency(): Plug-in returned wrong value: " + std::to_string(c.val) +
                                   " samples."),
              c.logged ? 1 : 0)
        << c.val;
  }
}

TEST_F(SmevPluginDspTest, NegotiationCopiesBackOnlyAModifiedConfiguration) {
  struct Case {
    int result;
    bool copied;
    bool logged;
  };
  const Case cases[] = {
      {PluginDsp::PinConfNego_ACCEPTED, false, false},
      {PluginDsp::PinConfNego_MODIFIED_AND_ACCEPTED, true, false},
      {PluginDsp::PinConfNego_UNACCEPTABLE, false, false},
      {7, false, true},
  };
  for (const Case &c : cases) {
    _lib.probe().nego_result = c.result;
    _lib.probe().nego_nbr_chn = 5;
    int chn_in[2] = {2, 2};
    int chn_out[2] = {2, 2};
    PluginDsp::AudioConf conf{};
    conf.port[0] = PluginDsp::AudioConfPort{2, 2, chn_in};
    conf.port[1] = PluginDsp::AudioConfPort{2, 2, chn_out};
    int data_in = 0;
    int data_out = 0;
    PluginDsp::PinConfNego result = PluginDsp::PinConfNego_UNACCEPTABLE;
    kiv::test::LogCapture log;
    EXPECT_EQ(_dsp->negotiate_pin_conf(conf, data_in, data_out, result), 0) << c.result;
    EXPECT_EQ(int(result), c.result);
    if (c.copied) {
      EXPECT_EQ(conf.port[0].nbr_pins, 1);
      EXPECT_NE(conf.port[0].chn_per_pin, chn_in);
      EXPECT_EQ(conf.port[0].chn_per_pin[0], 5);
      EXPECT_EQ(data_in, 3);
      EXPECT_EQ(data_out, 4);
    } else {
      EXPECT_EQ(conf.port[0].nbr_pins, 2) << c.result;
      EXPECT_EQ(conf.port[0].chn_per_pin, chn_in);
      EXPECT_EQ(conf.port[1].chn_per_pin, chn_out);
      EXPECT_EQ(data_in, 0);
    }
    EXPECT_EQ(count_lines(log, "do_negotiate_pin_conf(): Plug-in returned wrong result: 7"), c.logged ? 1 : 0);
  }
}

TEST_F(SmevPluginDspTest, ANegotiationErrorIsReturned) {
  _lib.answer(PluginDsp::CmdPlug::NEGOTIATE_PIN_CONF, kiv::smev::Err_INVALID_PIN_CONF);
  PluginDsp::AudioConf conf{};
  int data_in = 0;
  int data_out = 0;
  PluginDsp::PinConfNego result = PluginDsp::PinConfNego_ACCEPTED;
  EXPECT_EQ(_dsp->negotiate_pin_conf(conf, data_in, data_out, result), kiv::smev::Err_INVALID_PIN_CONF);
}

TEST_F(SmevPluginDspTest, ATextThatIsNotUtf8LeavesTheCallerStringAsItWas) {
  std::strcpy(_lib.probe().txt, "caf\xC3");
  kiv::test::LogCapture log;
  std::string txt = "before";
  EXPECT_EQ(_dsp->conv_param_to_str(kiv::smev::ParamScope_GLOBAL, 0, 0.5, txt, 100), kiv::smev::Err_BAD_UTF8);
  EXPECT_EQ(txt, "before");
  EXPECT_EQ(count_lines(log, "CONV_PARAM_TO_STR: Bad UTF-8 format error"), 1);
  bool name_flag = false;
  EXPECT_EQ(_dsp->get_audio_pin_name(0, kiv::smev::PinDir_IN, txt, name_flag), kiv::smev::Err_BAD_UTF8);
  EXPECT_TRUE(name_flag);
  EXPECT_EQ(txt, "before");
}

TEST_F(SmevPluginDspTest, TextsAreTakenWithTheirLimitCappedAt1023) {
  std::strcpy(_lib.probe().txt, "-6.0 dB \xE2\x82\xAC");
  std::string txt;
  EXPECT_EQ(_dsp->conv_param_to_str(kiv::smev::ParamScope_GLOBAL, 0, 0.5, txt, 5000), 0);
  EXPECT_EQ(_lib.probe().txt_max_len_seen, 1023);
  EXPECT_EQ(txt, "-6.0 dB \xE2\x82\xAC");
  EXPECT_EQ(_dsp->conv_param_to_str(kiv::smev::ParamScope_GLOBAL, 0, 0.5, txt, 4), 0);
  EXPECT_EQ(_lib.probe().txt_max_len_seen, 4);
  EXPECT_EQ(txt, "-6.0");
  _lib.answer(PluginDsp::CmdPlug::CONV_PARAM_TO_STR, kiv::smev::Err_NO_ROOM);
  kiv::test::LogCapture log;
  EXPECT_EQ(_dsp->conv_param_to_str(kiv::smev::ParamScope_GLOBAL, 0, 0.5, txt, 4), kiv::smev::Err_NO_ROOM);
  EXPECT_EQ(count_lines(log, "CONV_PARAM_TO_STR: no room enough to store the string"), 1);
}

TEST_F(SmevPluginDspTest, AnInvalidTextIsNotSent) {
  kiv::test::LogCapture log;
  double val = 3.0;
  const int nbr_cmd = _lib.probe().nbr_cmd;
  EXPECT_EQ(_dsp->conv_param_from_str(kiv::smev::ParamScope_GLOBAL, 0, "\xFF", val), kiv::smev::Err_BAD_UTF8);
  EXPECT_EQ(_lib.probe().nbr_cmd, nbr_cmd);
  EXPECT_EQ(val, 3.0);
  EXPECT_EQ(count_lines(log, "conv_param_str_to_nat(): UTF-8 format error"), 1);
}

TEST_F(SmevPluginDspTest, SavedStatesAreCheckedAgainstTheChunk) {
  struct Case {
    int layout;
    int want_ret;
    std::size_t want_len;
    const char *line_0;
  };
  const Case cases[] = {
      {0, 0, 84, nullptr},                                          // data ends at 84
      {1, -2, 0, "save_state(): Node 0 is out of the chunk."},      // one byte past
      {2, -2, 0, "save_state(): Node 0 has a wrong key size 0."},   // empty key
      {3, 0, 67, nullptr},                                          // 0 data bytes: the key ends at 67
      {4, 0, 0, nullptr},                                           // no node
      {5, -2, 0, "save_state(): Node 5 is out of the chunk."},      // a loop: 256 bytes hold 5 nodes
  };
  for (const Case &c : cases) {
    _lib.probe().state_layout = c.layout;
    kiv::test::LogCapture log;
    std::vector<std::uint8_t> chunk;
    std::int64_t size = 256;
    const Plugin::StateNode *head = nullptr;
    const int ret = _dsp->save_state(chunk, size, head);
    EXPECT_EQ(ret, c.want_ret) << c.layout;
    EXPECT_EQ(_lib.probe().state_max_size_seen, 256) << c.layout;
    if (ret == 0) {
      EXPECT_EQ(chunk.size(), c.want_len) << c.layout;
    }
    if (c.line_0 != nullptr) {
      EXPECT_EQ(count_lines(log, c.line_0), 1) << c.layout;
    }
  }
}

TEST_F(SmevPluginDspTest, AChunkTooSmallReportsTheSizeNeeded) {
  std::vector<std::uint8_t> chunk(10, 1);
  std::int64_t size = 100;
  const Plugin::StateNode *head = nullptr;
  EXPECT_EQ(_dsp->save_state(chunk, size, head), kiv::smev::Err_NO_ROOM);
  EXPECT_EQ(size, 256);
  EXPECT_TRUE(chunk.empty());
}

TEST_F(SmevPluginDspTest, AChunkSizeOutsideTheInterfaceIsRefused) {
  for (std::int64_t bad : {std::int64_t(-1), std::int64_t(1) << 31, std::int64_t(1) << 40}) {
    kiv::test::LogCapture log;
    std::vector<std::uint8_t> chunk;
    std::int64_t size = bad;
    const Plugin::StateNode *head = nullptr;
    EXPECT_EQ(_dsp->save_state(chunk, size, head), kiv::smev::Err_INVALID_ARGUMENT) << bad;
    EXPECT_EQ(_lib.count_cmd(Plugin::CmdPlug::SAVE_STATE), 0);
    EXPECT_EQ(count_lines(log, "save_state(): Wrong chunk size"), 1);
  }
}

TEST_F(SmevPluginDspTest, ADescriptionIsCutToTheLengthWrittenBack) {
  std::vector<std::uint8_t> desc;
  EXPECT_EQ(_dsp->describe(desc), 0);
  EXPECT_EQ(desc, (std::vector<std::uint8_t>{'o', 'k'}));
}

TEST_F(SmevPluginDspTest, ADescriptionThatNeverFitsIsAskedEightTimes) {
  _lib.answer(Component::Cmd::DESCRIBE, kiv::smev::Err_NO_ROOM);
  kiv::test::LogCapture log;
  std::vector<std::uint8_t> desc;
  EXPECT_EQ(_dsp->describe(desc), kiv::smev::Err_NO_ROOM);
  EXPECT_EQ(_lib.count_cmd(Component::Cmd::DESCRIBE), 8);
  EXPECT_EQ(desc.size(), 8320000u);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(SmevPluginDspTest, ADescriptionLengthOutsideTheBufferIsCorrupted) {
  for (int len : {-1, 65001, 0x7FFFFFFF}) {
    _lib.probe().desc_len_flag = 1;
    _lib.probe().desc_len = len;
    std::vector<std::uint8_t> desc;
    EXPECT_EQ(_dsp->describe(desc), kiv::smev::Err_DATA_CORRUPTED) << len;
    EXPECT_LE(desc.size(), 65000u);
  }
  _lib.probe().desc_len = 0;
  std::vector<std::uint8_t> desc{1, 2};
  EXPECT_EQ(_dsp->describe(desc), 0);
  EXPECT_TRUE(desc.empty());
}

TEST_F(SmevPluginDspTest, StatesFollowTheCommands) {
  EXPECT_EQ(_dsp->get_state(), PluginDsp::State_CREATED);
  EXPECT_EQ(_dsp->init(), 0);
  EXPECT_EQ(_dsp->get_state(), PluginDsp::State_INITIALIZED);
  EXPECT_EQ(_dsp->activate(), 0);
  EXPECT_EQ(_dsp->get_state(), PluginDsp::State_ACTIVATED);
  EXPECT_EQ(_dsp->deactivate(), 0);
  EXPECT_EQ(_dsp->get_state(), PluginDsp::State_INITIALIZED);
  EXPECT_EQ(_dsp->restore(), 0);
  EXPECT_EQ(_dsp->get_state(), PluginDsp::State_CREATED);
  _lib.answer(PluginDsp::CmdPlug::ACTIVATE, -2);
  EXPECT_EQ(_dsp->init(), 0);
  kiv::test::LogCapture log;
  EXPECT_EQ(_dsp->activate(), -2);
  EXPECT_EQ(_dsp->get_state(), PluginDsp::State_INITIALIZED);
  EXPECT_EQ(count_lines(log, "ACTIVATE: Returned special code -2"), 1);
  _dsp->restore();
}

TEST_F(SmevPluginDspTest, AnActivatedProxyDestroyedComplainsSendsDestroyAndReleasesItsFactoryLast) {
  ASSERT_EQ(_dsp->init(), 0);
  ASSERT_EQ(_dsp->activate(), 0);
  _fact = PluginInstancePool::FactorySPtr();
  kiv::test::LogCapture log;
  _dsp = DspSPtr();
  EXPECT_EQ(count_lines(log, "dtor(): Plug-in destructed in state 2, that's not fair!"), 1);
  const std::vector<int> cmds = _lib.cmds();
  ASSERT_GE(cmds.size(), 2u);
  EXPECT_EQ(cmds[cmds.size() - 2], Component::CmdComp::DESTROY);
  EXPECT_EQ(cmds.back(), SmevTestProbe::FACTORY_DESTROY);
  EXPECT_EQ(_pool.get_nbr_plugins(kiv::lurn::SmevPluginType_DSP), 0);
}

TEST_F(SmevPluginDspTest, CallsFromThePlugInAreCheckedBeforeTheCallback) {
  kiv::pibase::BidirComPoint &own = _dsp->use_com_point();
  kiv::smev::Plugin::CmdHost::GetTransportPosition pos{};
  kiv::test::LogCapture log;

  kiv::pibase::BidirComPoint foreign = own;
  EXPECT_EQ(SmevPluginDsp::plugin_callback_static(&foreign, Plugin::CmdHost::GET_TRANSPORT_POSITION, &pos),
            kiv::smev::Err_DATA_CORRUPTED);
  EXPECT_EQ(count_lines(log, "plugin_callback_static(): data corrupted - object addresses are not consistent."), 1);
  foreign._host_data_ptr = nullptr;
  EXPECT_EQ(SmevPluginDsp::plugin_callback_static(&foreign, Plugin::CmdHost::GET_TRANSPORT_POSITION, &pos),
            kiv::smev::Err_DATA_CORRUPTED);
  EXPECT_EQ(count_lines(log, "plugin_callback_static(): data corrupted - _host_data_ptr is null."), 1);
  EXPECT_EQ(pos.loc.sample_pos, 0);

  EXPECT_EQ(SmevPluginDsp::plugin_callback_static(&own, 0x3204, &pos), -1);
  EXPECT_EQ(count_lines(log, "plugin_callback(): Call to a unknown or not-implemented host opcode: 0x3204."), 1);

  EXPECT_EQ(SmevPluginDsp::plugin_callback_static(&own, Plugin::CmdHost::GET_TRANSPORT_POSITION, &pos), 0);
  EXPECT_EQ(pos.loc.sample_pos, 48000);
}

TEST_F(SmevPluginDspTest, NullRecordsAreRefusedWithTheirLine) {
  struct Case {
    int cmd;
    const char *line_0;
  };
  const Case cases[] = {
      {0x0001, "cb_report_error(): null pointer."},
      {0x0002, "cb_describe(): null pointer."},
      {0x0003, "cb_get_vendor_specific_data(): null pointer."},
      {0x0004, "cb_get_call_context(): null pointer."},
      {0x2203, "cb_get_transport_position(): null pointer."},
      {0x3201, "cb_send_events_sync(): null pointer."},
      {0x3202, "cb_get_unique_note_id(): null pointer."},
      {0x10000000, "cb_get_sample_info(): null pointer."},
      {0x10000001, "cb_use_sample_cache(): null pointer."},
  };
  for (const Case &c : cases) {
    kiv::test::LogCapture log;
    EXPECT_EQ(SmevPluginDsp::plugin_callback_static(&_dsp->use_com_point(), c.cmd, nullptr), -2) << c.line_0;
    EXPECT_EQ(count_lines(log, c.line_0), 1);
  }
}

TEST_F(SmevPluginDspTest, CallsReachTheCallbackWithTheirRecords) {
  kiv::pibase::BidirComPoint &own = _dsp->use_com_point();
  Component::Cmd::ReportError rep{"bad\nline"};
  EXPECT_EQ(SmevPluginDsp::plugin_callback_static(&own, Component::Cmd::REPORT_ERROR, &rep), 0);
  ASSERT_EQ(_cb._error_list.size(), 1u);
  EXPECT_EQ(_cb._error_list[0], "bad\nline");

  std::uint8_t buf[8] = {};
  Component::Cmd::Describe desc{buf, 8};
  EXPECT_EQ(SmevPluginDsp::plugin_callback_static(&own, Component::Cmd::DESCRIBE, &desc), 0);
  EXPECT_EQ(desc.max_data_len, 3);

  PluginDsp::CmdHost::GetUniqueNoteId note{-5};
  EXPECT_EQ(SmevPluginDsp::plugin_callback_static(&own, PluginDsp::CmdHost::GET_UNIQUE_NOTE_ID, &note), 0);
  EXPECT_EQ(note.note_id, 77);

  PluginDsp::Event evt{};
  const PluginDsp::Event *good_arr[3] = {&evt, &evt, &evt};
  PluginDsp::CmdHost::SendEventsSync good{{good_arr, 3}};
  EXPECT_EQ(SmevPluginDsp::plugin_callback_static(&own, PluginDsp::CmdHost::SEND_EVENTS_SYNC, &good), 0);
  EXPECT_EQ(_cb._nbr_events, 3);
  const PluginDsp::Event *bad_arr[3] = {&evt, nullptr, &evt};
  PluginDsp::CmdHost::SendEventsSync bad{{bad_arr, 3}};
  EXPECT_EQ(SmevPluginDsp::plugin_callback_static(&own, PluginDsp::CmdHost::SEND_EVENTS_SYNC, &bad),
            kiv::smev::Err_DATA_CORRUPTED);
  EXPECT_EQ(_cb._nbr_events, 3);

  EXPECT_EQ(SmevPluginDsp::plugin_callback_static(&own, Plugin::CmdHost::SIGNAL_STATE_CHANGE, nullptr), 0);
  EXPECT_EQ(_cb._nbr_state_change, 1);
  kiv::lurn::SplMgr::CmdHost::GetSampleInfo info{};
  EXPECT_EQ(SmevPluginDsp::plugin_callback_static(&own, 0x10000000, &info), 0);
  EXPECT_EQ(info._len, 100);
}

TEST(SmevPluginDsp, WithoutCallbackSetACallIsRefusedWithItsLine) {
  SmevTestLib lib(KIV_LURN_SMEV_TEST_DEFAULT);
  FactoryCbRecorder fact_cb;
  PluginInstancePool pool(fact_cb);
  PluginInstancePool::FactorySPtr fact;
  ASSERT_EQ(pool.get_factory_for_lib(fact, lib.file()), 0);
  SmevPluginDsp dsp(fact, "Kiv#TestScripted");
  kiv::test::LogCapture log;
  Plugin::CmdHost::GetTransportPosition pos{};
  EXPECT_EQ(SmevPluginDsp::plugin_callback_static(&dsp.use_com_point(), Plugin::CmdHost::GET_TRANSPORT_POSITION, &pos),
            -2);
  EXPECT_EQ(count_lines(log, "plugin_callback(): Error - callback not set yet."), 1);
  // Nothing behind the point: nothing is sent, not even DESTROY.
  EXPECT_EQ(dsp.init(), -2);
}

TEST(SmevPluginDsp, TheCallbackChangesOnlyWhenCommitted) {
  SmevTestLib lib(KIV_LURN_SMEV_TEST_DEFAULT);
  FactoryCbRecorder fact_cb;
  InstanceCbRecorder first;
  InstanceCbRecorder second;
  PluginInstancePool pool(fact_cb);
  PluginInstancePool::FactorySPtr fact;
  ASSERT_EQ(pool.get_factory_for_lib(fact, lib.file()), 0);
  DspSPtr dsp;
  ASSERT_EQ(fact->instantiate_dsp(dsp, "Kiv#TestScripted", false, fact, first), 0);
  kiv::lurn::BufferedRef<kiv::lurn::PluginInstanceCbInterface> &ref = dsp->use_callback_addr();
  ref.set(&second);
  EXPECT_TRUE(ref.has_transaction_started());
  EXPECT_EQ(SmevPluginDsp::plugin_callback_static(&dsp->use_com_point(), Plugin::CmdHost::SIGNAL_STATE_CHANGE,
                                                  nullptr),
            0);
  EXPECT_EQ(first._nbr_state_change, 1);
  ref.rollback();
  EXPECT_FALSE(ref.has_transaction_started());
  ref.set(&second);
  ref.commit_fast();
  EXPECT_EQ(SmevPluginDsp::plugin_callback_static(&dsp->use_com_point(), Plugin::CmdHost::SIGNAL_STATE_CHANGE,
                                                  nullptr),
            0);
  EXPECT_EQ(second._nbr_state_change, 1);
  EXPECT_EQ(first._nbr_state_change, 1);
}

// The real gain processor behind the proxy: set up, activated, and a
// parameter event in the first block scales every later input.
TEST(SmevPluginDsp, TheGainProcessorScalesItsInputAfterAParameterEvent) {
  SmevTestLib lib(KIV_LURN_SMEV_TEST_DEFAULT);
  FactoryCbRecorder fact_cb;
  InstanceCbRecorder cb;
  PluginInstancePool pool(fact_cb);
  PluginInstancePool::FactorySPtr fact;
  ASSERT_EQ(pool.get_factory_for_lib(fact, lib.file()), 0);
  DspSPtr dsp;
  ASSERT_EQ(fact->instantiate_dsp(dsp, "Kiv#TestGain", false, fact, cb), 0);
  pool.add_plugin(*dsp);

  dsp->init();
  ASSERT_EQ(dsp->get_state(), PluginDsp::State_INITIALIZED);
  ASSERT_EQ(kiv::pibase::Tools::not_imp_success(dsp->set_sample_freq(48000.0)), 0);
  ASSERT_EQ(kiv::pibase::Tools::not_imp_success(dsp->set_process_block_len(1, 256)), 0);
  int chn_in[1] = {1};
  int chn_out[1] = {1};
  PluginDsp::AudioConf conf{};
  conf.port[0] = PluginDsp::AudioConfPort{1, 1, chn_in};
  conf.port[1] = PluginDsp::AudioConfPort{1, 1, chn_out};
  int data_in = 0;
  int data_out = 0;
  PluginDsp::PinConfNego result = PluginDsp::PinConfNego_UNACCEPTABLE;
  ASSERT_EQ(dsp->negotiate_pin_conf(conf, data_in, data_out, result), 0);
  ASSERT_NE(result, PluginDsp::PinConfNego_UNACCEPTABLE);
  ASSERT_EQ(dsp->set_pin_conf(conf, data_in, data_out), 0);
  int latency = -1;
  dsp->get_process_latency(latency);
  EXPECT_EQ(latency, 0);
  ASSERT_EQ(kiv::pibase::Tools::not_imp_success(dsp->activate()), 0);
  double norm = 0.0;
  ASSERT_EQ(dsp->conv_param_nat_to_norm(kiv::smev::ParamScope_GLOBAL, 0, 0.5, norm), 0);

  std::vector<float> in(256, 1.0f);
  std::vector<float> out(256, 0.0f);
  float *in_ptr = in.data();
  float *out_ptr = out.data();
  PluginDsp::PinData pin_in{&in_ptr, PluginDsp::BufferActivity_NORMAL};
  PluginDsp::PinData pin_out{&out_ptr, PluginDsp::BufferActivity_NORMAL};
  PluginDsp::Event evt{};
  evt.evt_type = PluginDsp::EventType_PARAM;
  evt.timestamp = 0;
  evt.data.param.loc = kiv::smev::ParamLocation{kiv::smev::ParamScope_GLOBAL, 0, 0};
  evt.data.param.duration = 0;
  evt.data.param.val_start = norm;
  evt.data.param.val_end = norm;
  const PluginDsp::Event *evt_arr[1] = {&evt};
  for (int block = 0; block < 8; ++block) {
    PluginDsp::ProcessInfo info{};
    info.port[0].pin_ptr = &pin_in;
    info.port[1].pin_ptr = &pin_out;
    info.evt_list = PluginDsp::EventList{evt_arr, (block == 0) ? 1 : 0};
    pin_out.activity = PluginDsp::BufferActivity_NORMAL;
    ASSERT_EQ(dsp->process(info, 256), 0);
  }
  EXPECT_NEAR(out[255], 0.5f, 1e-4);
  EXPECT_NEAR(out[0], 0.5f, 1e-4);
  dsp->deactivate();
  dsp->restore();
}

} // namespace
