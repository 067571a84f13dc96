// The root's transactions over every rack's per-user switches: matching
// another user's mutes and solos (two programs on one server) and freezing.

#include "ModelTestKit.h"
#include "ProgramRig.h"

#include "kiv/vorl/object/Args.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::ProgramRig;
using kiv::tessor::model::test::RecordingSlot;
using kiv::tessor::model::test::ServerRig;
using kiv::vorl::Args;

Root &root_of(kiv::vorl::DocumentClient &doc) { return *dynamic_cast<Root *>(doc.get_root()); }

TEST(RootSample, MatchingMutesAndSolosCopiesTheOtherUsersAndClearsWhereHeHasNone) {
  ServerRig server;
  ProgramRig alice(server.get_port(), "alice");
  ASSERT_TRUE(alice.join());
  alice.session(0, [](Root &root) {
    root.ext_add_client_data();
    for (int i = 0; i < 3; ++i) {
      Args none;
      root._rack_arr.insert(root._rack_arr.end(), none);
    }
  });
  // Alice mutes and solos all three racks for herself.
  alice.call(0, [](kiv::vorl::DocumentClient &doc) {
    for (Rack &rack : root_of(doc)._rack_arr) {
      rack.tx_mute(true);
      rack.tx_solo(true);
    }
  });
  ProgramRig bob(server.get_port(), "bob");
  ASSERT_TRUE(bob.join());
  bob.session(0, [](Root &root) { root.ext_add_client_data(); });
  ASSERT_TRUE(kiv::test::wait_until([&] {
    std::size_t racks = 0;
    bob.call(0, [&](kiv::vorl::DocumentClient &doc) { racks = root_of(doc)._rack_arr.size(); });
    return racks == 3;
  }));
  bob.call(0, [](kiv::vorl::DocumentClient &doc) {
    Root &root = root_of(doc);
    Rack &first = root._rack_arr.front();
    first.tx_mute(true);
    first.tx_solo(false);
    Rack &second = *++root._rack_arr.begin();
    second.tx_solo(true);
  });
  // Alice takes bob's: his first rack muted, his second soloed, the third
  // (never touched by him) cleared.
  ASSERT_TRUE(kiv::test::wait_until([&] {
    bool seen = false;
    alice.call(0, [&](kiv::vorl::DocumentClient &doc) {
      Root &root = root_of(doc);
      seen = root._client_data_coll.size() == 2 && (++root._rack_arr.begin())->_client_data_coll.size() == 2;
    });
    return seen;
  }));
  std::string label;
  alice.call(0, [&](kiv::vorl::DocumentClient &doc) {
    Root &root = root_of(doc);
    const ClientData *bob_data = nullptr;
    for (const ClientData &c : root._client_data_coll) {
      if (c.get_user_id() != doc.get_user_id()) {
        bob_data = &c;
      }
    }
    ASSERT_NE(bob_data, nullptr);
    root.tx_match_mutes_solos(*bob_data);
    root.get_undo_annotation(label);
    std::vector<std::pair<bool, bool>> states;
    for (const Rack &rack : root._rack_arr) {
      states.emplace_back(rack.is_mute(), rack.is_solo());
    }
    EXPECT_EQ(states, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}, {false, false}}));
  });
  EXPECT_EQ(label, "Match Mute and Solos of bob");
  bob.call(0, [](kiv::vorl::DocumentClient &doc) {
    EXPECT_TRUE(root_of(doc)._rack_arr.front().is_mute()) << "bob's own records are his";
    EXPECT_FALSE(root_of(doc)._rack_arr.back().is_mute());
  });
}

TEST(RootSample, FreezingRacksEnablesTheirBouncesInOneStep) {
  RecordingSlot slot;
  ModelClient client(slot);
  std::vector<Rack *> racks;
  client.session([&](Root &root) {
    root.ext_add_client_data();
    for (int i = 0; i < 3; ++i) {
      Args none;
      racks.push_back(&*root._rack_arr.insert(root._rack_arr.end(), none));
    }
  });
  bool done = false;
  client.input([&](Root &root) { done = root.tx_freeze_racks({racks[0], racks[2]}); });
  EXPECT_TRUE(done);
  EXPECT_TRUE(racks[0]->is_sample_enabled());
  EXPECT_FALSE(racks[1]->is_sample_enabled());
  EXPECT_TRUE(racks[2]->is_sample_enabled());
  std::string label;
  client.use_root().get_undo_annotation(label);
  EXPECT_EQ(label, "Freeze Racks");
  client.input([&](Root &root) {
    ASSERT_TRUE(root.use_session_guard().start());
    EXPECT_FALSE(root.tx_freeze_racks({racks[1]}));
    root.use_session_guard().revert();
  });
  EXPECT_FALSE(racks[1]->is_sample_enabled());
}

} // namespace
