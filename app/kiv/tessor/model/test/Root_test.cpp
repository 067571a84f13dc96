// The root: each user's client data, pattern names and the undo history,
// and the tempo and signature lists.

#include "ModelTestKit.h"

#include "kiv/lurn/SeqInfoLinearTime.h"
#include "kiv/lurn/TempoList.h"
#include "kiv/lurn/TimeSigList.h"
#include "kiv/tessor/model/PatternClassKbd.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/Err.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;
using kiv::vorl::Args;

TEST(RootClientData, IsMadeWithTheUserNameAndTheStartingScales) {
  RecordingSlot slot;
  ModelClient client(slot, ModelClient::Start::with_root, 3, 0, "alice");
  client.session([](Root &root) { root.ext_add_client_data(); });
  Root &root = client.use_root();
  ASSERT_EQ(root._client_data_coll.size(), 1u);
  ClientData *self = root.use_self_client_data();
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self->_user_name.to_string(), "alice");
  EXPECT_EQ(static_cast<ClientData::FocusRegion>(self->_focus_region), ClientData::FocusRegion_SEQUENCE);
  const ViewMetrics &metrics = self->_view_sequence_info._metrics;
  EXPECT_EQ(static_cast<ViewMetrics::Lod>(metrics._lod), ViewMetrics::Lod_NORMAL);
  EXPECT_EQ(static_cast<double>(metrics._metrics_normal._x_scale), 30.0);
  EXPECT_EQ(static_cast<double>(metrics._metrics_normal._y_scale), 24.0);
  EXPECT_EQ(static_cast<double>(metrics._metrics_detailed._x_scale), 90.0);
  EXPECT_EQ(static_cast<double>(metrics._metrics_detailed._y_scale), 96.0);
  EXPECT_FALSE(static_cast<bool>(self->_view_sequence_info._tempo_track_visible_flag));
}

TEST(RootClientData, AddedTwiceIsOneObject) {
  RecordingSlot slot;
  ModelClient client(slot);
  client.session([](Root &root) {
    root.ext_add_client_data();
    root.ext_add_client_data();
  });
  client.session([](Root &root) { root.ext_add_client_data(); });
  EXPECT_EQ(client.use_root()._client_data_coll.size(), 1u);
}

TEST(RootClientData, ShowsTheTempoTrackOnlyWithTwoTemposOrMore) {
  for (int tempo_cnt : {0, 1, 2, 3}) {
    SCOPED_TRACE(tempo_cnt);
    RecordingSlot slot;
    ModelClient client(slot);
    client.session([tempo_cnt](Root &root) {
      for (int i = 0; i < tempo_cnt; ++i) {
        root.ext_add_tempo(4.0 * i, 100.0 + i);
      }
    });
    client.session([](Root &root) { root.ext_add_client_data(); });
    EXPECT_EQ(
        static_cast<bool>(client.use_root().use_self_client_data()->_view_sequence_info._tempo_track_visible_flag),
        tempo_cnt >= 2);
  }
}

TEST(RootClientData, AnotherUsersClientDataIsNotTheLocalOne) {
  RecordingSlot other_slot;
  ModelClient other(other_slot, ModelClient::Start::with_root, 5, 0, "bob");
  other.session([](Root &root) { root.ext_add_client_data(); });
  // Bob's record, carried to this replica as the server would.
  RecordingSlot slot;
  ModelClient client(slot);
  for (const RecordingSlot::Tx &tx : other_slot.network_txs()) {
    client.incoming_transaction(kiv::vorl::test::data_of(tx._bytes), tx._desc.get_tx_id(), 1);
  }
  Root &root = client.use_root();
  ASSERT_EQ(root._client_data_coll.size(), 1u);
  EXPECT_EQ(root.use_self_client_data(), nullptr);
  client.session([](Root &r) { r.ext_add_client_data(); });
  EXPECT_EQ(root._client_data_coll.size(), 2u);
  ASSERT_NE(root.use_self_client_data(), nullptr);
  EXPECT_EQ(root.use_self_client_data()->_user_name.to_string(), "tester");
}

TEST(RootClientData, TheCacheIsDroppedWhenItsObjectGoes) {
  RecordingSlot slot;
  ModelClient client(slot);
  client.session([](Root &root) { root.ext_add_client_data(); });
  Root &root = client.use_root();
  ASSERT_NE(root.use_self_client_data(), nullptr);
  client.session([](Root &r) { r._client_data_coll.erase(r._client_data_coll.begin()); });
  EXPECT_EQ(root.use_self_client_data(), nullptr);
  client.session([](Root &r) { r.ext_add_client_data(); });
  EXPECT_EQ(root._client_data_coll.size(), 1u);
  ASSERT_NE(root.use_self_client_data(), nullptr);
}

// A replica with a plug-in holding two MIDI pattern classes.
struct TwoPatterns {
  RecordingSlot slot;
  ModelClient client{slot};
  PatternClass *first = nullptr;
  PatternClass *second = nullptr;

  TwoPatterns() {
    client.session([&](Root &root) {
      root.ext_add_client_data();
      Args none;
      Rack &rack = *root._rack_arr.insert(root._rack_arr.end(), none);
      Args plugin_args;
      plugin_args.push(std::string("Synth")).push(std::string("Dranvek#Genkiv.Squell.dsp"));
      Plugin &plugin = *rack._plugin_arr.insert(rack._plugin_arr.end(), plugin_args);
      first = &*plugin._pattern_class_coll.insert<PatternClassKbd>(none);
      second = &*plugin._pattern_class_coll.insert<PatternClassKbd>(none);
    });
  }
};

TEST(RootUndo, RenamingOnePatternOrSeveralIsLabelledAccordingly) {
  TwoPatterns doc;
  Root &root = doc.client.use_root();
  doc.client.input([&](Root &r) { r.tx_set_name({doc.first}, "Verse"); });
  EXPECT_EQ(doc.first->_name.to_string(), "Verse");
  std::string label;
  root.get_undo_annotation(label);
  EXPECT_EQ(label, "Change Pattern Name");
  doc.client.input([&](Root &r) { r.tx_set_name({doc.first, doc.second}, "Chorus"); });
  EXPECT_EQ(doc.first->_name.to_string(), "Chorus");
  EXPECT_EQ(doc.second->_name.to_string(), "Chorus");
  root.get_undo_annotation(label);
  EXPECT_EQ(label, "Change Patterns Name");
}

TEST(RootUndo, UndoGivesBackTheLabelAndTheSelectionAndTheOldValues) {
  TwoPatterns doc;
  Root &root = doc.client.use_root();
  doc.client.input([&](Root &r) { r.tx_set_name({doc.first}, "Verse"); });
  std::string annotation = "before";
  std::string selection = "before";
  int rc = 0;
  doc.client.input([&](Root &r) { rc = r.undo(annotation, selection); });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(annotation, "Change Pattern Name");
  // Both saved selections were empty: two zero counts.
  EXPECT_EQ(selection, "AAAAAAAAAAA=");
  EXPECT_EQ(doc.first->_name.to_string(), "");

  annotation = "before";
  doc.client.input([&](Root &r) { rc = r.redo(annotation, selection); });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(annotation, "Change Pattern Name");
  EXPECT_EQ(doc.first->_name.to_string(), "Verse");
  (void)root;
}

TEST(RootUndo, AnEmptyHistoryLeavesBothOutputs) {
  RecordingSlot slot;
  ModelClient client(slot);
  std::string annotation = "a";
  std::string selection = "s";
  EXPECT_EQ(client.use_root().undo(annotation, selection), kiv::vorl::Err_UNDO_EMPTY_STACK);
  EXPECT_EQ(kiv::vorl::Err_UNDO_EMPTY_STACK, -12468);
  EXPECT_EQ(annotation, "a");
  EXPECT_EQ(selection, "s");
  EXPECT_EQ(client.use_root().redo(annotation, selection), kiv::vorl::Err_UNDO_EMPTY_STACK);
  EXPECT_EQ(annotation, "a");
}

TEST(RootUndo, AStepWithoutLabelIsLoggedAndStillUndone) {
  RecordingSlot slot;
  ModelClient client(slot);
  Root &root = client.use_root();
  // A recorded step that sets no label.
  kiv::vorl::TxSessionGuard &guard = root.use_session_guard();
  guard.prepare_record(root.use_scribe());
  ASSERT_TRUE(guard.start());
  root.ext_add_tempo(2.0, 100.0);
  guard.commit();
  client.notify_post_user_inputs_tasks();
  ASSERT_EQ(root._tempo_coll.size(), 1u);

  kiv::test::LogCapture cap;
  std::string annotation = "kept";
  std::string selection = "kept";
  int rc = -1;
  client.input([&](Root &r) { rc = r.undo(annotation, selection); });
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(cap.contains("missing undo annotation"));
  EXPECT_EQ(annotation, "kept");
  EXPECT_EQ(root._tempo_coll.size(), 0u);
}

TEST(RootTempo, WithoutEventsTheTempoIs120) {
  RecordingSlot slot;
  ModelClient client(slot);
  Root &root = client.use_root();
  for (double position : {-3.0, 0.0, 4.0, 1000.0}) {
    EXPECT_EQ(root.get_tempo_at_position(position), 120.0);
    EXPECT_EQ(root.use_tempo_at_position(position), nullptr);
  }
}

TEST(RootTempo, ATempoAppliesFromItsPositionOn) {
  RecordingSlot slot;
  ModelClient client(slot);
  client.session([](Root &root) { root.ext_add_tempo(8.0, 90.0); });
  Root &root = client.use_root();
  EXPECT_EQ(root.get_tempo_at_position(4.0), 120.0);
  EXPECT_EQ(root.get_tempo_at_position(8.0), 90.0);
  EXPECT_EQ(root.get_tempo_at_position(100.0), 90.0);
}

TEST(RootTempo, ANegativePositionAsksForTheTempoAtZero) {
  RecordingSlot slot;
  ModelClient client(slot);
  client.session([](Root &root) {
    root.ext_add_tempo(0.0, 140.0);
    root.ext_add_tempo(4.0, 70.0);
  });
  Root &root = client.use_root();
  EXPECT_EQ(root.get_tempo_at_position(-3.0), 140.0);
  EXPECT_EQ(root.use_tempo_at_position(-3.0), nullptr);
  ASSERT_NE(root.use_tempo_at_position(5.0), nullptr);
  EXPECT_EQ(static_cast<double>(root.use_tempo_at_position(5.0)->_tempo), 70.0);
}

TEST(RootTempo, TxAddTempoIsOneUndoableStep) {
  RecordingSlot slot;
  ModelClient client(slot);
  Root &root = client.use_root();
  client.input([](Root &r) { r.tx_add_tempo(2.0, 60.0); });
  client.input([](Root &r) { r.tx_add_signature(0.0, 3, 4); });
  EXPECT_EQ(root.get_tempo_at_position(3.0), 60.0);
  std::string label;
  root.get_undo_annotation(label);
  EXPECT_EQ(label, "Add Signature");
  std::string selection;
  client.input([&](Root &r) { EXPECT_EQ(r.undo(label, selection), 0); });
  client.input([&](Root &r) { EXPECT_EQ(r.undo(label, selection), 0); });
  EXPECT_EQ(label, "Add Tempo");
  EXPECT_EQ(root._tempo_coll.size(), 0u);
  EXPECT_EQ(root._signature_coll.size(), 0u);
}

TEST(RootTempo, ATxThatCannotStartReturnsTheEnd) {
  RecordingSlot slot;
  ModelClient client(slot);
  Root &root = client.use_root();
  ASSERT_EQ(client.start_session(), 0);
  EXPECT_TRUE(root.tx_add_tempo(2.0, 60.0) == root._tempo_coll.end());
  EXPECT_TRUE(root.tx_add_signature(2.0, 3, 4) == root._signature_coll.end());
  client.notify_post_user_inputs_tasks();
  client.commit_session();
  client.notify_post_user_inputs_tasks();
  EXPECT_EQ(root._tempo_coll.size(), 0u);
}

TEST(RootTempo, SignaturesInForceAndTheLargestDenominator) {
  RecordingSlot slot;
  ModelClient client(slot);
  Root &root = client.use_root();
  double sig_position = -1;
  std::int64_t numerator = 0;
  std::int64_t denominator = 0;
  root.get_signature_at_position(sig_position, numerator, denominator, 10.0);
  EXPECT_EQ(sig_position, 0.0);
  EXPECT_EQ(numerator, 4);
  EXPECT_EQ(denominator, 4);
  client.session([](Root &r) { r.ext_add_signature(0.0, 3, 2); });
  EXPECT_EQ(root.get_max_signature_denominator(), 4);
  client.session([](Root &r) { r.ext_add_signature(8.0, 7, 8); });
  EXPECT_EQ(root.get_max_signature_denominator(), 8);
  root.get_signature_at_position(sig_position, numerator, denominator, 9.0);
  EXPECT_EQ(sig_position, 8.0);
  EXPECT_EQ(numerator, 7);
  EXPECT_EQ(denominator, 8);
  root.get_signature_at_position(sig_position, numerator, denominator, -1.0);
  EXPECT_EQ(numerator, 4);
}

TEST(RootTempo, ATempoRemovedInTheLastTransactionIsNotInTheEnginesList) {
  // Declared first: the client tells its observer until it goes.
  kiv::vorl::test::FunctionObserver observer;
  RecordingSlot slot;
  ModelClient client(slot);
  client.session([](Root &root) {
    root.ext_add_tempo(0.0, 120.0);
    root.ext_add_tempo(8.0, 90.0);
  });
  Root &root = client.use_root();
  kiv::lurn::TempoList list;
  root.build_tempo_list(list);
  ASSERT_EQ(list.get_nbr_tempos(), 2);
  EXPECT_EQ(list.use_tempo(1).get_tempo(), 90.0);

  // Observers see the removed tempo during the post phase of its removal.
  int seen_cnt = -1;
  observer._on_changed = [&](kiv::vorl::Object &) {
    kiv::lurn::TempoList during;
    root.build_tempo_list(during);
    seen_cnt = during.get_nbr_tempos();
  };
  client.bind(observer);
  client.session([](Root &r) {
    auto it = r._tempo_coll.begin();
    ++it;
    r.ext_erase(it);
  });
  EXPECT_EQ(seen_cnt, 1);
  root.build_tempo_list(list);
  ASSERT_EQ(list.get_nbr_tempos(), 1);
  EXPECT_EQ(list.use_tempo(0).get_tempo(), 120.0);
}

TEST(RootTempo, TheEnginesSignatureListCountsBarsWithShadows) {
  RecordingSlot slot;
  ModelClient client(slot);
  client.session([](Root &root) {
    root.ext_add_signature(0.0, 4, 4);
    root.ext_add_signature(10.0, 3, 4);
  });
  kiv::lurn::TimeSigList list;
  client.use_root().build_time_sig_list(list);
  ASSERT_EQ(list.get_nbr_timesig(), 3);
  EXPECT_EQ(list.use_timesig(1).get_bar(), 2);
  EXPECT_EQ(list.use_timesig(1).get_numer(), 2);
  EXPECT_EQ(list.use_timesig(2).get_bar(), 3);
  EXPECT_EQ(list.use_timesig(2).get_numer(), 3);
}

TEST(RootTempo, ALocalRateOfZeroBuildsTheMapAt44100) {
  RecordingSlot slot;
  ModelClient client(slot);
  client.session([](Root &root) {
    root.ext_add_tempo(0.0, 120.0);
    root.ext_add_signature(0.0, 4, 4);
  });
  Root &root = client.use_root();
  kiv::lurn::SeqInfoLinearTime silt;
  root.build_silt(silt, 0.0);
  EXPECT_EQ(silt.get_sample_freq(), 44100.0);
  EXPECT_DOUBLE_EQ(silt.conv_beat_to_spl_f(2.0), 44100.0);
  root.build_silt(silt, 48000.0);
  EXPECT_EQ(silt.get_sample_freq(), 48000.0);
  EXPECT_EQ(root.get_silt().get_sample_freq(), 44100.0);
}

TEST(RootTempo, TheCachedMapIsRebuiltOnlyAfterInvalidation) {
  RecordingSlot slot;
  ModelClient client(slot);
  Root &root = client.use_root();
  client.session([](Root &r) { r.ext_add_tempo(0.0, 120.0); });
  EXPECT_DOUBLE_EQ(root.get_silt().conv_beat_to_spl_f(2.0), 44100.0);
  client.session([](Root &r) { r.use_tempo_at_position(0.0)->_tempo = 60.0; });
  EXPECT_DOUBLE_EQ(root.get_silt().conv_beat_to_spl_f(2.0), 44100.0) << "still the cached map";
  root.invalidate_silt();
  EXPECT_DOUBLE_EQ(root.get_silt().conv_beat_to_spl_f(2.0), 88200.0);
}

TEST(RootTempo, AMovedTempoIsSortedAgainByPosition) {
  RecordingSlot slot;
  ModelClient client(slot);
  client.session([](Root &root) {
    root.ext_add_tempo(0.0, 100.0);
    root.ext_add_tempo(4.0, 110.0);
    root.ext_add_tempo(8.0, 120.0);
  });
  Root &root = client.use_root();
  client.session([](Root &r) { r.use_tempo_at_position(0.0)->_position = 6.0; });
  std::vector<double> positions;
  for (const Tempo &tempo : root._tempo_coll) {
    positions.push_back(tempo._position);
  }
  EXPECT_EQ(positions, (std::vector<double>{4.0, 6.0, 8.0}));
  EXPECT_EQ(root.get_tempo_at_position(7.0), 100.0);
}

} // namespace
