#include "NoteTestDoc.h"

#include "kiv/lurn/Err.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace kiv::lurn;
using namespace kiv::lurn::test;

TEST(DataEvtTrackNote, AddingANoteGivesAFreshIdentifierAtTheLastPosition) {
  NoteTestDoc t;
  const int nbr_publish = t._core._nbr_publish;
  const std::int32_t n1 = t.add_note(0.0, 1.0);
  EXPECT_EQ(t._core._nbr_publish, nbr_publish + 1);
  const std::int32_t n2 = t.add_note(2.0, 0.5);
  ASSERT_GT(n1, 0);
  EXPECT_NE(n1, n2);
  for (const std::int32_t other : {t.id(t._a), t.id(t._p1), t._client.get_id()}) {
    EXPECT_NE(n1, other);
    EXPECT_NE(n2, other);
  }
  EXPECT_EQ(t.published_track().get_nbr_notes(), 2);
  EXPECT_EQ(t.published_track().get_note_id(1), n2);
  EXPECT_EQ(t._client.get_nbr_notes(), 2);
  EXPECT_EQ(t._client.get_note_id(1), n2);
  const DataEvtNote &note = t.published_note(n2);
  EXPECT_DOUBLE_EQ(note.get_note_on_ts(), 2.0);
  EXPECT_DOUBLE_EQ(note.get_duration(), 0.5);
  EXPECT_DOUBLE_EQ(note.get_note_off_rel_ts(), 0.5);
  EXPECT_TRUE(note.is_empty());
  // The client reaches the note through its own client object.
  EXPECT_EQ(t._client.use_note(n2).get_id(), n2);
  EXPECT_DOUBLE_EQ(t._client.use_note(n2).get_note_on_ts(), 2.0);
  const std::vector<std::string> &msgs = t.published_msgs();
  ASSERT_GE(msgs.size(), 2u);
  EXPECT_EQ(msgs[msgs.size() - 2], t.note_msg("add_note", n1));
  EXPECT_EQ(msgs.back(), t.note_msg("add_note", n2));
  t.expect_pat_idle();
}

TEST(DataEvtTrackNote, RemovingTheFirstOfThreeMovesTheLastIntoItsPlace) {
  NoteTestDoc t;
  const std::int32_t n1 = t.add_note(0.0, 1.0);
  const std::int32_t n2 = t.add_note(1.0, 1.0);
  const std::int32_t n3 = t.add_note(2.0, 1.0);
  ASSERT_EQ(t._client.remove_note(n1), Err_OK);
  EXPECT_EQ(t.published_track().get_nbr_notes(), 2);
  EXPECT_EQ(t.published_track().get_note_id(0), n3);
  EXPECT_EQ(t.published_track().get_note_id(1), n2);
  EXPECT_EQ(t.published_msgs().back(), t.note_msg("remove_note", n1));
  EXPECT_EQ(t._client.use_note(n3).get_id(), n3);
  EXPECT_EQ(t._client.use_note(n2).get_id(), n2);
  try {
    t._client.use_note(n1);
    ADD_FAILURE() << "a removed note has no client object";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "kiv::lurn::LlciSubTools::get_pos(): unknown identifier");
  }
  // Not a note of this track.
  EXPECT_EQ(t._client.remove_note(n1), Err_UNKNOWN_ID);
  EXPECT_EQ(t._client.remove_note(t.id(t._a)), Err_UNKNOWN_ID);
  EXPECT_EQ(t.published_track().get_nbr_notes(), 2);
  t.expect_pat_idle();
}

TEST(DataEvtTrackNote, ANoteWithAParameterTrackCannotBeRemoved) {
  NoteTestDoc t;
  const std::int32_t n1 = t.add_note(0.0, 1.0);
  std::int32_t param_id = -1;
  ASSERT_EQ(t._client.use_note(n1).add_evt_track_param(param_id, 0), Err_OK);
  EXPECT_EQ(t._client.remove_note(n1), Err_NON_EMPTY_ELEMENT);
  EXPECT_EQ(t.published_track().get_nbr_notes(), 1);
  t.expect_pat_idle();
  ASSERT_EQ(t._client.use_note(n1).remove_evt_track_param(param_id), Err_OK);
  EXPECT_EQ(t.published_msgs().back(), "remove_param " + std::to_string(t.id(t._p1)) + " " +
                                           std::to_string(t.id(t._a)) + " 5 " + std::to_string(n1) + " 0");
  EXPECT_EQ(t._client.remove_note(n1), Err_OK);
  EXPECT_EQ(t.published_track().get_nbr_notes(), 0);
}

// Values a note can hold: within a beat around the pattern, finite, not negative.
TEST(DataEvtTrackNote, AddRefusesNotesOutsideThePatternOrWithValuesThatCannotPlay) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double _ts;
    double _dur;
    int _ret;
  };
  const std::vector<Case> cases = {
      {-1.0, 6.0, Err_OK},           {-1.5, 1.0, Err_NOTE_OUT_OF_PATTERN}, {-1.0, 6.5, Err_NOTE_OUT_OF_PATTERN},
      {4.0, 1.0, Err_OK},            {4.5, 1.0, Err_NOTE_OUT_OF_PATTERN},  {nan, 1.0, Err_VALUE_OUT_OF_RANGE},
      {0.0, inf, Err_VALUE_OUT_OF_RANGE}, {-inf, 1.0, Err_VALUE_OUT_OF_RANGE}, {0.0, -0.5, Err_VALUE_OUT_OF_RANGE},
      {1e9, 1.0, Err_NOTE_OUT_OF_PATTERN}, {0.0, 0.0, Err_OK},
  };
  NoteTestDoc t;
  int nbr_notes = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c._ts) + " " + std::to_string(c._dur));
    std::int32_t note_id = 5;
    EXPECT_EQ(t._client.add_note(note_id, c._ts, c._dur), c._ret);
    if (c._ret == Err_OK) {
      ++nbr_notes;
      EXPECT_GT(note_id, 0);
    } else {
      EXPECT_EQ(note_id, -1);
    }
    EXPECT_EQ(t.published_track().get_nbr_notes(), nbr_notes);
    EXPECT_EQ(t._client.get_nbr_notes(), nbr_notes);
    t.expect_pat_idle();
  }
}

TEST(DataEvtTrackNote, AnExceptionWhileTellingTheSequencerChangesNothing) {
  kiv::test::LogCapture log;
  NoteTestDoc t;
  const std::int32_t n1 = t.add_note(0.0, 1.0);
  const std::vector<std::string> msgs = t.published_msgs();
  t._core._throw_on_seq_msg = true;
  std::int32_t note_id = 5;
  EXPECT_EQ(t._client.add_note(note_id, 1.0, 1.0), Err_EXCEPTION);
  EXPECT_EQ(note_id, -1);
  EXPECT_TRUE(log.contains("do_add_note(): Exception."));
  EXPECT_EQ(t._client.remove_note(n1), Err_EXCEPTION);
  EXPECT_TRUE(log.contains("do_remove_note(): Exception."));
  EXPECT_EQ(t.published_track().get_nbr_notes(), 1);
  EXPECT_EQ(t._client.get_nbr_notes(), 1);
  EXPECT_EQ(t.published_msgs(), msgs);
  t.expect_pat_idle();
  t._core._throw_on_seq_msg = false;
  EXPECT_EQ(t._client.remove_note(n1), Err_OK);
}

TEST(DataEvtTrackNote, InsideAPatternTransactionNotesShowAfterTheCommitOnly) {
  NoteTestDoc t;
  const std::int32_t n1 = t.add_note(0.0, 1.0);
  const std::vector<std::string> msgs = t.published_msgs();
  const int nbr_publish = t._core._nbr_publish;
  ASSERT_EQ(t._core.beg_pat_trans(t.id(t._a)), Err_OK);
  const std::int32_t n2 = t.add_note(1.0, 1.0);
  const std::int32_t n3 = t.add_note(2.0, 1.0);
  ASSERT_EQ(t._client.remove_note(n1), Err_OK);
  // The client sees its writes at once.
  EXPECT_EQ(t._client.get_nbr_notes(), 2);
  EXPECT_EQ(t._client.use_note(n2).get_id(), n2);
  EXPECT_THROW(t._client.use_note(n1), std::runtime_error);
  // The audio side does not, and the sequencer is told nothing per write.
  EXPECT_EQ(t.published_track().get_nbr_notes(), 1);
  EXPECT_EQ(t.published_track().get_note_id(0), n1);
  EXPECT_EQ(t._core._nbr_publish, nbr_publish);
  // A refused write leaves the transaction open.
  EXPECT_EQ(t._client.remove_note(n1), Err_UNKNOWN_ID);
  EXPECT_TRUE(t._core.is_pat_trans_started());

  ASSERT_EQ(t._core.end_pat_trans(t.id(t._a), true), Err_OK);
  // One update of the whole pattern instead.
  std::vector<std::string> expected = msgs;
  expected.push_back(t.pattern_msg());
  EXPECT_EQ(t._core._nbr_publish, nbr_publish + 1);
  EXPECT_EQ(t.published_track().get_nbr_notes(), 2);
  EXPECT_NE(t.published_track().use_note_list().get_pos_by_id(n3), -1);
  EXPECT_EQ(t.published_msgs(), expected);
  EXPECT_EQ(t._core._last_pat_chg_plug_id, t.id(t._p1));
  EXPECT_EQ(t._client.use_note(n3).get_id(), n3);
  t.expect_pat_idle();
}

TEST(DataEvtTrackNote, EndingAPatternTransactionWithoutCommitRestoresTheNotes) {
  NoteTestDoc t;
  const std::int32_t n1 = t.add_note(0.0, 1.0);
  ASSERT_EQ(t._core.beg_pat_trans(t.id(t._a)), Err_OK);
  const std::int32_t n2 = t.add_note(1.0, 1.0);
  ASSERT_EQ(t._client.use_note(n1).set_basic_events(0.5, 2.0, 1.0), Err_OK);
  ASSERT_EQ(t._client.remove_note(n1), Err_OK);
  ASSERT_EQ(t._core.end_pat_trans(t.id(t._a), false), Err_OK);
  EXPECT_EQ(t._client.get_nbr_notes(), 1);
  EXPECT_EQ(t._client.get_note_id(0), n1);
  EXPECT_THROW(t._client.use_note(n2), std::runtime_error);
  EXPECT_DOUBLE_EQ(t._client.use_note(n1).get_note_on_ts(), 0.0);
  EXPECT_DOUBLE_EQ(t._client.use_note(n1).get_duration(), 1.0);
  EXPECT_DOUBLE_EQ(t.published_note(n1).get_duration(), 1.0);
  t.expect_pat_idle();
}

TEST(DataEvtTrackNote, WritesDuringAnotherPatternsTransactionAreRefused) {
  kiv::test::LogCapture log;
  NoteTestDoc t;
  const std::int32_t n1 = t.add_note(0.0, 1.0);
  ASSERT_EQ(t._core.beg_pat_trans(t.id(t._b)), Err_OK);
  std::int32_t note_id = 5;
  EXPECT_EQ(t._client.add_note(note_id, 1.0, 1.0), Err_WRONG_PATTERN);
  EXPECT_TRUE(log.contains("check_transaction(): Transaction started on another pattern."));
  EXPECT_EQ(t._client.remove_note(n1), Err_WRONG_PATTERN);
  EXPECT_EQ(t._client.use_note(n1).set_basic_events(0.0, 2.0, 2.0), Err_WRONG_PATTERN);
  EXPECT_EQ(t._client.get_nbr_notes(), 1);
  EXPECT_TRUE(t._core.is_pat_trans_started());
  ASSERT_EQ(t._core.end_pat_trans(t.id(t._b), true), Err_OK);
  EXPECT_EQ(t.published_track().get_nbr_notes(), 1);
  EXPECT_DOUBLE_EQ(t.published_note(n1).get_duration(), 1.0);
  t.expect_pat_idle();
}

} // namespace
