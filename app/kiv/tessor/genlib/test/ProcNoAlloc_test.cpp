#include "ProcHost.h"

#include "kiv/gesk/SimpleFactoryBase.h"
#include "kiv/gesk/SimplePluginDspInstantiator.h"
#include "kiv/smev/PluginDsp.h"
#include "kiv/tessor/genlib/idol/IdolPiDsp.h"
#include "kiv/tessor/genlib/limit/LimitPiDsp.h"
#include "kiv/tessor/genlib/mixst/MixstPiDsp.h"
#include "kiv/tessor/genlib/peq/PEqPiDsp.h"
#include "kiv/tessor/genlib/squell/SquellPiDsp.h"
#include "kiv/tessor/genlib/swirlo/SwirloPiDsp.h"
#include "kiv/tessor/genlib/vocod/VocodPiDsp.h"
#include "test_support/AllocCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using kiv::gesk::SimplePluginDspInstantiator;
using kiv::smev::PluginDsp;
using kiv::tessor::genlib::test::PinBufs;
using kiv::tessor::genlib::test::ProcHost;
using Event = PluginDsp::Event;

const kiv::gesk::SimpleComboEntry g_table[] = {
    {{&SimplePluginDspInstantiator<kiv::tessor::genlib::mixst::MixstPiDsp>::instantiate, "MixSt"}, {nullptr, nullptr}},
    {{&SimplePluginDspInstantiator<kiv::tessor::genlib::peq::PEqPiDsp>::instantiate, "PEq"}, {nullptr, nullptr}},
    {{&SimplePluginDspInstantiator<kiv::tessor::genlib::limit::LimitPiDsp>::instantiate, "Limit"}, {nullptr, nullptr}},
    {{&SimplePluginDspInstantiator<kiv::tessor::genlib::swirlo::SwirloPiDsp>::instantiate, "Swirlo"},
     {nullptr, nullptr}},
    {{&SimplePluginDspInstantiator<kiv::tessor::genlib::squell::SquellPiDsp>::instantiate, "Squell"},
     {nullptr, nullptr}},
    {{&SimplePluginDspInstantiator<kiv::tessor::genlib::idol::IdolPiDsp>::instantiate, "Idol"}, {nullptr, nullptr}},
    {{&SimplePluginDspInstantiator<kiv::tessor::genlib::vocod::VocodPiDsp>::instantiate, "Vocod"}, {nullptr, nullptr}},
    {{nullptr, nullptr}, {nullptr, nullptr}},
};

struct ProcCase {
  const char *id;
  int nbr_pin_in; // a second input pin is a side chain of the same count
  int nbr_param;
};

// Processing with ramps, jumps, events naming no parameter and a silent
// block, after the host set everything up.
TEST(ProcNoAlloc, NoProcessorAllocatesWhileProcessing) {
  const ProcCase cases[] = {{"MixSt", 1, 7}, {"PEq", 1, 20}, {"Limit", 1, 1},
                            {"Swirlo", 1, 9}, {"Squell", 2, 8}, {"Idol", 2, 8}, {"Vocod", 2, 9}};
  for (const ProcCase &c : cases) {
    SCOPED_TRACE(c.id);
    ProcHost host(g_table, c.id);
    ASSERT_EQ(0, host._ret);
    host.set_block_len(1024); // only some processors take it
    int chn_in[2] = {2, 2};
    int chn_out[1] = {2};
    PluginDsp::CmdPlug::SetPinConf conf{};
    conf.conf.audio.port[0] = {c.nbr_pin_in, c.nbr_pin_in, chn_in};
    conf.conf.audio.port[1] = {1, 1, chn_out};
    ASSERT_EQ(0, host.send(PluginDsp::CmdPlug::SET_PIN_CONF, &conf));
    PluginDsp::CmdPlug::SetSampleFreq rate{44100};
    ASSERT_EQ(0, host.send(PluginDsp::CmdPlug::SET_SAMPLE_FREQ, &rate));
    ASSERT_EQ(0, host.send(PluginDsp::CmdPlug::ACTIVATE, nullptr));
    host._sent_evt_list.reserve(64);

    PinBufs bufs(2, 2, 1024);
    bufs.fill_noise(9);
    std::vector<Event> evt_arr;
    for (int index = 0; index < c.nbr_param; ++index) {
      evt_arr.push_back(ProcHost::make_param_evt(10 * index, index, 0.7, 300));
      evt_arr.push_back(ProcHost::make_param_evt(500 + index, index, 0.3));
    }
    evt_arr.push_back(ProcHost::make_param_evt(77, 99, 0.5));
    std::vector<const Event *> evt_ptr_arr(evt_arr.size());
    PluginDsp::CmdPlug::Process rec{};
    rec.info.port[0].pin_ptr = bufs._pin_in.data();
    rec.info.port[1].pin_ptr = bufs._pin_out.data();
    rec.info.evt_list.evt_ptr_arr = evt_ptr_arr.data();
    rec.nbr_spl = 1024;

    // The first block also makes the process's log writer (a dropped event
    // is logged), which a host has long made before.
    std::unique_ptr<kiv::test::AllocCounter> counter_uptr;
    for (int blk = 0; blk < 7; ++blk) {
      if (blk == 1) {
        counter_uptr = std::make_unique<kiv::test::AllocCounter>(kiv::test::AllocCounter::Scope::THREAD);
      }
      const bool evt_flag = (blk % 2 == 0);
      for (std::size_t k = 0; k < evt_arr.size(); ++k) {
        evt_ptr_arr[k] = &evt_arr[k];
      }
      rec.info.evt_list.nbr_evt = evt_flag ? int(evt_arr.size()) : 0;
      const int activity = (blk == 3) ? PluginDsp::BufferActivity_SILENT : PluginDsp::BufferActivity_NORMAL;
      bufs._pin_in[0].activity = activity;
      bufs._pin_in[1].activity = activity;
      bufs._pin_out[0].activity = PluginDsp::BufferActivity_NORMAL;
      ASSERT_EQ(0, host.send(PluginDsp::CmdPlug::PROCESS, &rec));
    }
    EXPECT_EQ(0, counter_uptr->stop());
  }
}

} // namespace
