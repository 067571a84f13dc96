#include "SeqTestDoc.h"

#include "kiv/lurn/DataSeqPatRef.h"
#include "kiv/lurn/Err.h"
#include "kiv/lurn/LlciSeqPatRef.h"
#include "kiv/mem/TransactionGuard.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace kiv::lurn;
using namespace kiv::lurn::test;
using Guard = kiv::mem::TransactionGuard<kiv::mem::TransactionMultiple>;

std::string ref_msg(const char *kind, SeqTestDoc &t, const HandleSPtr &plug, std::int32_t track_id,
                    std::int32_t ref_id) {
  return std::string(kind) + " " + std::to_string(t.id(plug)) + " " + std::to_string(track_id) + " " +
         std::to_string(ref_id);
}

const DataSeqPatRef &published_ref(SeqTestDoc &t, std::int32_t track_id, std::int32_t ref_id) {
  const auto &track = dynamic_cast<const DataSeqTrack &>(t.track_handle(track_id)->use_safe());
  const DataSeqTrack::PatRefList &list = track.use_pat_ref_list();
  return dynamic_cast<const DataSeqPatRef &>(list.use_handle_by_pos(list.get_pos_by_id(ref_id)).use_safe());
}

TEST(DataSeqPatRef, TheTrackAddsReferencesToPatternsOfItsPlugInOnly) {
  kiv::test::LogCapture log;
  SeqTestDoc t;
  const std::int32_t t1 = t.add_track(t._p1);
  auto client = t.client(t1);
  std::int32_t ref_id = 9;
  // Pattern C belongs to P2.
  EXPECT_EQ(client->add_pat_ref(ref_id, t.id(t._c), 0.0), Err_INVALID_PATTERN_ID);
  EXPECT_EQ(ref_id, -1);
  EXPECT_TRUE(log.contains("do_add_pat_ref(): invalid pattern " + std::to_string(t.id(t._c))));
  EXPECT_EQ(client->add_pat_ref(ref_id, 424242, 0.0), Err_INVALID_PATTERN_ID);
  EXPECT_EQ(client->get_nbr_pat_refs(), 0);
  const int nbr_publish = t._core._nbr_publish;

  ASSERT_EQ(client->add_pat_ref(ref_id, t.id(t._b), 6.5), Err_OK);
  ASSERT_GT(ref_id, 0);
  EXPECT_EQ(t._core._nbr_publish, nbr_publish + 1);
  const DataSeqPatRef &ref = published_ref(t, t1, ref_id);
  EXPECT_EQ(ref.get_pat_ref_id(), t.id(t._b));
  EXPECT_DOUBLE_EQ(ref.get_timestamp(), 6.5);
  EXPECT_FALSE(ref.is_time_window_active());
  EXPECT_EQ(ref.get_track_id(), t1);
  EXPECT_EQ(ref.get_plugin_id(), t.id(t._p1));
  EXPECT_EQ(t.published_msgs().back(), ref_msg("add_pat_ref", t, t._p1, t1, ref_id));
  // The client holds a client object for it.
  EXPECT_EQ(client->get_nbr_pat_refs(), 1);
  EXPECT_EQ(client->get_pat_ref_id(0), ref_id);
  EXPECT_EQ(client->use_pat_ref(ref_id).get_id(), ref_id);
  EXPECT_DOUBLE_EQ(client->use_pat_ref(ref_id).get_timestamp(), 6.5);
  // A second client built on the published track finds it too.
  auto client2 = t.client(t1);
  EXPECT_EQ(client2->use_pat_ref(ref_id).get_pat_ref_id(), t.id(t._b));

  EXPECT_EQ(client->remove_pat_ref(424242), Err_UNKNOWN_ID);
  ASSERT_EQ(client->remove_pat_ref(ref_id), Err_OK);
  EXPECT_EQ(t.published_msgs().back(), ref_msg("remove_pat_ref", t, t._p1, t1, ref_id));
  EXPECT_EQ(client->get_nbr_pat_refs(), 0);
  EXPECT_THROW(client->use_pat_ref(ref_id), std::runtime_error);
  t.expect_idle();
}

TEST(DataSeqPatRef, ReferenceWritesDuringAPatternTransactionAreRefusedTheClientWithoutALogLine) {
  kiv::test::LogCapture log;
  SeqTestDoc t;
  const std::int32_t t1 = t.add_track(t._p1);
  auto client = t.client(t1);
  std::int32_t ref_id = -1;
  ASSERT_EQ(client->add_pat_ref(ref_id, t.id(t._a), 0.0), Err_OK);
  SeqPatRefInterface &ref = client->use_pat_ref(ref_id);
  const int nbr_publish = t._core._nbr_publish;
  const std::vector<std::string> msgs = t.published_msgs();
  const std::size_t nbr_lines = log.lines().size();

  // Any pattern's transaction, one the track's plug-in lacks included.
  ASSERT_EQ(t._core.beg_pat_trans(t.id(t._c)), Err_OK);
  std::int32_t id2 = -1;
  EXPECT_EQ(client->add_pat_ref(id2, t.id(t._a), 4.0), Err_TRANSACTION_ONGOING);
  EXPECT_EQ(client->remove_pat_ref(ref_id), Err_TRANSACTION_ONGOING);
  EXPECT_EQ(ref.set_timestamp(2.0), Err_TRANSACTION_ONGOING);
  EXPECT_EQ(ref.set_time_window(true, 0.0, 1.0), Err_TRANSACTION_ONGOING);
  EXPECT_EQ(log.lines().size(), nbr_lines);

  // The data objects refuse too, and say so.
  ObjectHandle &track_hnd = *t.track_handle(t1);
  {
    t._core.use_transaction().add(track_hnd);
    Guard guard(t._core.use_transaction());
    auto &track = dynamic_cast<DataSeqTrack &>(track_hnd.use_for_mod());
    EXPECT_EQ(track.add_pat_ref(id2, t.id(t._a), 4.0), Err_TRANSACTION_ONGOING);
    EXPECT_TRUE(log.contains("do_add_pat_ref(): pattern transaction on going."));
    EXPECT_EQ(track.remove_pat_ref(ref_id), Err_TRANSACTION_ONGOING);
    EXPECT_TRUE(log.contains("do_remove_pat_ref(): pattern transaction on going."));
  }
  {
    const auto &track = dynamic_cast<const DataSeqTrack &>(track_hnd.use_safe());
    ObjectHandle &hnd = track.use_pat_ref_list().use_handle_by_pos(0);
    t._core.use_transaction().add(hnd);
    Guard guard(t._core.use_transaction());
    auto &data_ref = dynamic_cast<DataSeqPatRef &>(hnd.use_for_mod());
    EXPECT_EQ(data_ref.set_timestamp(2.0), Err_TRANSACTION_ONGOING);
    EXPECT_TRUE(log.contains("do_set_timestamp(): pattern transaction on going."));
    EXPECT_EQ(data_ref.set_time_window(true, 0.0, 1.0), Err_TRANSACTION_ONGOING);
    EXPECT_TRUE(log.contains("do_set_time_window(): pattern transaction on going."));
  }
  ASSERT_EQ(t._core.end_pat_trans(t.id(t._c), true), Err_OK);
  EXPECT_EQ(t._core._nbr_publish, nbr_publish);
  EXPECT_EQ(t.published_msgs(), msgs);
  EXPECT_DOUBLE_EQ(published_ref(t, t1, ref_id).get_timestamp(), 0.0);
  EXPECT_EQ(client->get_nbr_pat_refs(), 1);
  t.expect_idle();
}

TEST(DataSeqPatRef, WindowsNeedFiniteBoundsWithStartBeforeEndWhenActive) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char *name;
    bool active;
    double beg;
    double end;
    int expected;
    double stored_beg;
    double stored_end;
  };
  const Case cases[] = {
      {"active, end at start", true, 2.0, 2.0, Err_PAT_REF_TIME_WINDOW, 0.0, 0.0},
      {"active, end before start", true, 3.0, 1.0, Err_PAT_REF_TIME_WINDOW, 0.0, 0.0},
      {"active, negative start", true, -1.0, 1.0, Err_PAT_REF_TIME_WINDOW, 0.0, 0.0},
      {"active, endless", true, 0.0, inf, Err_PAT_REF_TIME_WINDOW, 0.0, 0.0},
      {"active, not a number", true, nan, 1.0, Err_PAT_REF_TIME_WINDOW, 0.0, 0.0},
      {"inactive, end at start", false, 2.0, 2.0, Err_OK, 0.0, 0.0},
      {"inactive, nonsense", false, nan, -inf, Err_OK, 0.0, 0.0},
      {"active", true, 1.0, 3.0, Err_OK, 1.0, 3.0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    kiv::test::LogCapture log;
    SeqTestDoc t;
    const std::int32_t t1 = t.add_track(t._p1);
    auto client = t.client(t1);
    std::int32_t ref_id = -1;
    ASSERT_EQ(client->add_pat_ref(ref_id, t.id(t._a), 10.0), Err_OK);
    const int nbr_publish = t._core._nbr_publish;
    const std::size_t nbr_lines = log.lines().size();
    EXPECT_EQ(client->use_pat_ref(ref_id).set_time_window(c.active, c.beg, c.end), c.expected);
    const bool ok = c.expected == Err_OK;
    const DataSeqPatRef &ref = published_ref(t, t1, ref_id);
    EXPECT_EQ(ref.is_time_window_active(), ok && c.active);
    EXPECT_DOUBLE_EQ(ref.get_time_window_start(), c.stored_beg);
    EXPECT_DOUBLE_EQ(ref.get_time_window_end(), c.stored_end);
    EXPECT_EQ(t._core._nbr_publish, nbr_publish + (ok ? 1 : 0));
    if (ok) {
      EXPECT_EQ(t.published_msgs().back(), ref_msg("update_pat_ref", t, t._p1, t1, ref_id));
    } else {
      // Refused bounds write no log line.
      EXPECT_EQ(log.lines().size(), nbr_lines);
    }
    t.expect_idle();
  }
}

TEST(DataSeqPatRef, DeactivatingAWindowResetsBothBounds) {
  SeqTestDoc t;
  const std::int32_t t1 = t.add_track(t._p1);
  auto client = t.client(t1);
  std::int32_t ref_id = -1;
  ASSERT_EQ(client->add_pat_ref(ref_id, t.id(t._a), 0.0), Err_OK);
  SeqPatRefInterface &ref = client->use_pat_ref(ref_id);
  ASSERT_EQ(ref.set_time_window(true, 0.5, 2.5), Err_OK);
  EXPECT_TRUE(ref.is_time_window_active());
  EXPECT_DOUBLE_EQ(ref.get_time_window_end(), 2.5);
  ASSERT_EQ(ref.set_time_window(false, 0.5, 2.5), Err_OK);
  EXPECT_FALSE(published_ref(t, t1, ref_id).is_time_window_active());
  EXPECT_DOUBLE_EQ(published_ref(t, t1, ref_id).get_time_window_start(), 0.0);
  EXPECT_DOUBLE_EQ(published_ref(t, t1, ref_id).get_time_window_end(), 0.0);
  t.expect_idle();
}

TEST(DataSeqPatRef, TimestampsWithinTheSongAreStoredUnchangedOthersRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double ts;
    int expected;
  };
  const Case cases[] = {
      {-5.0, Err_OK},        {9999999.5, Err_OK}, {-10000000.0, Err_OK}, {10000000.5, Err_VALUE_OUT_OF_RANGE},
      {-2.0e7, Err_VALUE_OUT_OF_RANGE}, {nan, Err_VALUE_OUT_OF_RANGE}, {inf, Err_VALUE_OUT_OF_RANGE},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.ts);
    SeqTestDoc t;
    const std::int32_t t1 = t.add_track(t._p1);
    auto client = t.client(t1);
    std::int32_t ref_id = -1;
    ASSERT_EQ(client->add_pat_ref(ref_id, t.id(t._a), 4.0), Err_OK);
    const auto *before = &published_ref(t, t1, ref_id);
    EXPECT_EQ(client->use_pat_ref(ref_id).set_timestamp(c.ts), c.expected);
    const bool ok = c.expected == Err_OK;
    EXPECT_EQ(published_ref(t, t1, ref_id).get_timestamp(), ok ? c.ts : 4.0);
    // A refusal leaves the very published version in place.
    EXPECT_EQ(&published_ref(t, t1, ref_id) == before, !ok);
    // A new reference is held to the same range.
    std::int32_t id2 = -1;
    EXPECT_EQ(client->add_pat_ref(id2, t.id(t._a), c.ts), c.expected);
    t.expect_idle();
  }
}

TEST(DataSeqPatRef, AnExceptionWhileTellingTheSequencerIsLoggedAndChangesNothing) {
  kiv::test::LogCapture log;
  SeqTestDoc t;
  const std::int32_t t1 = t.add_track(t._p1);
  auto client = t.client(t1);
  std::int32_t ref_id = -1;
  ASSERT_EQ(client->add_pat_ref(ref_id, t.id(t._a), 4.0), Err_OK);
  t._core._throw_on_seq_msg = true;
  EXPECT_EQ(client->use_pat_ref(ref_id).set_timestamp(8.0), Err_EXCEPTION);
  EXPECT_TRUE(log.contains("signal_modification(): Exception."));
  std::int32_t id2 = 3;
  EXPECT_EQ(client->add_pat_ref(id2, t.id(t._a), 8.0), Err_EXCEPTION);
  EXPECT_EQ(id2, -1);
  EXPECT_TRUE(log.contains("do_add_pat_ref(): Exception."));
  EXPECT_EQ(client->remove_pat_ref(ref_id), Err_EXCEPTION);
  EXPECT_TRUE(log.contains("do_remove_pat_ref(): Exception."));
  EXPECT_DOUBLE_EQ(published_ref(t, t1, ref_id).get_timestamp(), 4.0);
  EXPECT_EQ(client->get_nbr_pat_refs(), 1);
  EXPECT_EQ(client->use_pat_ref(ref_id).get_id(), ref_id);
  t.expect_idle();
}

} // namespace
