// The audio-track plug-in: each user's recording input, the rules between
// tapes that listen to the same input, and no change while the user
// records.

#include "ModelTestKit.h"

#include "kiv/tessor/model/ClientData.h"
#include "kiv/tessor/model/PatternClassTape.h"
#include "kiv/tessor/model/PlayheadInfo.h"
#include "kiv/tessor/model/Tape.h"
#include "kiv/tessor/model/TemporalEventGroupTapeNote.h"
#include "kiv/tessor/model/Track.h"
#include "kiv/vorl/object/Args.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;
using kiv::vorl::Args;
using Bytes = std::vector<std::uint8_t>;

// Three tapes of one track each, made by user 3; bob (user 5) has a replica.
struct TapeDoc {
  RecordingSlot slot;
  ModelClient client{slot};
  RecordingSlot bob_slot;
  ModelClient bob{bob_slot, ModelClient::Start::empty, 5, 0, "bob"};
  std::vector<Tape *> tapes;
  std::size_t bob_sent = 0;

  TapeDoc() {
    client.session([&](Root &root) {
      root.ext_add_client_data();
      for (int i = 0; i < 3; ++i) {
        Args none;
        Rack &rack = *root._rack_arr.insert(root._rack_arr.end(), none);
        Args tape_args;
        tape_args.push(std::string("Tape")).push(std::string("Dranvek#Genkiv.Tape.dsp"));
        auto &tape = dynamic_cast<Tape &>(*rack._plugin_arr.insert<Tape>(rack._plugin_arr.end(), tape_args));
        Args track_args;
        track_args.push(false);
        tape._track_arr.insert(tape._track_arr.end(), track_args);
        tapes.push_back(&tape);
      }
    });
    client.approve_all(10);
    const auto written = client.write_document();
    EXPECT_EQ(bob.read_document(kiv::vorl::test::data_of(Bytes(written->begin(), written->end()))), 0);
  }
  Track &track(std::size_t i) { return *tapes[i]->_track_arr.begin(); }
  void local(const std::function<void(Root &)> &edit) { client.session(edit); }
  // Bob's edit, carried to user 3's replica as the server would.
  void remote(const std::function<void(std::vector<Tape *> &)> &edit) {
    bob.session([&](Root &root) {
      std::vector<Tape *> bob_tapes;
      for (Rack &rack : root._rack_arr) {
        bob_tapes.push_back(&dynamic_cast<Tape &>(*rack._plugin_arr.begin()));
      }
      edit(bob_tapes);
    });
    std::int64_t rev = 20 + static_cast<std::int64_t>(bob_sent);
    const auto txs = bob_slot.network_txs();
    for (; bob_sent < txs.size(); ++bob_sent) {
      client.incoming_transaction(kiv::vorl::test::data_of(txs[bob_sent]._bytes), txs[bob_sent]._desc.get_tx_id(),
                                  ++rev);
    }
  }
  // User 5's arming of a track of user 3's replica.
  bool bob_armed(std::size_t i) {
    for (const ClientTrackData &record : track(i)._client_data_coll) {
      if (record.represents(5)) {
        return record.is_record_triggered();
      }
    }
    return false;
  }
  std::int64_t bob_pin(std::size_t i) {
    for (const ClientTapeData &record : tapes[i]->_client_tape_data_coll) {
      if (record.represents(5)) {
        return record.get_input_pin_nbr();
      }
    }
    return -2;
  }
  std::string undo_label() {
    std::string label = "<none>";
    client.use_root().get_undo_annotation(label);
    return label;
  }
};

TEST(TapePlugin, APinOnAnArmedTapeDisarmsTheLocalUsersOtherTapesOnThatPin) {
  TapeDoc doc;
  doc.remote([](std::vector<Tape *> &t) {
    t[1]->ext_set_input_pin_nbr(2);
    t[1]->_track_arr.begin()->ext_toggle_record_trigger(false);
  });
  doc.local([&](Root &) {
    doc.tapes[1]->ext_set_input_pin_nbr(2);
    doc.tapes[2]->ext_set_input_pin_nbr(1);
    for (std::size_t i = 0; i < 3; ++i) {
      doc.track(i).ext_toggle_record_trigger(false);
    }
  });
  ASSERT_TRUE(doc.bob_armed(1));
  doc.client.input([&](Root &) { doc.tapes[0]->tx_set_input_pin_nbr(2); });
  EXPECT_EQ(doc.tapes[0]->get_input_pin_nbr(), 2);
  EXPECT_EQ(doc.undo_label(), "Change Tape Input");
  EXPECT_FALSE(doc.track(1).is_record_triggered()) << "the other tape on pin 2";
  EXPECT_EQ(doc.tapes[1]->get_input_pin_nbr(), 2) << "keeps its pin";
  EXPECT_TRUE(doc.track(2).is_record_triggered()) << "pin 1 is another input";
  EXPECT_TRUE(doc.track(0).is_record_triggered());
  EXPECT_TRUE(doc.bob_armed(1)) << "bob's arming is his";
  EXPECT_EQ(doc.bob_pin(1), 2);
}

TEST(TapePlugin, APinOnATapeThatIsNotArmedChangesNoOtherTape) {
  TapeDoc doc;
  doc.local([&](Root &) {
    doc.tapes[1]->ext_set_input_pin_nbr(2);
    doc.track(1).ext_toggle_record_trigger(false);
  });
  doc.client.input([&](Root &) { doc.tapes[0]->tx_set_input_pin_nbr(2); });
  EXPECT_TRUE(doc.track(1).is_record_triggered());
  // Taking the pin away is the other rule.
  doc.local([&](Root &) { doc.tapes[0]->ext_set_input_pin_nbr_remove_other_pin(2); });
  EXPECT_EQ(doc.tapes[1]->get_input_pin_nbr(), -1);
  EXPECT_FALSE(doc.track(1).is_record_triggered());
  EXPECT_EQ(doc.tapes[0]->get_input_pin_nbr(), 2);
}

TEST(TapePlugin, RemovingTheInputMakesTheRecordAndDisarmsTheLocalTracks) {
  TapeDoc doc;
  doc.local([&](Root &) { doc.track(0).ext_toggle_record_trigger(false); });
  ASSERT_TRUE(doc.tapes[0]->_client_tape_data_coll.empty());
  bool changed = false;
  kiv::vorl::test::FunctionObserver observer;
  observer._on_changed = [&](kiv::vorl::Object &) { changed = doc.tapes[0]->input_pin_nbr_changed(); };
  doc.client.bind(observer);
  doc.client.input([&](Root &) { doc.tapes[0]->tx_remove_input_pin(); });
  EXPECT_TRUE(changed) << "the record came";
  ASSERT_EQ(doc.tapes[0]->_client_tape_data_coll.size(), 1u);
  EXPECT_EQ(doc.tapes[0]->get_input_pin_nbr(), -1);
  EXPECT_FALSE(doc.track(0).is_record_triggered());
  EXPECT_EQ(doc.undo_label(), "Remove Tape Input");
  static kiv::vorl::test::FunctionObserver idle;
  doc.client.bind(idle);
}

TEST(TapePlugin, WhileTheLocalUserRecordsTheInputCannotChange) {
  TapeDoc doc;
  doc.local([&](Root &) { doc.tapes[0]->ext_set_input_pin_nbr(1); });
  PlayheadInfo &playhead = doc.client.use_root().use_self_client_data()->use_playhead_info();
  doc.client.input([&](Root &) { playhead.tx_toggle_trigger_record(); });
  doc.client.input([&](Root &) { playhead.tx_play(); });
  ASSERT_TRUE(playhead.is_recording());
  const std::string label = doc.undo_label();
  const std::size_t sent = doc.slot.network_txs().size();
  doc.client.input([&](Root &) {
    doc.tapes[0]->tx_set_input_pin_nbr(3);
    doc.tapes[0]->tx_remove_input_pin();
  });
  EXPECT_EQ(doc.tapes[0]->get_input_pin_nbr(), 1);
  EXPECT_EQ(doc.undo_label(), label);
  EXPECT_EQ(doc.slot.network_txs().size(), sent);
  // Inside a transaction of the root's own the rule is not asked.
  doc.local([&](Root &) { doc.tapes[0]->ext_set_input_pin_nbr(3); });
  EXPECT_EQ(doc.tapes[0]->get_input_pin_nbr(), 3);
}

TEST(TapePlugin, ANewAudioPatternClassHoldsOneTapeNoteGroup) {
  TapeDoc doc;
  PatternClass *made = nullptr;
  PatternClass *copy = nullptr;
  doc.local([&](Root &) {
    made = &*doc.tapes[0]->ext_add_pattern_class();
    copy = &*doc.tapes[1]->ext_add_pattern_class(*made);
  });
  for (PatternClass *pattern_class : {made, copy}) {
    ASSERT_NE(dynamic_cast<PatternClassTape *>(pattern_class), nullptr);
    ASSERT_EQ(pattern_class->_temporal_event_group_coll.size(), 1u);
    EXPECT_NE(dynamic_cast<TemporalEventGroupTapeNote *>(&*pattern_class->_temporal_event_group_coll.begin()),
              nullptr);
  }
  EXPECT_EQ(copy->get_ancestor_ptr<Tape>(), doc.tapes[1]);
}

TEST(TapePlugin, ClearingAllClientsLeavesNoPinAndNoArming) {
  TapeDoc doc;
  doc.remote([](std::vector<Tape *> &t) {
    t[0]->ext_set_input_pin_nbr(4);
    t[0]->_track_arr.begin()->ext_toggle_record_trigger(false);
  });
  doc.local([&](Root &) {
    doc.tapes[0]->ext_set_input_pin_nbr(2);
    doc.track(0).ext_toggle_record_trigger(false);
  });
  ASSERT_EQ(doc.bob_pin(0), 4);
  doc.local([&](Root &) { doc.tapes[0]->ext_remove_input_pin_all_clients(); });
  EXPECT_EQ(doc.bob_pin(0), -1);
  EXPECT_EQ(doc.tapes[0]->get_input_pin_nbr(), -1);
  EXPECT_FALSE(doc.bob_armed(0));
  EXPECT_FALSE(doc.track(0).is_record_triggered());
}

} // namespace
