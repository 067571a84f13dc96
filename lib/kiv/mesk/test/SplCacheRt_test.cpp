#include "SplCacheTestKit.h"

#include "kiv/mesk/Err.h"
#include "test_support/AllocCounter.h"
#include "test_support/Wait.h"

#include <atomic>
#include <random>
#include <thread>

namespace {

using namespace kiv::mesk;
using namespace kiv::mesk::test;
using C = SplCacheCell;

class SplCacheRtTest : public SplCacheFixture {
protected:
  struct Piece {
    std::int64_t pos_file;
    std::int32_t pos_cell;
    std::int32_t len;
    bool data_ok;
  };
  std::vector<Piece> read(std::int32_t id, std::int64_t pos, std::int32_t len, int nbr_chn, int *ret = nullptr) {
    return rt([&] {
      std::vector<Piece> v;
      SplCacheIteratorRead it;
      const int r = _cache.get_data(id, pos, len, it);
      if (ret != nullptr) {
        *ret = r;
      }
      while (it.is_rem_elt()) {
        Piece p{it.get_data_pos_file(), it.get_data_pos_cell(), it.get_data_len(), true};
        const float *src = it.use_cell().use_data() + std::size_t(p.pos_cell) * std::size_t(nbr_chn);
        for (std::int32_t i = 0; i < p.len; ++i) {
          for (int k = 0; k < nbr_chn; ++k) {
            p.data_ok = p.data_ok && src[i * nbr_chn + k] == spl_value(p.pos_file + i, k);
          }
        }
        v.push_back(p);
        it.iterate();
      }
      return v;
    });
  }
};

TEST_F(SplCacheRtTest, AReadInsideAFullBlockGivesOneCell) {
  ASSERT_EQ(_cache.add_memory(16384 * 4, 0), 0);
  const std::int32_t id = open("m.wav", 40000, 1);
  ASSERT_EQ(rt([&] { return _cache.prefetch_data(id, 0, 16384); }), 0);
  _cache.run_slice();
  const auto v = read(id, 100, 100, 1);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].pos_cell, 100);
  EXPECT_EQ(v[0].len, 100);
  EXPECT_EQ(v[0].pos_file, 100);
  EXPECT_TRUE(v[0].data_ok);
  EXPECT_EQ(stat()._read_arr[C::Type_NORMAL], 1);
}

TEST_F(SplCacheRtTest, AMissingFirstBlockLeavesAGapForTheCaller) {
  ASSERT_EQ(_cache.add_memory(16384 * 4, 0), 0);
  const std::int32_t id = open("m.wav", 40000, 1);
  ASSERT_EQ(rt([&] { return _cache.prefetch_data(id, 16384, 100); }), 0);
  _cache.run_slice();
  const auto v = read(id, 16000, 1000, 1);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].pos_file, 16384);
  EXPECT_EQ(v[0].pos_cell, 0);
  EXPECT_EQ(v[0].len, 616);
  EXPECT_TRUE(v[0].data_ok);
}

TEST_F(SplCacheRtTest, CellsNotYetLoadedGiveNothingAndBecomeMostRecentlyUsed) {
  ASSERT_EQ(_cache.add_memory(16384 * 4, 0), 0);
  const std::int32_t id = open("m.wav", 40000, 1);
  ASSERT_EQ(rt([&] { return _cache.prefetch_data(id, 0, 40000); }), 0);
  const std::int32_t c0 = A::entry(_cache, id, 0);
  const std::int32_t c1 = A::entry(_cache, id, 1);
  rt([&] { return _cache.prefetch_data(id, 32768, 10); }); // block 2 last used
  int ret = -1;
  EXPECT_TRUE(read(id, 0, 20000, 1, &ret).empty());
  EXPECT_EQ(ret, 0);
  const auto order = A::walk(_cache, A::list_norm(_cache));
  EXPECT_EQ(std::vector<std::int32_t>(order.end() - 2, order.end()), (std::vector<std::int32_t>{c0, c1}));
}

TEST_F(SplCacheRtTest, PrefetchChecksTheRangeAndOnlyWarnsOnAShortage) {
  ASSERT_EQ(_cache.add_memory(16384 * 2, 0), 0);
  const std::int32_t id = open("m.wav", 16384 * 3, 1);
  EXPECT_EQ(rt([&] { return _cache.prefetch_data(id, 16384, 32768); }), 0);
  {
    kiv::test::LogCapture cap;
    EXPECT_EQ(rt([&] { return _cache.prefetch_data(id, 16384, 32769); }), Err_OUT_OF_FILE);
    EXPECT_TRUE(cap.contains("prefetch_data(): End position 49153 is out file (id " + std::to_string(id) +
                             ", len 49152)"));
    EXPECT_EQ(rt([&] { return _cache.prefetch_data(id, -1, 10); }), Err_OUT_OF_FILE);
    EXPECT_EQ(rt([&] { return _cache.prefetch_data(id, 0, -10); }), Err_OUT_OF_FILE);
    EXPECT_EQ(rt([&] { return _cache.prefetch_data(99, 0, 1); }), Err_UNKNOWN_FILE_ID);
    EXPECT_TRUE(cap.contains("prefetch_data(): Unknown file id 99"));
    int ret = 0;
    EXPECT_TRUE(read(id, -5, 10, 1, &ret).empty());
    EXPECT_EQ(ret, Err_OUT_OF_FILE);
    EXPECT_TRUE(read(99, 0, 10, 1, &ret).empty());
    EXPECT_EQ(ret, Err_UNKNOWN_FILE_ID);
    EXPECT_TRUE(cap.contains("get_data(): Unknown file id 99"));
  }
  ASSERT_EQ(_cache.lock_data(id, 0, 16384 * 2), 0);
  kiv::test::LogCapture cap;
  EXPECT_EQ(rt([&] { return _cache.prefetch_data(id, 32768, 100); }), 0);
  EXPECT_EQ(count_lines(cap, "prefetch_data(): Not enough available cell to prefetch all data for file \"" +
                                 path("m.wav") + "\""),
            1);
  EXPECT_EQ(A::entry(_cache, id, 2), -1);
}

TEST_F(SplCacheRtTest, SixteenPushesOf512StereoFramesFillACell) {
  ASSERT_EQ(_cache.add_memory(16384, 16384 * 4), 0);
  const std::int32_t id = create("r.wav", 2);
  std::int32_t first_cell = -1;
  for (int n = 1; n <= 15; ++n) {
    ASSERT_EQ(push(id, 512, 2), 0);
    first_cell = A::desc(_cache, id).get_rec_cell_index();
    EXPECT_EQ(A::cell(_cache, first_cell).get_status(), C::Status_REQUESTED) << n;
  }
  const std::int32_t filler = create("other.wav", 2);
  ASSERT_EQ(push(filler, 10, 2), 0); // a cell being filled after the first
  ASSERT_EQ(push(id, 512, 2), 0);
  EXPECT_EQ(A::cell(_cache, first_cell).get_status(), C::Status_FULL);
  EXPECT_EQ(A::list_rec_used(_cache).get_head_index(), first_cell);
  EXPECT_EQ(A::desc(_cache, id).get_rec_cell_index(), -1);
  ASSERT_EQ(push(id, 512, 2), 0);
  const std::int32_t second = A::desc(_cache, id).get_rec_cell_index();
  EXPECT_NE(second, first_cell);
  EXPECT_EQ(A::cell(_cache, second).get_block_index(), 1);
  EXPECT_EQ(A::cell(_cache, second).get_content_len(), 512);
  std::int64_t len = 0;
  EXPECT_EQ(_cache.get_length(id, len), 0);
  EXPECT_EQ(len, 17 * 512);
}

TEST_F(SplCacheRtTest, APushAcrossABlockEndFillsTwoCells) {
  ASSERT_EQ(_cache.add_memory(16384, 16384 * 4), 0);
  const std::int32_t id = create("r.wav", 2);
  ASSERT_EQ(push(id, 8092, 2), 0);
  std::vector<std::int32_t> lens;
  ASSERT_EQ(push(id, 600, 2, &lens), 0);
  EXPECT_EQ(lens, (std::vector<std::int32_t>{100, 500}));
  ASSERT_EQ(_cache.close_file(id), 0);
  int nbr_chn = 0;
  const auto v = read_wav(_mgr, path("r.wav"), nbr_chn);
  ASSERT_EQ(v.size(), std::size_t(8692 * 2));
  for (std::size_t i = 0; i < v.size(); ++i) {
    ASSERT_EQ(v[i], spl_value(std::int64_t(i / 2), int(i % 2))) << i;
  }
}

TEST_F(SplCacheRtTest, WithoutAFreeRecordingCellAPushWritesNothing) {
  ASSERT_EQ(_cache.add_memory(16384, 16384), 0);
  const std::int32_t id = create("r.wav", 2);
  ASSERT_EQ(push(id, 8192, 2), 0);
  kiv::test::LogCapture cap;
  std::vector<std::int32_t> lens;
  EXPECT_EQ(push(id, 512, 2, &lens), 0);
  EXPECT_EQ(push(id, 512, 2, &lens), 0);
  EXPECT_TRUE(lens.empty());
  EXPECT_EQ(count_lines(cap, "update_or_reserve_rec_cell(): Not enough free memory."), 2);
  std::int64_t len = 0;
  EXPECT_EQ(_cache.get_length(id, len), 0);
  EXPECT_EQ(len, 8192);
  _cache.run_slice();
  EXPECT_EQ(push(id, 512, 2, &lens), 0);
  EXPECT_EQ(lens, std::vector<std::int32_t>{512});
}

TEST_F(SplCacheRtTest, PushesIntoUnknownOrOpenedFilesAreRefused) {
  ASSERT_EQ(_cache.add_memory(16384, 16384), 0);
  const std::int32_t opened = open("m.wav", 100, 2);
  kiv::test::LogCapture cap;
  for (const std::int32_t id : {std::int32_t(77), opened}) {
    SplCacheIteratorWrite it;
    const int ret = rt([&] { return _cache.push_data(id, 512, it); });
    EXPECT_EQ(ret, id == 77 ? Err_UNKNOWN_FILE_ID : Err_FILE_DATA_NOT_LOCKABLE);
    EXPECT_FALSE(it.is_rem_elt());
    EXPECT_EQ(it.get_frame_pos(), -1);
  }
  EXPECT_TRUE(cap.contains("push_data(): Unknown file id 77"));
  // A file being recorded is neither prefetched nor read through the cache.
  const std::int32_t rec = create("r.wav", 2);
  ASSERT_EQ(push(rec, 100, 2), 0);
  EXPECT_EQ(rt([&] { return _cache.prefetch_data(rec, 0, 100); }), Err_FILE_DATA_NOT_LOCKABLE);
  EXPECT_TRUE(cap.contains("prefetch_data(): File id " + std::to_string(rec) + " is being recorded"));
  SplCacheIteratorRead rit;
  EXPECT_EQ(rt([&] { return _cache.get_data(rec, 0, 100, rit); }), 0);
  EXPECT_FALSE(rit.is_rem_elt());
  EXPECT_EQ(stat()._cell_arr[C::Type_REC][C::Status_REQUESTED], 1);
  std::int64_t len = 0;
  EXPECT_EQ(_cache.get_length(opened, len), 0);
  EXPECT_EQ(len, 100);
}

TEST_F(SplCacheRtTest, RealTimeLinesGoThroughTheCachedWrite) {
  ASSERT_EQ(_cache.add_memory(16384, 16384), 0);
  const std::int32_t id = create("r.wav", 2);
  const std::int32_t played = open("m.wav", 100, 1);
  ASSERT_EQ(push(id, 8192, 2), 0);
  kiv::test::LogCapture cap;
  push(id, 512, 2);
  push(77, 512, 2);
  rt([&] { return _cache.prefetch_data(played, 0, 101); });
  SplCacheIteratorRead it;
  rt([&] { return _cache.get_data(78, 0, 10, it); });
  std::int64_t len = 0;
  _cache.get_length(79, len); // a control operation: a direct write
  const auto lines = cap.lines();
  ASSERT_EQ(lines.size(), 5u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(lines[i].cached) << lines[i].text;
  }
  EXPECT_FALSE(lines[4].cached) << lines[4].text;
}

// A user records a take while another sample plays.
TEST_F(SplCacheRtTest, RecordingWhilePlayingKeepsEveryFrame) {
  kiv::test::Watchdog watchdog(120.0, "the record-while-playing run");
  ASSERT_EQ(_cache.add_memory(16777216 / 16, 1048576 / 16), 0); // 64 normal, 4 recording cells
  const std::int64_t played_len = 44100 * 8;
  const std::int32_t played = open("played.wav", played_len, 2);
  const std::int32_t take = create("take.wav", 2);
  const std::int32_t cycle = 512;
  const std::int64_t take_len = 44100 * 20;

  std::atomic<bool> done{false};
  std::atomic<long> bad_frames{0};
  std::atomic<long> allocs{-1};
  std::thread bkg([&] {
    while (!done.load()) {
      _cache.run_slice();
      std::this_thread::yield();
    }
  });
  std::thread control([&] {
    std::mt19937 rng(7);
    while (!done.load()) {
      const std::int64_t pos = std::int64_t(rng() % std::uint32_t(played_len - 20000));
      _cache.lock_data(played, pos, 20000);
      _cache.invalidate_data(played, pos / 2, 5000);
      _cache.unlock_data(played);
      std::this_thread::yield();
    }
  });
  kiv::test::LogCapture cap;
  std::thread audio([&] {
    std::vector<float> frames(std::size_t(cycle) * 2);
    kiv::test::AllocCounter counter(kiv::test::AllocCounter::Scope::THREAD);
    std::int64_t rec_pos = 0;
    std::int64_t play_pos = 0;
    long bad = 0;
    while (rec_pos < take_len) {
      // Paced by the cache, not by time: wait while no recording cell is free.
      kiv::test::wait_until([&] {
        std::lock_guard<kiv::sys::Mutex> lock(_mutex_rt);
        return !A::list_rec_free(_cache).is_empty();
      });
      std::lock_guard<kiv::sys::Mutex> lock(_mutex_rt);
      const std::int32_t n = std::int32_t(std::min<std::int64_t>(cycle, take_len - rec_pos));
      SplCacheIteratorWrite wit;
      _cache.push_data(take, n, wit);
      while (wit.is_rem_elt()) {
        const std::int64_t pos = wit.get_data_pos_file();
        float *dst = wit.use_cell().use_data() + std::size_t(wit.get_data_pos_cell()) * 2;
        for (std::int32_t i = 0; i < wit.get_data_len(); ++i) {
          dst[i * 2] = spl_value(pos + i, 0);
          dst[i * 2 + 1] = spl_value(pos + i, 1);
        }
        rec_pos = pos + wit.get_data_len();
        wit.iterate();
      }
      const std::int32_t pn = std::int32_t(std::min<std::int64_t>(cycle, played_len - play_pos));
      _cache.prefetch_data(played, play_pos, std::int32_t(std::min<std::int64_t>(cycle * 32, played_len - play_pos)));
      SplCacheIteratorRead rit;
      _cache.get_data(played, play_pos, pn, rit);
      while (rit.is_rem_elt()) {
        const float *src = rit.use_cell().use_data() + std::size_t(rit.get_data_pos_cell()) * 2;
        const std::int64_t pos = rit.get_data_pos_file();
        for (std::int32_t i = 0; i < rit.get_data_len(); ++i) {
          bad += (src[i * 2] != spl_value(pos + i, 0) || src[i * 2 + 1] != spl_value(pos + i, 1)) ? 1 : 0;
        }
        rit.iterate();
      }
      play_pos = (play_pos + pn) % played_len;
    }
    allocs.store(counter.stop());
    bad_frames.store(bad);
  });
  audio.join();
  done.store(true);
  bkg.join();
  control.join();
  EXPECT_EQ(bad_frames.load(), 0);
  EXPECT_EQ(allocs.load(), 0);
  EXPECT_FALSE(cap.contains("Not enough free memory"));
  ASSERT_EQ(_cache.close_file(take), 0);
  std::int32_t again = -1;
  ASSERT_EQ(_cache.open_file(again, path("take.wav"), false), 0);
  std::int64_t len = 0;
  ASSERT_EQ(_cache.get_length(again, len), 0);
  ASSERT_EQ(len, take_len);
  SplFileHnd hnd;
  ASSERT_EQ(hnd.open(_mgr, path("take.wav").c_str(), false), 0);
  std::vector<float> v(std::size_t(take_len * 2));
  ASSERT_EQ(hnd.read_block(v.data(), 0, long(take_len)), 0);
  long wrong = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    wrong += v[i] != spl_value(std::int64_t(i / 2), int(i % 2)) ? 1 : 0;
  }
  EXPECT_EQ(wrong, 0);
  hnd.close();
}

} // namespace
