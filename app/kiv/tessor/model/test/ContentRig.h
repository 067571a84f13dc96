#pragma once

// One project replica with a tape rack (two tracks, two samples, an audio
// pattern playing them) and a MIDI plug-in's class, for the tests of the
// content below the tracks.

#include "ModelTestKit.h"

#include "kiv/tessor/model/ClientData.h"
#include "kiv/tessor/model/NoteTape.h"
#include "kiv/tessor/model/PatternClassTape.h"
#include "kiv/tessor/model/PatternInstanceTape.h"
#include "kiv/tessor/model/Rack.h"
#include "kiv/tessor/model/SampleInfo.h"
#include "kiv/tessor/model/Tape.h"
#include "kiv/tessor/model/Track.h"
#include "kiv/vorl/object/Args.h"

#include <string>
#include <vector>

namespace kiv::tessor::model::test {

struct ContentRig {
  RecordingSlot slot;
  ModelClient client{slot};
  Rack *rack = nullptr;
  Tape *tape = nullptr;
  std::vector<Track *> tracks;
  Sample *sample = nullptr;
  Sample *original = nullptr;
  PatternClassTape *tape_class = nullptr;
  NoteTape *note = nullptr;

  ContentRig() {
    client.session([&](Root &root) {
      static_cast<void>(root.ext_add_client_data());
      kiv::vorl::Args none;
      rack = &*root._rack_arr.insert(root._rack_arr.end(), none);
      kiv::vorl::Args args;
      args.push(std::string("Tape")).push(std::string(Rack::TAPE_DSP_ID));
      tape = &dynamic_cast<Tape &>(*rack->_plugin_arr.insert<Tape>(rack->_plugin_arr.end(), args));
      for (int i = 0; i < 2; ++i) {
        tracks.push_back(&*tape->ext_insert_track(3.0, false));
      }
      sample = &add_sample(root, 44100);
      original = &add_sample(root, 44100);
      tape_class = &dynamic_cast<PatternClassTape &>(*tape->ext_add_pattern_class());
      note = &tape_class->ext_set_samples(*sample, *original);
      note->_duration = 10000.0;
    });
    std::int64_t nbr = 0;
    client.use_root().cache_track_nbr(nbr);
  }

  // Inside a session.
  static Sample &add_sample(Root &root, std::int64_t frames, double rate = 44100.0) {
    SampleInfo info;
    info._nbr_sample = frames;
    info._sample_rate = rate;
    info._chn_cnt = 1;
    return *root.ext_add_sample(info);
  }

  // An instance of the audio pattern on a track, in its own session.
  PatternInstanceTape &add_instance(std::size_t track, double position, double duration, double class_offset = 0.0,
                                    double loop_phase = 0.0) {
    PatternInstanceTape *instance = nullptr;
    client.session([&](Root &) {
      instance = &dynamic_cast<PatternInstanceTape &>(
          *tracks[track]->ext_add_pattern_instance(*tape_class, position, duration, class_offset, loop_phase));
    });
    return *instance;
  }
};

} // namespace kiv::tessor::model::test
