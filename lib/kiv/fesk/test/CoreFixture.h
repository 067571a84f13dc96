#pragma once

// An audio I/O core whose PortAudio access object is the forwarding one, set
// up by a hook when the core creates it at init.

#include "ForwardingPortaudio.h"
#include "JackServer.h"
#include "TestOwner.h"
#include "kiv/fesk/AudioIOCore.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace kiv::fesk::test {

class CoreFixture : public ::testing::Test {
protected:
  CoreFixture() : _core(make_core()) {}

  void TearDown() override {
    if (_core->get_state() == AudioIOState_ACTIVATED) {
      _core->deactivate();
    }
    if (_core->get_state() == AudioIOState_SELECTED) {
      _core->release_engine();
    }
    _core->restore();
  }

  // The current core stopped and replaced by a new one: each case of a
  // table starts from scratch.
  void renew_core() {
    TearDown();
    _core = make_core();
  }

  // init, then the JACK engine selected.
  void init_and_select() {
    ASSERT_EQ(_core->init(), 0);
    std::vector<EngineDesc> engine_list;
    _core->get_engine_list(engine_list);
    _jack_engine = find_jack_engine(engine_list);
    if (_jack_engine < 0) {
      // A stalled server: a new one, and the core made again.
      renew_core();
      ASSERT_TRUE(restart_jack_server());
      ASSERT_EQ(_core->init(), 0);
      _core->get_engine_list(engine_list);
      _jack_engine = find_jack_engine(engine_list);
    }
    ASSERT_GE(_jack_engine, 0);
    ASSERT_EQ(_core->select_engine(_jack_engine), 0);
  }

  // An owner that outlives the stream: a test ending with the core active
  // leaves the stopping to TearDown, and the stream thread calls its owner
  // until then.
  TestOwner &add_owner(std::vector<int> in_chn_list, std::vector<int> out_chn_list) {
    _owner_list.push_back(std::make_unique<TestOwner>(std::move(in_chn_list), std::move(out_chn_list)));
    return *_owner_list.back();
  }

  static PinSetMapping make_mapping(std::initializer_list<std::vector<int>> pin_list) {
    PinSetMapping set;
    for (const std::vector<int> &chn_list : pin_list) {
      PinMapping pin;
      for (int chn : chn_list) {
        pin.add_chn(chn);
      }
      set.add_pin(pin);
    }
    return set;
  }

  static DeviceAttributes make_attrib(int in_dev, int nbr_in, int out_dev, int nbr_out, double sample_freq = 48000,
                                      long latency = 256) {
    DeviceAttributes attrib;
    attrib.use_side_attrib(kiv::dsp::PinDir_IN).set_data(in_dev, nbr_in);
    attrib.use_side_attrib(kiv::dsp::PinDir_OUT).set_data(out_dev, nbr_out);
    attrib.set_sample_freq(sample_freq);
    attrib.set_latency(latency);
    return attrib;
  }

  std::unique_ptr<AudioIOCore> make_core() {
    return std::make_unique<AudioIOCore>([this]() -> PortaudioInterface * {
      auto *pa_ptr = new ForwardingPortaudio;
      if (_configure_fn) {
        _configure_fn(*pa_ptr);
      }
      _pa_ptr = pa_ptr;
      return pa_ptr;
    });
  }

  std::function<void(ForwardingPortaudio &pa)> _configure_fn;
  ForwardingPortaudio *_pa_ptr = nullptr; // owned by the core
  std::vector<std::unique_ptr<TestOwner>> _owner_list; // destroyed after the core
  std::unique_ptr<AudioIOCore> _core;
  int _jack_engine = -1;
};

} // namespace kiv::fesk::test
