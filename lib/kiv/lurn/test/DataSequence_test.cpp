#include "SeqTestDoc.h"

#include "kiv/lurn/Err.h"
#include "kiv/lurn/LlciSequence.h"
#include "kiv/lurn/TempoList.h"
#include "kiv/lurn/TimeSigList.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace kiv::lurn;
using namespace kiv::lurn::test;
using Ids = std::vector<std::int32_t>;

TEST(DataSequence, ATrackForAPlugInTheDocumentLacksIsRefusedAndTheOutIdStaysInvalid) {
  SeqTestDoc t;
  std::int32_t track_id = 77;
  EXPECT_EQ(t.add_track(track_id, 424242), Err_INVALID_PLUGIN_ID);
  EXPECT_EQ(track_id, -1);
  EXPECT_EQ(t.published().get_nbr_tracks(), 0);
  EXPECT_TRUE(t.published_msgs().empty());
  EXPECT_EQ(t._core._nbr_publish, 0);
  t.expect_idle();
}

TEST(DataSequence, AddingATrackPublishesItLastInTheOrderAndTellsTheSequencerInOneStep) {
  SeqTestDoc t;
  const std::int32_t t1 = t.add_track(t._p1);
  const std::int32_t t2 = t.add_track(t._p2);
  ASSERT_GT(t1, 0);
  ASSERT_GT(t2, 0);
  EXPECT_EQ(t.published().get_nbr_tracks(), 2);
  EXPECT_EQ(t.published().use_track(t2).get_device_id(), t.id(t._p2));
  EXPECT_EQ(t.track_order(), (Ids{t1, t2}));
  EXPECT_EQ(t.published().use_track_order_map().at(t2), 1);
  const std::string p1 = std::to_string(t.id(t._p1));
  const std::string p2 = std::to_string(t.id(t._p2));
  EXPECT_EQ(t.published_msgs(), (std::vector<std::string>{"add_track " + std::to_string(t1) + " " + p1, "order_track",
                                                           "add_track " + std::to_string(t2) + " " + p2,
                                                           "order_track"}));
  EXPECT_EQ(t._core._nbr_publish, 2);
  EXPECT_EQ(t._core._nbr_publish_unlocked, 0);
  // The track's own handle publishes it as the sequence's child.
  const auto &track = dynamic_cast<const DataSeqTrack &>(t.track_handle(t1)->use_safe());
  EXPECT_EQ(track.get_parent_ptr(), &t.seq_hnd());
  EXPECT_TRUE(track.is_empty());
  t.expect_idle();
}

TEST(DataSequence, ATrackHoldingAReferenceStaysAndOnceEmptyItGoesAndTheOrderClosesUp) {
  SeqTestDoc t;
  const std::int32_t t1 = t.add_track(t._p1);
  const std::int32_t t2 = t.add_track(t._p1);
  const std::int32_t t3 = t.add_track(t._p2);
  auto client = t.client(t1);
  std::int32_t ref_id = -1;
  ASSERT_EQ(client->add_pat_ref(ref_id, t.id(t._a), 0.0), Err_OK);
  EXPECT_EQ(t.remove_track(t1), Err_NON_EMPTY_ELEMENT);
  EXPECT_EQ(t.published().get_nbr_tracks(), 3);
  EXPECT_EQ(t.remove_track(424242), Err_UNKNOWN_ID);
  ASSERT_EQ(client->remove_pat_ref(ref_id), Err_OK);
  const int nbr_publish = t._core._nbr_publish;
  ASSERT_EQ(t.remove_track(t1), Err_OK);
  EXPECT_EQ(t._core._nbr_publish, nbr_publish + 1);
  EXPECT_EQ(t.published().get_nbr_tracks(), 2);
  EXPECT_EQ(t.track_order(), (Ids{t2, t3}));
  EXPECT_EQ(t.published().use_track_order_map().at(t3), 1);
  const std::vector<std::string> &msgs = t.published_msgs();
  ASSERT_GE(msgs.size(), 2u);
  EXPECT_EQ(msgs[msgs.size() - 2], "remove_track " + std::to_string(t1) + " " + std::to_string(t.id(t._p1)));
  EXPECT_EQ(msgs.back(), "order_track");
  t.expect_idle();
}

TEST(DataSequence, SetTrackOrderRefusesWrongCountsStrangersAndRepeatsEachLogged) {
  struct Case {
    const char *name;
    Ids (*order)(const Ids &tracks);
    int expected;
    std::string (*logged)(const Ids &tracks);
  };
  const Case cases[] = {
      {"one too few", [](const Ids &tr) { return Ids{tr[0], tr[1]}; }, Err_WRONG_NBR_TRACKS,
       [](const Ids &) { return std::string("do_set_track_order(): Expected 3 elements, found 2 of them."); }},
      {"one too many", [](const Ids &tr) { return Ids{tr[0], tr[1], tr[2], tr[0]}; }, Err_WRONG_NBR_TRACKS,
       [](const Ids &) { return std::string("do_set_track_order(): Expected 3 elements, found 4 of them."); }},
      {"a stranger", [](const Ids &tr) { return Ids{tr[2], 424242, tr[0]}; }, Err_WRONG_TRACK_ID,
       [](const Ids &) { return std::string("do_set_track_order(): 424242 does not identifies a track."); }},
      {"a repeat", [](const Ids &tr) { return Ids{tr[1], tr[1], tr[0]}; }, Err_DUPLICATED_TRACK_ID,
       [](const Ids &) {
         return std::string("do_set_track_order(): At least one track identifier appears more than once.");
       }},
      {"reversed", [](const Ids &tr) { return Ids{tr[2], tr[1], tr[0]}; }, Err_OK, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    kiv::test::LogCapture log;
    SeqTestDoc t;
    const Ids tracks{t.add_track(t._p1), t.add_track(t._p2), t.add_track(t._p1)};
    const int nbr_publish = t._core._nbr_publish;
    const Ids order = c.order(tracks);
    EXPECT_EQ(t.write_seq([&](DataSequence &seq) { return seq.set_track_order(order); }), c.expected);
    const bool ok = c.expected == Err_OK;
    EXPECT_EQ(t.track_order(), ok ? order : tracks);
    EXPECT_EQ(t._core._nbr_publish, nbr_publish + (ok ? 1 : 0));
    EXPECT_EQ(t.published_msgs().back(), "order_track");
    if (c.logged != nullptr) {
      EXPECT_TRUE(log.contains(c.logged(tracks))) << c.logged(tracks);
      // One refusal, one line of its own (the stand-in's lock probes log too).
      int nbr_lines = 0;
      for (const auto &line : log.lines()) {
        nbr_lines += line.text.find("do_set_track_order()") != std::string::npos ? 1 : 0;
      }
      EXPECT_EQ(nbr_lines, 1);
    }
    t.expect_idle();
  }
}

TEST(DataSequence, AnEmptySequenceHasAnEmptyOrder) {
  SeqTestDoc t;
  Ids order{1, 2};
  EXPECT_EQ(t.published().get_track_order(order), Err_OK);
  EXPECT_TRUE(order.empty());
  EXPECT_TRUE(t.published().is_empty());
  EXPECT_EQ(t.write_seq([](DataSequence &seq) { return seq.set_track_order(Ids{}); }), Err_OK);
}

TEST(DataSequence, TemposAndSignaturesTheTimeMapWouldSkipAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const double tempo : {0.0, -60.0, nan, inf}) {
    SCOPED_TRACE(tempo);
    SeqTestDoc t;
    TempoList tempos;
    tempos.add_tempo(TempoEvent(8.0, tempo));
    EXPECT_EQ(t.write_seq([&](DataSequence &seq) { return seq.set_tempo_list(tempos); }), Err_VALUE_OUT_OF_RANGE);
    EXPECT_EQ(t.published().get_tempo_list(), TempoList());
    EXPECT_EQ(t._core._nbr_publish, 0);
    t.expect_idle();
  }
  for (const auto &[numer, denom] : {std::pair<int, int>{0, 4}, {3, 0}, {-1, 4}}) {
    SCOPED_TRACE(std::to_string(numer) + "/" + std::to_string(denom));
    SeqTestDoc t;
    TimeSigList sigs;
    sigs.use_timesig(0).set_data(0, numer, denom);
    EXPECT_EQ(t.write_seq([&](DataSequence &seq) { return seq.set_time_sig_list(sigs); }), Err_VALUE_OUT_OF_RANGE);
    EXPECT_EQ(t.published().get_time_sig_list(), TimeSigList());
    EXPECT_EQ(t._core._nbr_publish, 0);
    t.expect_idle();
  }
}

TEST(DataSequence, NewTemposAndSignaturesArePublishedWithTheirMessage) {
  SeqTestDoc t;
  TempoList tempos;
  tempos.add_tempo(TempoEvent(8.0, 90.0));
  ASSERT_EQ(t.write_seq([&](DataSequence &seq) { return seq.set_tempo_list(tempos); }), Err_OK);
  EXPECT_EQ(t.published().get_tempo_list(), tempos);
  EXPECT_EQ(t.published_msgs(), std::vector<std::string>{"tempos"});
  TimeSigList sigs;
  sigs.add_timesig(TimeSig(4, 3, 4));
  ASSERT_EQ(t.write_seq([&](DataSequence &seq) { return seq.set_time_sig_list(sigs); }), Err_OK);
  EXPECT_EQ(t.published().get_time_sig_list(), sigs);
  EXPECT_EQ(t.published_msgs(), (std::vector<std::string>{"tempos", "timesig"}));
  EXPECT_EQ(t._core._nbr_publish, 2);
  // Refused during a pattern transaction, through the client's protocol.
  ASSERT_EQ(t._core.beg_pat_trans(t.id(t._a)), Err_OK);
  EXPECT_EQ(t.write_seq([&](DataSequence &seq) { return seq.set_tempo_list(TempoList()); }), Err_TRANSACTION_ONGOING);
  ASSERT_EQ(t._core.end_pat_trans(t.id(t._a), true), Err_OK);
  EXPECT_EQ(t.published().get_tempo_list(), tempos);
  t.expect_idle();
}

TEST(DataSequence, AnExceptionInsideAWriteIsLoggedAndLeavesThePublishedSequence) {
  kiv::test::LogCapture log;
  SeqTestDoc t;
  const std::int32_t t1 = t.add_track(t._p1);
  const std::int32_t t2 = t.add_track(t._p2);
  const std::vector<std::string> msgs = t.published_msgs();
  t._core._throw_on_seq_msg = true;
  std::int32_t track_id = 5;
  EXPECT_EQ(t.add_track(track_id, t.id(t._p1)), Err_EXCEPTION);
  EXPECT_EQ(track_id, -1);
  EXPECT_TRUE(log.contains("do_add_track(): Exception."));
  EXPECT_EQ(t.remove_track(t2), Err_EXCEPTION);
  EXPECT_TRUE(log.contains("do_remove_track(): Exception, track id " + std::to_string(t2) + "."));
  EXPECT_EQ(t.write_seq([&](DataSequence &seq) { return seq.set_track_order(Ids{t2, t1}); }), Err_EXCEPTION);
  EXPECT_TRUE(log.contains("do_set_track_order(): Exception."));
  EXPECT_EQ(t.write_seq([&](DataSequence &seq) { return seq.set_tempo_list(TempoList()); }), Err_EXCEPTION);
  EXPECT_TRUE(log.contains("do_set_tempo_list(): Exception."));
  EXPECT_EQ(t.published().get_nbr_tracks(), 2);
  EXPECT_EQ(t.track_order(), (Ids{t1, t2}));
  EXPECT_EQ(t.published_msgs(), msgs);
  EXPECT_EQ(t._core._nbr_publish, 2);
  t.expect_idle();
}

} // namespace

namespace {

TEST(DataSequence, TheClientKeepsAClientPerCommittedTrackAndWritesInOneStep) {
  kiv::test::LogCapture log;
  kiv::lurn::test::SeqTestDoc t;
  using namespace kiv::lurn;
  LlciSequence client(t._core, t._core.use_doc().use_seq_handle_sptr(), t._core.use_transaction());
  EXPECT_EQ(client.get_id(), t.published().get_id());
  std::int32_t a = -1;
  ASSERT_EQ(client.add_track(a, t.id(t._p1)), Err_OK);
  EXPECT_EQ(t.published().get_nbr_tracks(), 1);
  EXPECT_EQ(client.get_nbr_tracks(), 1);
  EXPECT_EQ(client.get_track_id(0), a);
  EXPECT_EQ(client.use_track(a).get_device_id(), t.id(t._p1));

  // Refused: no client, nothing published.
  std::int32_t bad = 5;
  EXPECT_EQ(client.add_track(bad, 123456789), Err_INVALID_PLUGIN_ID);
  EXPECT_EQ(bad, -1);
  EXPECT_EQ(client.get_nbr_tracks(), 1);

  // References through the track's client.
  std::int32_t ref_id = -1;
  ASSERT_EQ(client.use_track(a).add_pat_ref(ref_id, t.id(t._a), 2.0), Err_OK);
  EXPECT_EQ(client.remove_track(a), Err_NON_EMPTY_ELEMENT);
  ASSERT_EQ(client.use_track(a).remove_pat_ref(ref_id), Err_OK);

  std::int32_t b = -1;
  ASSERT_EQ(client.add_track(b, t.id(t._p2)), Err_OK);
  ASSERT_EQ(client.set_track_order({b, a}), Err_OK);
  std::vector<std::int32_t> order;
  ASSERT_EQ(client.get_track_order(order), Err_OK);
  EXPECT_EQ(order, (std::vector<std::int32_t>{b, a}));
  EXPECT_EQ(t.track_order(), (std::vector<std::int32_t>{b, a}));

  TempoList tempos;
  tempos.use_tempo(0).set_data(0.0, 90.0);
  ASSERT_EQ(client.set_tempo_list(tempos), Err_OK);
  EXPECT_EQ(t.published().get_tempo_list(), tempos);
  EXPECT_EQ(client.get_tempo_list(), tempos);
  TimeSigList sigs;
  sigs.use_timesig(0).set_data(0, 3, 4);
  ASSERT_EQ(client.set_time_sig_list(sigs), Err_OK);
  EXPECT_EQ(client.get_time_sig_list(), sigs);

  // Every write waits for no pattern transaction.
  ASSERT_EQ(t._core.beg_pat_trans(77), Err_OK);
  std::int32_t during = -1;
  EXPECT_EQ(client.add_track(during, t.id(t._p1)), Err_TRANSACTION_ONGOING);
  EXPECT_EQ(client.remove_track(a), Err_TRANSACTION_ONGOING);
  EXPECT_EQ(client.set_track_order({a, b}), Err_TRANSACTION_ONGOING);
  EXPECT_EQ(client.set_tempo_list(TempoList()), Err_TRANSACTION_ONGOING);
  ASSERT_EQ(t._core.end_pat_trans(77, true), Err_OK);

  ASSERT_EQ(client.remove_track(a), Err_OK);
  EXPECT_THROW(client.use_track(a), std::runtime_error);
  EXPECT_EQ(client.get_nbr_tracks(), 1);
  EXPECT_EQ(t.track_order(), (std::vector<std::int32_t>{b}));

  // A client made over an existing sequence lists its tracks.
  LlciSequence later(t._core, t._core.use_doc().use_seq_handle_sptr(), t._core.use_transaction());
  EXPECT_EQ(later.use_track(b).get_device_id(), t.id(t._p2));
  t.expect_idle();
}

} // namespace
