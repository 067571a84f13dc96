// The main program's and the engine's replicas of one program on one client
// master (thread ids 0 and 1), in one process or with the engine's in a
// guest program over the pipe: both declare the same schema, so an object
// inserted on one side is the same class on the other, and local signals
// reach both.

#include "GuestSignals.h"
#include "ProgramRig.h"

#include "kiv/tessor/model/SchemaObserver.h"
#include "kiv/tessor/model/Track.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "test_support/RuntimeDir.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ProgramRig;
using kiv::tessor::model::test::ServerRig;
namespace mt = kiv::tessor::model::test;

class InitGuiObserver : public SchemaObserver {
public:
  std::atomic<int> _init_gui_cnt{0};

protected:
  void do_notify_document_changed(kiv::vorl::Object &) override {}
  void do_signal(kiv::vorl::Object *object_ptr, std::uint32_t type, const kiv::vorl::DataMaster &) override {
    if (dynamic_cast<Root *>(object_ptr) != nullptr && type == Root::Signal_INIT_GUI) {
      ++_init_gui_cnt;
    }
  }
};

TEST(SchemaMirror, ATrackInsertedByTheMainReplicaIsATrackInTheEngines) {
  ServerRig server;
  ProgramRig program(server.get_port(), "alice", 2);
  ASSERT_TRUE(program.join());
  program.session(0, [](Root &root) {
    kiv::vorl::Args none;
    Rack &rack = *root._rack_arr.insert(root._rack_arr.end(), none);
    kiv::vorl::Args plugin_args;
    plugin_args.push(std::string("Synth")).push(std::string("Dranvek#Genkiv.Squell.dsp"));
    Plugin &plugin = *rack._plugin_arr.insert(rack._plugin_arr.end(), plugin_args);
    kiv::vorl::Args track_args;
    track_args.push(false);
    plugin._track_arr.insert(plugin._track_arr.end(), track_args);
  });
  auto engine_track_class = [&] {
    int class_id = 0;
    program.call(1, [&](kiv::vorl::DocumentClient &doc) {
      auto &root = *dynamic_cast<Root *>(doc.get_root());
      if (root._rack_arr.size() == 1 && root._rack_arr.begin()->_plugin_arr.size() == 1) {
        Plugin &plugin = *root._rack_arr.begin()->_plugin_arr.begin();
        if (plugin._track_arr.size() == 1) {
          const Track &track = *plugin._track_arr.begin();
          class_id = track.get_cdm()->get_class_id();
        }
      }
    });
    return class_id;
  };
  ASSERT_TRUE(kiv::test::wait_until([&] { return engine_track_class() != 0; }));
  EXPECT_EQ(engine_track_class(), kiv::vorl::ClassDescription<Track>::use().get_class_id());
  EXPECT_EQ(engine_track_class(), 56);
}

TEST(SchemaMirror, InitGuiReachesBothReplicas) {
  ServerRig server;
  ProgramRig program(server.get_port(), "alice", 2);
  InitGuiObserver main_observer;
  InitGuiObserver engine_observer;
  ASSERT_TRUE(program.join());
  program.call(0, [&](kiv::vorl::DocumentClient &doc) { doc.bind(main_observer); });
  program.call(1, [&](kiv::vorl::DocumentClient &doc) { doc.bind(engine_observer); });
  program.call(0, [](kiv::vorl::DocumentClient &doc) { dynamic_cast<Root *>(doc.get_root())->signal_init_gui(); });
  EXPECT_TRUE(
      kiv::test::wait_until([&] { return main_observer._init_gui_cnt == 1 && engine_observer._init_gui_cnt == 1; }));
  // The observers go before the program: unbind them on its thread.
  static InitGuiObserver idle;
  program.call(0, [&](kiv::vorl::DocumentClient &doc) { doc.bind(idle); });
  program.call(1, [&](kiv::vorl::DocumentClient &doc) { doc.bind(idle); });
}

TEST(SchemaMirror, ATrackInsertedOnEitherSideOfThePipeIsATrackOnTheOther) {
  kiv::test::RuntimeDir runtime_dir;
  ServerRig server;
  ProgramRig program(server.get_port(), "alice", 1, KIV_TEST_HELPER_MODEL_GUEST);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.join());
  const std::string track_class = "kiv.tessor.Track:" + std::to_string(kiv::vorl::ClassDescription<Track>::use().get_class_id());

  // From the main replica to the guest.
  program.session(0, [](Root &root) { mt::insert_track(root, "Main"); });
  std::string report;
  EXPECT_TRUE(kiv::test::wait_until([&] {
    report = program.guest_report();
    return report == "Main:" + track_class + "\n";
  })) << report;

  // From the guest to the main replica.
  program.signal_all(mt::GuestSignal_INSERT_TRACK);
  std::string main_tracks;
  EXPECT_TRUE(kiv::test::wait_until([&] {
    program.call(0, [&](kiv::vorl::DocumentClient &doc) {
      main_tracks = mt::list_tracks(*dynamic_cast<Root *>(doc.get_root()));
    });
    return main_tracks == "Main:" + track_class + "\nEngine:" + track_class + "\n";
  })) << main_tracks;
  EXPECT_TRUE(kiv::test::wait_until([&] { return program.guest_report() == main_tracks; }));
}

} // namespace
