// Two users' programs on one document server: one user's transport cues,
// audio configuration and MIDI devices reach the other's replica without
// moving the other's own playhead; a late joiner starts from what is
// stored; and the exchange records reach the engine's replica intact, in
// process and over the pipe.

#include "GuestSignals.h"
#include "ProgramRig.h"

#include "kiv/tessor/model/BounceInfo.h"
#include "kiv/tessor/model/ClientAudioMidiData.h"
#include "kiv/tessor/model/ClientData.h"
#include "kiv/tessor/model/PlayheadInfo.h"
#include "kiv/tessor/model/RecordingInfo.h"
#include "kiv/tessor/model/SampleInfo.h"
#include "kiv/tessor/model/SchemaObserver.h"
#include "kiv/tessor/model/SignalPayload.h"
#include "kiv/tessor/model/Track.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/object/Args.h"
#include "test_support/RuntimeDir.h"
#include "test_support/Wait.h"

#include "RecordBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <string>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ProgramRig;
using kiv::tessor::model::test::ServerRig;
using Bytes = std::vector<std::uint8_t>;
namespace mt = kiv::tessor::model::test;

Root &root_of(kiv::vorl::DocumentClient &doc) { return *dynamic_cast<Root *>(doc.get_root()); }

// One user's edit as its own input task on replica 0.
void edit(ProgramRig &program, const std::function<void(Root &)> &fn) {
  program.call(0, [&](kiv::vorl::DocumentClient &doc) {
    fn(root_of(doc));
    doc.notify_post_user_inputs_tasks();
  });
}

// What a replica shows of one user's transport and configuration.
struct Seen {
  bool found = false;
  double position = -1.0;
  bool playing = false;
  bool armed = false;
  bool loop = false;
  double loop_begin = -1.0;
  double loop_end = -1.0;
  std::string engine;
  double sample_freq = -1.0;
  std::vector<std::string> devices;

  bool operator==(const Seen &other) const = default;
};

// The records of the user who is not the replica's own (other_flag), or
// the replica's own.
Seen seen_at(ProgramRig &program, bool other_flag) {
  Seen seen;
  program.call(0, [&](kiv::vorl::DocumentClient &doc) {
    Root &root = root_of(doc);
    const int self = doc.get_user_id();
    for (ClientData &client_data : root._client_data_coll) {
      if ((client_data.get_user_id() != self) != other_flag) {
        continue;
      }
      const PlayheadInfo &playhead = client_data.use_playhead_info();
      seen.found = true;
      seen.position = playhead.get_position();
      seen.playing = playhead.is_playing();
      seen.armed = playhead.is_record_triggered();
      seen.loop = playhead.is_loop_enabled();
      seen.loop_begin = playhead.get_loop_begin_position();
      seen.loop_end = playhead.get_loop_end_position();
    }
    for (const ClientAudioMidiData &data : root._client_audio_midi_data_coll) {
      if ((data.get_user_id() != self) != other_flag) {
        continue;
      }
      seen.engine = data.use_audio_config().get_audio_engine();
      seen.sample_freq = data.use_audio_config().get_sample_freq();
      for (const MidiDevice &device : data.use_midi_device_arr()) {
        seen.devices.push_back(device.get_api_name() + "/" + device.get_device_name());
      }
    }
  });
  return seen;
}

PlayheadInfo &playhead_of(Root &root) { return root.use_self_client_data()->use_playhead_info(); }

void join_with_records(ProgramRig &program) {
  ASSERT_TRUE(program.join());
  program.session(0, [](Root &root) {
    static_cast<void>(root.ext_add_client_data());
    static_cast<void>(root.ext_add_client_audio_midi_data());
  });
}

TEST(TracksTwoUsers, OneUsersTransportConfigurationAndDevicesReachTheOtherWhoseOwnPlayheadStaysStopped) {
  ServerRig server;
  ProgramRig alice(server.get_port(), "alice");
  join_with_records(alice);
  ProgramRig bob(server.get_port(), "bob");
  join_with_records(bob);

  edit(alice, [](Root &root) { playhead_of(root).tx_set_loop(4.0, 8.0); });
  edit(alice, [](Root &root) {
    PlayheadInfo &playhead = playhead_of(root);
    if (playhead.start_session_position()) {
      playhead.session_set_position(6.0);
      playhead.commit_session_position();
    }
  });
  edit(alice, [](Root &root) { playhead_of(root).tx_toggle_trigger_record(); });
  edit(alice, [](Root &root) { playhead_of(root).tx_play(); });
  edit(alice, [](Root &root) {
    ClientAudioMidiData &data = *root.get_self_client_audio_midi_data_ptr();
    data.tx_set_audio_config("JACK", "system", "system", 48000.0, 256, 0, {{{0}}, {{0, 1}}});
    data.tx_clear_midi_device_arr();
    data.tx_add_midi_device("Keys", "ALSA", true);
    data.tx_add_midi_device("Pads", "ALSA", false);
  });

  Seen expected;
  expected.found = true;
  expected.position = 6.0;
  expected.playing = true;
  expected.armed = true;
  expected.loop = true;
  expected.loop_begin = 4.0;
  expected.loop_end = 8.0;
  expected.engine = "JACK";
  expected.sample_freq = 48000.0;
  expected.devices = {"ALSA/Keys", "ALSA/Pads"};
  EXPECT_EQ(seen_at(alice, false), expected);
  Seen at_bob;
  EXPECT_TRUE(kiv::test::wait_until([&] {
    at_bob = seen_at(bob, true);
    return at_bob == expected;
  })) << "bob sees alice at " << at_bob.position << ", playing " << at_bob.playing << ", engine " << at_bob.engine;

  const Seen bob_own = seen_at(bob, false);
  EXPECT_TRUE(bob_own.found);
  EXPECT_EQ(bob_own.position, 0.0);
  EXPECT_FALSE(bob_own.playing);
  EXPECT_FALSE(bob_own.armed);
  EXPECT_FALSE(bob_own.loop);
  EXPECT_EQ(bob_own.engine, "");
  EXPECT_TRUE(bob_own.devices.empty());
}

TEST(TracksTwoUsers, ALateJoinerSeesTheStoredLoopAtZeroStoppedAndNotArmed) {
  ServerRig server;
  ProgramRig alice(server.get_port(), "alice");
  join_with_records(alice);
  // An onlooker: once it has alice's last change, the server has handled
  // every one of them, and the late joiner gets what they left stored.
  ProgramRig bob(server.get_port(), "bob");
  ASSERT_TRUE(bob.join());
  edit(alice, [](Root &root) { playhead_of(root).tx_set_loop(2.0, 10.0); });
  edit(alice, [](Root &root) { playhead_of(root).tx_toggle_trigger_record(3.0); });
  edit(alice, [](Root &root) { playhead_of(root).tx_play(); });
  edit(alice, [](Root &root) {
    root.get_self_client_audio_midi_data_ptr()->tx_set_audio_config("JACK", "a", "b", 48000.0, 1, 2, {});
  });
  ASSERT_TRUE(seen_at(alice, false).playing);
  ASSERT_TRUE(kiv::test::wait_until([&] { return seen_at(bob, true).engine == "JACK"; }));

  ProgramRig carol(server.get_port(), "carol");
  ASSERT_TRUE(carol.join());
  Seen late;
  ASSERT_TRUE(kiv::test::wait_until([&] {
    late = seen_at(carol, true);
    return late.found;
  }));
  EXPECT_TRUE(late.loop);
  EXPECT_EQ(late.loop_begin, 2.0);
  EXPECT_EQ(late.loop_end, 10.0);
  EXPECT_EQ(late.position, 0.0);
  EXPECT_FALSE(late.playing);
  EXPECT_FALSE(late.armed);
  EXPECT_EQ(late.engine, "") << "the configuration comes with the next change";
}

// The engine's side: every signal a replica receives, by object and type.
class SignalLog : public SchemaObserver {
public:
  struct Received {
    std::int64_t ref;
    std::uint32_t type;
    Bytes payload;
  };
  std::vector<Received> _received;

protected:
  void do_notify_document_changed(kiv::vorl::Object &) override {}
  void do_signal(kiv::vorl::Object *object_ptr, std::uint32_t type, const kiv::vorl::DataMaster &data) override {
    _received.push_back({object_ptr != nullptr ? object_ptr->get_ref() : 0, type,
                         Bytes(data.data(), data.data() + data.size())});
  }
};

using kiv::tessor::model::test::bytes_of;
using kiv::tessor::model::test::list_bytes_of;
using kiv::tessor::model::test::payload_of;

struct Orders {
  BounceInfo bounce;
  BounceDoneInfo done;
  std::list<RecordingInfo> recordings;
  std::list<SampleAddInfo> samples;
  SampleInfo sample;
  RecordConfig record_config;

  Orders() {
    BounceInfo::Item item;
    item._dst_path = "/tmp/out.wav";
    item._format = BounceInfo::Format_WAV_F32;
    item._auth_token = "token";
    bounce._item_list.push_back(item);
    bounce._end_ts = 16.0;
    done._err = 0;
    done._soundcloud_song_id = 9;
    RecordingInfo take;
    take._duration = 4.0;
    take._note_raw_data_list.push_back({0.0, 1.0, 60, 0.5});
    recordings.push_back(take);
    sample._file_path = "/tmp/in.wav";
    sample._nbr_sample = 44100;
    samples.emplace_back(sample);
    record_config._preroll_flag = true;
  }
  // Sends every order from a replica of the program.
  void send(Root &root) const {
    root.signal_new_recording(recordings);
    root.signal_bounce(bounce);
    root.signal_bounce_done(done);
    root.signal_add_samples(samples);
    root.signal_record_config(record_config);
    Rack &rack = *root._rack_arr.begin();
    rack.signal_add_sample(sample);
    rack.signal_bounce_done("/tmp/out.wav");
    const Track &track = *rack._plugin_arr.begin()->_track_arr.begin();
    track.signal_add_samples(std::vector<SampleAddInfo>(samples.begin(), samples.end()));
  }
};

TEST(TracksTwoUsers, EachExchangeRecordArrivesIntactInTheEngineReplica) {
  ServerRig server;
  ProgramRig program(server.get_port(), "alice", 2);
  ASSERT_TRUE(program.join());
  program.session(0, [](Root &root) { mt::insert_track(root, "Main"); });
  SignalLog engine;
  program.call(1, [&](kiv::vorl::DocumentClient &doc) { doc.bind(engine); });
  ASSERT_TRUE(kiv::test::wait_until([&] {
    bool ready = false;
    program.call(1, [&](kiv::vorl::DocumentClient &doc) { ready = !root_of(doc)._rack_arr.empty(); });
    return ready;
  }));
  const Orders orders;
  program.call(0, [&](kiv::vorl::DocumentClient &doc) { orders.send(root_of(doc)); });
  std::vector<SignalLog::Received> received;
  ASSERT_TRUE(kiv::test::wait_until([&] {
    program.call(1, [&](kiv::vorl::DocumentClient &) { received = engine._received; });
    return received.size() >= 8;
  }));
  static SignalLog idle;
  program.call(1, [&](kiv::vorl::DocumentClient &doc) { doc.bind(idle); });

  ASSERT_EQ(received.size(), 8u);
  std::list<RecordingInfo> recordings;
  EXPECT_EQ(received[0].type, static_cast<std::uint32_t>(Root::Signal_NEW_RECORDING));
  ASSERT_TRUE(Root::get_signal_new_recording(recordings, payload_of(received[0].payload)));
  EXPECT_EQ(list_bytes_of(recordings), list_bytes_of(orders.recordings));
  BounceInfo bounce;
  EXPECT_EQ(received[1].type, static_cast<std::uint32_t>(Root::Signal_BOUNCE));
  ASSERT_TRUE(Root::get_signal_bounce(bounce, payload_of(received[1].payload)));
  EXPECT_EQ(bytes_of(bounce), bytes_of(orders.bounce));
  BounceDoneInfo done;
  ASSERT_TRUE(Root::get_signal_bounce_done(done, payload_of(received[2].payload)));
  EXPECT_EQ(done._soundcloud_song_id, 9);
  std::list<SampleAddInfo> samples;
  ASSERT_TRUE(Root::get_signal_add_samples(samples, payload_of(received[3].payload)));
  EXPECT_EQ(list_bytes_of(samples), list_bytes_of(orders.samples));
  RecordConfig record_config;
  EXPECT_EQ(received[4].type, static_cast<std::uint32_t>(Root::Signal_RECORD_CONFIG));
  ASSERT_TRUE(Root::get_signal_record_config(record_config, payload_of(received[4].payload)));
  EXPECT_TRUE(record_config._preroll_flag);
  SampleInfo sample;
  EXPECT_EQ(received[5].type, static_cast<std::uint32_t>(Rack::Signal_ADD_SAMPLE));
  EXPECT_NE(received[5].ref, received[0].ref) << "from the rack";
  ASSERT_TRUE(Rack::get_signal_add_sample(sample, payload_of(received[5].payload)));
  EXPECT_EQ(bytes_of(sample), bytes_of(orders.sample));
  EXPECT_EQ(Rack::get_signal_bounce_done(payload_of(received[6].payload)), "/tmp/out.wav");
  std::list<SampleAddInfo> track_samples;
  EXPECT_EQ(received[7].type, static_cast<std::uint32_t>(Track::Signal_ADD_SAMPLES));
  ASSERT_TRUE(read_signal_payload_list(track_samples, payload_of(received[7].payload), "test"));
  EXPECT_EQ(list_bytes_of(track_samples), list_bytes_of(orders.samples));
}

TEST(TracksTwoUsers, TheExchangeRecordsCrossThePipeToTheEngineProgram) {
  kiv::test::RuntimeDir runtime_dir;
  ServerRig server;
  ProgramRig program(server.get_port(), "alice", 1, KIV_TEST_HELPER_MODEL_GUEST);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.join());
  program.session(0, [](Root &root) { mt::insert_track(root, "Main"); });
  // The rack has reached the guest before its signals go.
  ASSERT_TRUE(kiv::test::wait_until([&] { return !program.guest_report().empty(); }));
  const Orders orders;
  program.call(0, [&](kiv::vorl::DocumentClient &doc) { orders.send(root_of(doc)); });
  // The guest decodes each record with the same readers, writes it again
  // and reports whether the bytes came back the same.
  const std::string expected =
      "Root 6 intact\nRoot 7 intact\nRoot 8 intact\nRoot 14 intact\nRoot 23 intact\nRack 1 intact\nRack 0 intact\n"
      "Track 0 intact\n";
  std::string report;
  EXPECT_TRUE(kiv::test::wait_until([&] {
    report = program.guest_report(mt::GuestSignal_REPORT_EXCHANGE);
    return report == expected;
  })) << report;
}

} // namespace
