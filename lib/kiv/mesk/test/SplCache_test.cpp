#include "SplCacheTestKit.h"

#include "kiv/mesk/Err.h"

#include <unistd.h>

namespace {

using namespace kiv::mesk;
using namespace kiv::mesk::test;
using C = SplCacheCell;

class SplCacheTest : public SplCacheFixture {};

TEST_F(SplCacheTest, TheEngineMemoryMakes1024NormalAnd64RecordingCells) {
  ASSERT_EQ(_cache.add_memory(16777216, 1048576), 0);
  const SplCacheStat s = stat();
  EXPECT_EQ(s._cell_arr[C::Type_NORMAL][C::Status_FREE], 1024);
  EXPECT_EQ(s._cell_arr[C::Type_REC][C::Status_FREE], 64);
  EXPECT_EQ(s._cell_arr[C::Type_LOCKED][C::Status_FREE], 0);
  const std::int32_t stereo = open("s.wav", 10, 2);
  const std::int32_t mono = open("m.wav", 10, 1);
  EXPECT_EQ(A::desc(_cache, stereo).get_block_frame_len(), 8192);
  EXPECT_EQ(A::desc(_cache, mono).get_block_frame_len(), 16384);
}

TEST_F(SplCacheTest, ZeroRecordingMemoryMakesNoRecordingCell) {
  ASSERT_EQ(_cache.add_memory(16384 * 3, 0), 0);
  const SplCacheStat s = stat();
  EXPECT_EQ(s._cell_arr[C::Type_NORMAL][C::Status_FREE], 3);
  EXPECT_EQ(s._cell_arr[C::Type_REC][C::Status_FREE], 0);
}

TEST_F(SplCacheTest, ACellSizeAboveAZoneMakesNoCellFromIt) {
  ASSERT_EQ(_cache.set_memory(1000, 0, 2048), 0);
  EXPECT_EQ(A::nbr_cells(_cache), 0);
  EXPECT_EQ(_cache.get_cell_size(), 2048);
  ASSERT_EQ(_cache.add_memory(4096, 2048), 0);
  EXPECT_EQ(stat()._cell_arr[C::Type_NORMAL][C::Status_FREE], 2);
  EXPECT_EQ(stat()._cell_arr[C::Type_REC][C::Status_FREE], 1);
}

TEST_F(SplCacheTest, SetMemoryIsRefusedWhileAFileIsOpen) {
  ASSERT_EQ(_cache.add_memory(16384 * 2, 0), 0);
  const std::int32_t id = open("a.wav", 100, 1);
  EXPECT_EQ(_cache.set_memory(16384, 0, 8192), Err_FILE_ALREADY_OPENED);
  EXPECT_EQ(A::nbr_cells(_cache), 2);
  EXPECT_EQ(_cache.get_cell_size(), 16384);
  ASSERT_EQ(_cache.close_file(id), 0);
  EXPECT_EQ(_cache.set_memory(16384, 0, 8192), 0);
  EXPECT_EQ(A::nbr_cells(_cache), 2);
}

TEST_F(SplCacheTest, MemoryAddedWhileFilesAreOpenKeepsEveryCellIndex) {
  ASSERT_EQ(_cache.add_memory(16384 * 2, 0), 0);
  const std::int32_t id = open("a.wav", 20000, 1);
  ASSERT_EQ(_cache.lock_data(id, 0, 20000), 0);
  _cache.run_slice();
  const std::int32_t c0 = A::entry(_cache, id, 0);
  const std::int32_t c1 = A::entry(_cache, id, 1);
  const float *d0 = A::cell(_cache, c0).use_data();
  ASSERT_EQ(_cache.add_memory(16384 * 4, 16384), 0);
  EXPECT_EQ(A::nbr_cells(_cache), 7);
  EXPECT_EQ(A::entry(_cache, id, 0), c0);
  EXPECT_EQ(A::entry(_cache, id, 1), c1);
  EXPECT_EQ(A::cell(_cache, c0).use_data(), d0);
  EXPECT_EQ(A::cell(_cache, c0).get_status(), C::Status_FULL);
  EXPECT_EQ(A::cell(_cache, c1).use_data()[5], spl_value(16389, 0));
  EXPECT_EQ(stat()._cell_arr[C::Type_NORMAL][C::Status_FREE], 4);
  EXPECT_EQ(stat()._cell_arr[C::Type_REC][C::Status_FREE], 1);
}

TEST_F(SplCacheTest, AFailingMemoryAdditionKeepsTheOldTable) {
  ASSERT_EQ(_cache.add_memory(16384 * 2, 16384), 0);
  kiv::test::LogCapture cap;
  EXPECT_EQ(_cache.add_memory(-1, 0), Err_EXCEPTION);
  EXPECT_TRUE(cap.contains("add_memory(): Exception."));
  EXPECT_EQ(A::nbr_cells(_cache), 3);
  EXPECT_EQ(stat()._cell_arr[C::Type_NORMAL][C::Status_FREE], 2);
  EXPECT_EQ(stat()._cell_arr[C::Type_REC][C::Status_FREE], 1);
}

TEST_F(SplCacheTest, LockDataChecksTheFileAndTheRange) {
  ASSERT_EQ(_cache.add_memory(16384 * 4, 16384), 0);
  const std::int32_t id = open("a.wav", 1000, 2);
  const std::int32_t rec = create("r.wav", 2);
  {
    kiv::test::LogCapture cap;
    EXPECT_EQ(_cache.lock_data(77, 0, 1), Err_UNKNOWN_FILE_ID);
    EXPECT_TRUE(cap.contains("lock_data(): Unknown file id 77"));
  }
  {
    kiv::test::LogCapture cap;
    EXPECT_EQ(_cache.lock_data(rec, 0, 0), Err_FILE_DATA_NOT_LOCKABLE);
    EXPECT_TRUE(cap.contains("lock_data(): File \"" + path("r.wav") + "\" cannot have its data locked."));
    EXPECT_EQ(_cache.unlock_data(rec), Err_FILE_DATA_NOT_LOCKABLE);
    EXPECT_EQ(_cache.invalidate_data(rec, 0, 0), Err_FILE_DATA_NOT_LOCKABLE);
  }
  {
    kiv::test::LogCapture cap;
    EXPECT_EQ(_cache.lock_data(id, 1, 1000), Err_OUT_OF_FILE);
    EXPECT_TRUE(cap.contains("lock_data(): Requested data is out of range (block end: 1001, file len: 1000, file \"" +
                             path("a.wav") + "\")."));
    EXPECT_EQ(stat()._cell_arr[C::Type_LOCKED][C::Status_REQUESTED], 0);
    EXPECT_EQ(A::entry(_cache, id, 0), -1);
  }
  struct Case {
    std::int64_t pos;
    std::int32_t len;
  };
  for (const Case c : {Case{-1, 10}, Case{0, -1}, Case{-5, 5}}) {
    EXPECT_EQ(_cache.lock_data(id, c.pos, c.len), Err_OUT_OF_FILE) << c.pos << " " << c.len;
    EXPECT_EQ(_cache.invalidate_data(id, c.pos, c.len), Err_OUT_OF_FILE) << c.pos << " " << c.len;
  }
  EXPECT_EQ(_cache.lock_data(id, 0, 1000), 0);
  EXPECT_EQ(stat()._cell_arr[C::Type_LOCKED][C::Status_REQUESTED], 1);
}

TEST_F(SplCacheTest, Locking8193StereoFramesTakesTwoCellsAndAShortageOnlyWarns) {
  ASSERT_EQ(_cache.add_memory(16384 * 2, 0), 0);
  const std::int32_t id = open("a.wav", 8193, 2);
  const std::int32_t other = open("b.wav", 100, 2);
  ASSERT_EQ(_cache.lock_data(id, 0, 8193), 0);
  EXPECT_EQ(stat()._cell_arr[C::Type_LOCKED][C::Status_REQUESTED], 2);
  EXPECT_TRUE(A::list_norm(_cache).is_empty());
  kiv::test::LogCapture cap;
  EXPECT_EQ(_cache.lock_data(other, 0, 100), 0);
  EXPECT_EQ(count_lines(cap, "lock_data(): Not enough available cell to lock all data for file \"" +
                                 path("b.wav") + "\""),
            1);
  EXPECT_EQ(A::entry(_cache, other, 0), -1);
  EXPECT_EQ(stat()._cell_arr[C::Type_LOCKED][C::Status_REQUESTED], 2);
}

TEST_F(SplCacheTest, UnlockedCellsGoToTheMostRecentlyUsedEndInBlockOrder) {
  ASSERT_EQ(_cache.add_memory(16384 * 5, 0), 0);
  const std::int32_t id = open("a.wav", 16384 * 3, 1);
  ASSERT_EQ(_cache.lock_data(id, 0, 16384 * 3), 0);
  ASSERT_EQ(_cache.lock_data(id, 0, 16384 * 3), 0);
  const std::vector<std::int32_t> cells{A::entry(_cache, id, 0), A::entry(_cache, id, 1), A::entry(_cache, id, 2)};
  EXPECT_EQ(A::walk(_cache, A::list_norm(_cache)).size(), 2u);
  ASSERT_EQ(_cache.unlock_data(id), 0);
  std::vector<std::int32_t> order = A::walk(_cache, A::list_norm(_cache));
  ASSERT_EQ(order.size(), 5u);
  EXPECT_EQ(std::vector<std::int32_t>(order.end() - 3, order.end()), cells);
  EXPECT_EQ(stat()._cell_arr[C::Type_LOCKED][C::Status_REQUESTED], 0);
  EXPECT_EQ(stat()._cell_arr[C::Type_NORMAL][C::Status_REQUESTED], 3);
  EXPECT_EQ(_cache.unlock_data(99), Err_UNKNOWN_FILE_ID);
}

TEST_F(SplCacheTest, InvalidateLeavesLoadingCellsAndRequestsFullOnesAgain) {
  ASSERT_EQ(_cache.add_memory(16384 * 4, 0), 0);
  const std::int32_t id = open("a.wav", 16384 * 3, 1);
  ASSERT_EQ(_cache.lock_data(id, 0, 16384), 0);
  rt([&] { return _cache.prefetch_data(id, 16384, 16384 * 2); });
  EXPECT_FALSE(_cache.run_slice());
  EXPECT_EQ(stat()._cell_arr[C::Type_LOCKED][C::Status_FULL], 1);
  EXPECT_EQ(stat()._cell_arr[C::Type_NORMAL][C::Status_FULL], 2);
  A::cell(_cache, A::entry(_cache, id, 2)).start_transfer();
  ASSERT_EQ(_cache.invalidate_data(id, 0, 16384 * 3), 0);
  EXPECT_EQ(A::cell(_cache, A::entry(_cache, id, 0)).get_status(), C::Status_REQUESTED);
  EXPECT_EQ(A::cell(_cache, A::entry(_cache, id, 0)).get_type(), C::Type_LOCKED);
  EXPECT_EQ(A::cell(_cache, A::entry(_cache, id, 1)).get_status(), C::Status_REQUESTED);
  EXPECT_EQ(A::cell(_cache, A::entry(_cache, id, 1)).get_type(), C::Type_NORMAL);
  EXPECT_EQ(A::cell(_cache, A::entry(_cache, id, 2)).get_status(), C::Status_MOVING);
  kiv::test::LogCapture cap;
  EXPECT_EQ(_cache.invalidate_data(id, 0, 16384 * 3 + 1), Err_OUT_OF_FILE);
  EXPECT_TRUE(cap.contains("invalidate_data(): Requested data is out of range (block end: 49153, file len: 49152"));
  EXPECT_EQ(_cache.invalidate_data(42, 0, 1), Err_UNKNOWN_FILE_ID);
  EXPECT_TRUE(cap.contains("invalidate_data(): Unknown file id 42"));
}

TEST_F(SplCacheTest, TheWritePassWritesFullCellsAndStopsAtOneBeingFilled) {
  ASSERT_EQ(_cache.add_memory(16384, 16384 * 4), 0);
  const std::int32_t id = create("r.wav", 2);
  ASSERT_EQ(push(id, 8192 * 2 + 100, 2), 0);
  EXPECT_EQ(stat()._cell_arr[C::Type_REC][C::Status_FULL], 2);
  EXPECT_EQ(stat()._cell_arr[C::Type_REC][C::Status_REQUESTED], 1);
  // The cell being filled is at the tail: both full ones are written.
  EXPECT_FALSE(_cache.run_slice());
  EXPECT_EQ(stat()._cell_arr[C::Type_REC][C::Status_FULL], 0);
  EXPECT_EQ(stat()._cell_arr[C::Type_REC][C::Status_REQUESTED], 1);
  EXPECT_EQ(stat()._cell_arr[C::Type_REC][C::Status_FREE], 3);
  // Now the head is being filled: nothing is written, even behind it.
  ASSERT_EQ(push(id, 8092 + 8192, 2), 0);
  EXPECT_EQ(stat()._cell_arr[C::Type_REC][C::Status_FULL], 2);
  ASSERT_EQ(_cache.close_file(id), 0);
  int nbr_chn = 0;
  const std::vector<float> v = read_wav(_mgr, path("r.wav"), nbr_chn);
  ASSERT_EQ(nbr_chn, 2);
  ASSERT_EQ(v.size(), std::size_t(8192 * 4 * 2));
  for (std::size_t i = 0; i < v.size(); ++i) {
    ASSERT_EQ(v[i], spl_value(std::int64_t(i / 2), int(i % 2))) << i;
  }
}

TEST_F(SplCacheTest, AHeadCellBeingFilledStopsTheWritePass) {
  ASSERT_EQ(_cache.add_memory(16384, 16384 * 4), 0);
  const std::int32_t id = create("r.wav", 2);
  ASSERT_EQ(push(id, 100, 2), 0);
  // A full cell of another recording lands behind the one being filled.
  const std::int32_t other = create("q.wav", 2);
  ASSERT_EQ(push(other, 8192, 2), 0);
  rt([&] {
    A::list_rec_used(_cache).move_to_back(A::table(_cache), A::list_rec_used(_cache).get_head_index());
    return 0;
  });
  EXPECT_EQ(A::cell(_cache, A::list_rec_used(_cache).get_head_index()).get_status(), C::Status_REQUESTED);
  _cache.run_slice();
  EXPECT_EQ(stat()._cell_arr[C::Type_REC][C::Status_FULL], 1);
  EXPECT_EQ(_cache.close_file(other), 0);
  EXPECT_EQ(_cache.close_file(id), 0);
  EXPECT_EQ(stat()._cell_arr[C::Type_REC][C::Status_FREE], 4);
}

TEST_F(SplCacheTest, AReadPassStopsOnItsBudgetAndTheNextStartsAtCellZero) {
  const std::int64_t blocks = 400; // 375 blocks of 16384 mono frames make the budget
  ASSERT_EQ(_cache.add_memory(16384 * blocks, 0), 0);
  const std::int32_t id = open("big.wav", 16384 * blocks, 1);
  ASSERT_EQ(rt([&] { return _cache.prefetch_data(id, 0, std::int32_t(16384 * blocks)); }), 0);
  EXPECT_TRUE(_cache.run_slice());
  EXPECT_EQ(stat()._cell_arr[C::Type_NORMAL][C::Status_FULL], 375);
  ASSERT_EQ(_cache.invalidate_data(id, 0, std::int32_t(16384 * blocks)), 0);
  EXPECT_TRUE(_cache.run_slice());
  EXPECT_EQ(stat()._cell_arr[C::Type_NORMAL][C::Status_FULL], 375);
  EXPECT_FALSE(_cache.run_slice());
  EXPECT_EQ(stat()._cell_arr[C::Type_NORMAL][C::Status_FULL], 400);
}

TEST_F(SplCacheTest, AFailedReadIsLoggedRetriedAndGivenUpAfterThree) {
  ASSERT_EQ(_cache.add_memory(16384 * 4, 0), 0);
  const std::int32_t id = open("cut.wav", 16384 * 2, 1);
  ASSERT_EQ(_cache.lock_data(id, 16384, 16384), 0);
  const std::int32_t cell = A::entry(_cache, id, 1);
  // The file is cut under the cache: block 1 is gone.
  ASSERT_EQ(::truncate(path("cut.wav").c_str(), 44 + 16384 * 4), 0);
  kiv::test::LogCapture cap;
  _cache.run_slice();
  EXPECT_EQ(count_lines(cap, "check_cells_read(): Cannot read file \"" + path("cut.wav") + "\" (block 1, code "), 1);
  EXPECT_EQ(A::cell(_cache, cell).get_status(), C::Status_REQUESTED);
  _cache.run_slice();
  EXPECT_EQ(A::cell(_cache, cell).get_status(), C::Status_REQUESTED);
  _cache.run_slice();
  EXPECT_EQ(count_lines(cap, "check_cells_read(): Cannot read file"), 3);
  EXPECT_EQ(A::cell(_cache, cell).get_status(), C::Status_FREE);
  EXPECT_EQ(A::cell(_cache, cell).get_type(), C::Type_NORMAL);
  EXPECT_EQ(A::entry(_cache, id, 1), -1);
  EXPECT_EQ(A::list_norm(_cache).get_head_index(), cell);
  _cache.run_slice();
  EXPECT_EQ(count_lines(cap, "check_cells_read(): Cannot read file"), 3);
}

TEST_F(SplCacheTest, ALoadedCellIsFullOnlyWhenItStillHoldsThatFilesBlock) {
  ASSERT_EQ(_cache.add_memory(16384 * 1, 0), 0);
  const std::int32_t a = open("a.wav", 100, 1);
  const std::int32_t b = open("b.wav", 100, 1);
  rt([&] { return _cache.prefetch_data(a, 0, 100); });
  const std::int32_t cell = A::entry(_cache, a, 0);
  // Retaken for block 0 of another file while the pass would load it.
  rt([&] { return _cache.prefetch_data(b, 0, 100); });
  EXPECT_EQ(A::entry(_cache, a, 0), -1);
  EXPECT_EQ(A::entry(_cache, b, 0), cell);
  _cache.run_slice();
  EXPECT_EQ(A::cell(_cache, cell).get_file_id(), b);
  EXPECT_EQ(A::cell(_cache, cell).get_status(), C::Status_FULL);
}

} // namespace
