#include "kiv/lurn/ActiveNoteList.h"
#include "kiv/lurn/VarEngine.h"
#include "kiv/mem/test/CountingMemMgr.h"

#include "kiv/lurn/CurveMerger.h"

#include "test_support/AllocCounter.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <new>
#include <set>
#include <vector>

namespace {

using kiv::lurn::ActiveNote;
using kiv::lurn::ActiveNoteList;
using kiv::lurn::SeqRunId;
using kiv::mem::mmgr::test::CountingMemMgr;

ActiveNote make_note(int note_id, int act_pat_index, int act_track_index, int run = 1, int note_index = 0) {
  ActiveNote note;
  note.set_info(note_id, 7, note_index, 9, SeqRunId(run), 1.5, act_pat_index, act_track_index);
  return note;
}

class ActiveNoteListTest : public ::testing::Test {
protected:
  void SetUp() override { list.set_mem_mgr(&mgr); }
  CountingMemMgr mgr;
  ActiveNoteList list;
};

TEST(ActiveNote, ADefaultNoteIsInvalidAndSetInfoMakesItOn) {
  ActiveNote note;
  EXPECT_FALSE(note.is_valid());
  EXPECT_EQ(ActiveNote::State_INVALID, note.get_state());
  EXPECT_EQ(-1, note.get_note_id());
  EXPECT_EQ(-1, note.get_note_id_evt());
  note.set_info(3, 4, 0, 5, SeqRunId(2), 2.25, 0, 1);
  EXPECT_TRUE(note.is_valid());
  EXPECT_EQ(ActiveNote::State_ON, note.get_state());
  EXPECT_NE(-1, note.get_note_id_evt());
  EXPECT_EQ(2.25, note.get_pos_in_pat());
  EXPECT_TRUE(note.is_matching(3, SeqRunId(2), 1));
  EXPECT_FALSE(note.is_matching(3, SeqRunId(3), 1));
  EXPECT_TRUE(note.is_matching(0, 5, SeqRunId(2), 1));
  ActiveNote other;
  other.set_info(3, 4, 0, 5, SeqRunId(2), 2.25, 0, 1);
  EXPECT_NE(note.get_note_id_evt(), other.get_note_id_evt());
}

TEST_F(ActiveNoteListTest, ANoteAtOneLocationIsAddedOnce) {
  EXPECT_TRUE(list.is_valid());
  EXPECT_EQ(256, list.get_capacity());
  const int slot = list.add(make_note(10, 0, 0));
  EXPECT_GE(slot, 0);
  EXPECT_EQ(-1, list.add(make_note(10, 0, 0)));
  EXPECT_EQ(1, list.get_nbr_elt());
  EXPECT_EQ(slot, list.find(10, 0, 0));
  EXPECT_EQ(10, list.use_elt(slot).get_note_id());
}

TEST_F(ActiveNoteListTest, TwoTracksOrTwoPatternInstancesGiveTwoEntries) {
  const int a = list.add(make_note(10, 0, 0));
  const int b = list.add(make_note(10, 0, 1));
  const int c = list.add(make_note(10, 1, 0));
  EXPECT_EQ(3, list.get_nbr_elt());
  EXPECT_EQ(3u, (std::set<int>{a, b, c}).size());
  EXPECT_EQ(b, list.find(10, 0, 1));
  EXPECT_EQ(c, list.find(10, 1, 0));
}

// Track indexes reach 511 when the track pool grows: locations must stay
// apart beyond 256 tracks and 65,536 pattern slots.
TEST_F(ActiveNoteListTest, LocationsStayApartForLargeTrackAndPatternIndexes) {
  const int a = list.add(make_note(10, 0, 256));
  const int b = list.add(make_note(10, 1, 0));
  const int c = list.add(make_note(11, 0, 0));
  const int d = list.add(make_note(10, 65536, 0));
  const int e = list.add(make_note(11, -65536, 0));
  for (int slot : {a, b, c, d, e}) {
    EXPECT_GE(slot, 0);
  }
  EXPECT_EQ(a, list.find(10, 0, 256));
  EXPECT_EQ(b, list.find(10, 1, 0));
  EXPECT_EQ(d, list.find(10, 65536, 0));
  list.remove(10, 0, 256);
  EXPECT_EQ(b, list.find(10, 1, 0));
  EXPECT_EQ(-1, list.find(10, 0, 256));
}

TEST_F(ActiveNoteListTest, The257thNoteDoublesTheCapacityAndEarlierNotesKeepTheirSlots) {
  std::vector<int> slots;
  for (int i = 0; i < 256; ++i) {
    slots.push_back(list.add(make_note(100 + i, 0, 0)));
  }
  EXPECT_TRUE(list.is_full());
  const int last = list.add(make_note(1000, 0, 0));
  EXPECT_EQ(256, last);
  EXPECT_EQ(512, list.get_capacity());
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(slots[i], list.find(100 + i, 0, 0));
    EXPECT_EQ(100 + i, list.use_elt(slots[i]).get_note_id());
  }
}

TEST_F(ActiveNoteListTest, ASweepOfTerminatedNotesLeavesExactlyTheOthers) {
  for (int i = 0; i < 20; ++i) {
    const int slot = list.add(make_note(i + 1, i % 3, i % 2));
    if (i % 3 == 0) {
      list.use_elt(slot).set_state(ActiveNote::State_TERMINATED);
    }
  }
  int visited = 0;
  for (list.start(); list.is_rem_elt();) {
    ++visited;
    bool remove_flag = list.use_elt().get_state() == ActiveNote::State_TERMINATED;
    list.remove_or_iterate(remove_flag);
  }
  EXPECT_EQ(20, visited);
  EXPECT_EQ(13, list.get_nbr_elt());
  for (int i = 0; i < 20; ++i) {
    const int slot = list.find(i + 1, i % 3, i % 2);
    if (i % 3 == 0) {
      EXPECT_EQ(-1, slot);
    } else {
      ASSERT_GE(slot, 0);
      EXPECT_EQ(i + 1, list.use_elt(slot).get_note_id());
    }
  }
}

TEST_F(ActiveNoteListTest, FindByRunGivesTheFirstMatchAndEndsTheEnumeration) {
  list.add(make_note(5, 0, 0, 1));
  const int second = list.add(make_note(5, 1, 0, 2));
  list.add(make_note(5, 2, 0, 2));
  EXPECT_EQ(second, list.find(5, SeqRunId(2), 0));
  EXPECT_FALSE(list.has_enum_started());
  EXPECT_EQ(-1, list.find(5, SeqRunId(3), 0));
  EXPECT_FALSE(list.has_enum_started());
}

TEST_F(ActiveNoteListTest, RemoveAndClearEmptyTheIndexToo) {
  list.add(make_note(1, 0, 0));
  list.add(make_note(2, 0, 0));
  list.remove(1, 0, 0);
  list.remove(1, 0, 0); // absent: nothing
  EXPECT_EQ(1, list.get_nbr_elt());
  EXPECT_EQ(-1, list.find(1, 0, 0));
  list.clear();
  EXPECT_EQ(0, list.get_nbr_elt());
  EXPECT_EQ(-1, list.find(2, 0, 0));
  EXPECT_GE(list.add(make_note(2, 0, 0)), 0);
}

TEST_F(ActiveNoteListTest, CopiesHoldTheSameNotes) {
  const int slot = list.add(make_note(4, 1, 2));
  ActiveNoteList copy(list);
  EXPECT_EQ(slot, copy.find(4, 1, 2));
  ActiveNoteList other;
  other = list;
  EXPECT_EQ(slot, other.find(4, 1, 2));
  EXPECT_EQ(1, other.get_nbr_elt());
}

TEST(ActiveNoteListMemory, AFailedReservationIsLoggedAndRethrown) {
  CountingMemMgr mgr;
  mgr.fail_at = 1;
  ActiveNoteList list;
  kiv::test::LogCapture cap;
  EXPECT_THROW(list.set_mem_mgr(&mgr), std::bad_alloc);
  EXPECT_TRUE(cap.contains("set_mem_mgr(): reserve() failed. RT memory full?"));
}

TEST(ActiveNoteListMemory, ANoteThatCannotGetMemoryAnswersMinusOneAndAddsNothing) {
  for (int k = 1; k <= 8; ++k) {
    CountingMemMgr mgr;
    ActiveNoteList list;
    list.set_mem_mgr(&mgr);
    for (int i = 0; i < 256; ++i) {
      ASSERT_GE(list.add(make_note(i + 1, 0, 0)), 0);
    }
    mgr.fail_at = mgr.nbr_calls + k;
    int refused_id = -1;
    for (int i = 256; i < 2000 && refused_id < 0; ++i) {
      if (list.add(make_note(i + 1, 0, 0)) < 0) {
        refused_id = i + 1;
      }
    }
    ASSERT_GT(refused_id, 0);
    EXPECT_EQ(refused_id - 1, list.get_nbr_elt());
    EXPECT_EQ(-1, list.find(refused_id, 0, 0));
    for (int i = 0; i < refused_id - 1; ++i) {
      ASSERT_GE(list.find(i + 1, 0, 0), 0);
    }
  }
}

TEST(ActiveNoteListMemory, AudioThreadWorkMakesNoHeapCall) {
  CountingMemMgr mgr;
  ActiveNoteList list;
  list.set_mem_mgr(&mgr);
  kiv::lurn::CurveMerger merger(mgr);
  std::vector<ActiveNote> notes;
  for (int i = 0; i < 600; ++i) {
    notes.push_back(make_note(i + 1, i % 4, i % 3));
  }
  kiv::test::AllocCounter counter(kiv::test::AllocCounter::Scope::THREAD);
  for (const ActiveNote &note : notes) {
    list.add(note); // doubles twice on the way
  }
  for (list.start(); list.is_rem_elt();) {
    bool remove_flag = list.use_elt().get_note_id() % 2 == 0;
    list.remove_or_iterate(remove_flag);
  }
  list.remove(1, 1, 1);
  list.find(3, SeqRunId(1), 2);
  list.clear();
  for (int i = 0; i < 50; ++i) {
    merger.merge_part(kiv::lurn::CurvePart(nullptr, nullptr, i * 0.5, i * 0.5 + 2, i % 3));
  }
  merger.clear();
  EXPECT_EQ(0, counter.stop());
  EXPECT_EQ(1024, list.get_capacity());
}

} // namespace
