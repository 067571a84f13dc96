#include "SplCacheTestKit.h"

#include "kiv/mesk/Err.h"
#include "kiv/mesk/SplFileFmtWav.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace {

using namespace kiv::mesk;
using namespace kiv::mesk::test;
using C = SplCacheCell;

class SplCacheFileTest : public SplCacheFixture {
protected:
  void SetUp() override { ASSERT_EQ(_cache.add_memory(16384 * 8, 16384 * 4), 0); }
};

TEST_F(SplCacheFileTest, IdentifiersAreNeverReusedAndAFailedOpenUsesNone) {
  const std::int32_t a = open("a.wav", 10, 1);
  EXPECT_EQ(a, 1);
  std::int32_t id = -7;
  EXPECT_NE(_cache.open_file(id, path("missing.wav"), false), 0);
  EXPECT_EQ(id, -7);
  std::vector<std::int32_t> ids;
  _cache.list_open_files(ids);
  EXPECT_EQ(ids, std::vector<std::int32_t>{1});
  const std::int32_t b = open("b.wav", 10, 1);
  EXPECT_EQ(b, 2);
  ASSERT_EQ(_cache.close_file(a), 0);
  ASSERT_EQ(_cache.close_file(b), 0);
  EXPECT_EQ(open("c.wav", 10, 1), 3);
  EXPECT_FALSE(_cache.is_file_existing(a));
  EXPECT_TRUE(_cache.is_file_existing(3));
}

TEST_F(SplCacheFileTest, OnePathOpenedTwiceHasTwoIdentifiersWithTheirOwnCells) {
  make_wav(_mgr, path("a.wav"), 20000, 1);
  std::int32_t a = -1;
  std::int32_t b = -1;
  ASSERT_EQ(_cache.open_file(a, path("a.wav"), false), 0);
  ASSERT_EQ(_cache.open_file(b, path("a.wav"), false), 0);
  EXPECT_NE(a, b);
  ASSERT_EQ(_cache.lock_data(a, 0, 100), 0);
  EXPECT_GE(A::entry(_cache, a, 0), 0);
  EXPECT_EQ(A::entry(_cache, b, 0), -1);
  ASSERT_EQ(_cache.close_file(a), 0);
  std::int64_t len = 0;
  EXPECT_EQ(_cache.get_length(b, len), 0);
  EXPECT_EQ(len, 20000);
}

TEST_F(SplCacheFileTest, TheCellListHasOneEntryPerBlock) {
  const std::int32_t empty = open("e.wav", 0, 1);
  EXPECT_TRUE(A::desc(_cache, empty).use_cell_index_list().empty());
  const std::int32_t id = open("a.wav", 16385, 1);
  EXPECT_EQ(A::desc(_cache, id).use_cell_index_list().size(), 2u);
  ASSERT_EQ(_cache.lock_data(id, 16384, 1), 0);
  ASSERT_FALSE(_cache.run_slice());
  EXPECT_EQ(A::cell(_cache, A::entry(_cache, id, 1)).get_content_len(), 1);
  EXPECT_EQ(A::cell(_cache, A::entry(_cache, id, 1)).use_data()[0], spl_value(16384, 0));
}

TEST_F(SplCacheFileTest, BlockCoveringFollowsTheBlockGeometry) {
  const std::int32_t id = open("a.wav", 16384 * 3, 1);
  const SplCacheFileDesc &desc = A::desc(_cache, id);
  struct Case {
    std::int64_t pos;
    std::int32_t len;
    std::int32_t first;
    std::int32_t count;
  };
  for (const Case c : {Case{0, 16384, 0, 1}, Case{0, 16385, 0, 2}, Case{0, 0, 0, 1}, Case{16384, 0, 1, 0},
                       Case{100, 0, 0, 1}, Case{16383, 2, 0, 2}, Case{16384, 32768, 1, 2}}) {
    std::int32_t first = -9;
    std::int32_t count = -9;
    desc.compute_block_covering(first, count, c.pos, c.len);
    EXPECT_EQ(first, c.first) << c.pos << "+" << c.len;
    EXPECT_EQ(count, c.count) << c.pos << "+" << c.len;
  }
}

TEST_F(SplCacheFileTest, ClosingARecordedFileWritesItsPartlyFilledCell) {
  const std::int32_t id = create("r.wav", 2);
  ASSERT_EQ(push(id, 1000, 2), 0);
  EXPECT_EQ(stat()._cell_arr[C::Type_REC][C::Status_REQUESTED], 1);
  ASSERT_EQ(_cache.close_file(id), 0);
  EXPECT_EQ(stat()._cell_arr[C::Type_REC][C::Status_FREE], 4);
  EXPECT_TRUE(A::list_rec_used(_cache).is_empty());
  int nbr_chn = 0;
  const std::vector<float> v = read_wav(_mgr, path("r.wav"), nbr_chn);
  ASSERT_EQ(v.size(), 2000u);
  for (std::size_t i = 0; i < v.size(); ++i) {
    ASSERT_EQ(v[i], spl_value(std::int64_t(i / 2), int(i % 2))) << i;
  }
}

TEST_F(SplCacheFileTest, ClosingFreesTheFilesCellsAndForgetsItsIdentifier) {
  const std::int32_t id = open("a.wav", 16384 * 2, 1);
  ASSERT_EQ(_cache.lock_data(id, 0, 16384), 0);
  rt([&] { return _cache.prefetch_data(id, 16384, 16384); });
  _cache.run_slice();
  ASSERT_EQ(_cache.close_file(id), 0);
  const SplCacheStat s = stat();
  EXPECT_EQ(s._cell_arr[C::Type_NORMAL][C::Status_FREE], 8);
  EXPECT_EQ(A::walk(_cache, A::list_norm(_cache)).size(), 8u);
  kiv::test::LogCapture cap;
  std::int64_t len = 5;
  EXPECT_EQ(_cache.get_length(id, len), Err_UNKNOWN_FILE_ID);
  EXPECT_TRUE(cap.contains("get_length(): Unknown file id " + std::to_string(id)));
  EXPECT_EQ(_cache.close_file(id), Err_UNKNOWN_FILE_ID);
  EXPECT_TRUE(cap.contains("close_file(): Unknown file id " + std::to_string(id)));
  SplFileFmtCustomInterface *provider = reinterpret_cast<SplFileFmtCustomInterface *>(&len);
  EXPECT_EQ(_cache.get_data_provider(id, provider), Err_UNKNOWN_FILE_ID);
  EXPECT_EQ(provider, nullptr);
  EXPECT_TRUE(cap.contains("get_data_provider(): Unknown file id " + std::to_string(id)));
}

TEST_F(SplCacheFileTest, QueriesAnswerFromTheFile) {
  const std::int32_t id = open("a.wav", 300, 2);
  std::int64_t len = 0;
  int nbr_chn = 0;
  double rate = 0;
  SplFileBitFmt bits = SplFileBitFmt_INVALID;
  SplFileFmt fmt = SplFileFmt_INVALID;
  SplFileFmtCustomInterface *provider = nullptr;
  EXPECT_EQ(_cache.get_length(id, len), 0);
  EXPECT_EQ(_cache.get_nbr_chn(id, nbr_chn), 0);
  EXPECT_EQ(_cache.get_sample_freq(id, rate), 0);
  EXPECT_EQ(_cache.get_sample_format(id, bits), 0);
  EXPECT_EQ(_cache.get_file_format(id, fmt), 0);
  EXPECT_EQ(_cache.get_data_provider(id, provider), 0);
  EXPECT_EQ(len, 300);
  EXPECT_EQ(nbr_chn, 2);
  EXPECT_EQ(rate, 44100.0);
  EXPECT_EQ(bits, SplFileBitFmt_F32);
  EXPECT_EQ(fmt, SplFileFmt_WAV);
  EXPECT_NE(dynamic_cast<SplFileFmtWav *>(provider), nullptr);
  kiv::test::LogCapture cap;
  for (const char *op : {"get_nbr_chn", "get_sample_freq", "get_sample_format", "get_file_format"}) {
    int r = 0;
    if (std::string(op) == "get_nbr_chn") {
      r = _cache.get_nbr_chn(50, nbr_chn);
    } else if (std::string(op) == "get_sample_freq") {
      r = _cache.get_sample_freq(50, rate);
    } else if (std::string(op) == "get_sample_format") {
      r = _cache.get_sample_format(50, bits);
    } else {
      r = _cache.get_file_format(50, fmt);
    }
    EXPECT_EQ(r, Err_UNKNOWN_FILE_ID) << op;
    EXPECT_TRUE(cap.contains(std::string(op) + "(): Unknown file id 50")) << op;
  }
  EXPECT_EQ(_cache.validate_new_data(50), Err_UNKNOWN_FILE_ID);
  EXPECT_TRUE(cap.contains("validate_new_data(): Unknown file id 50"));
}

TEST_F(SplCacheFileTest, AFileWithMoreChannelsThanACellHoldsIsRefused) {
  SplCache small(_mutex_rt, _mutex_cache, _mgr);
  ASSERT_EQ(small.set_memory(16, 0, 1), 0);
  make_wav(_mgr, path("s.wav"), 10, 2);
  std::int32_t id = -1;
  EXPECT_EQ(small.open_file(id, path("s.wav"), false), Err_VALUE_OUT_OF_RANGE);
  EXPECT_EQ(small.create_file_new(id, path("n.wav"), fmt_f32(2)), Err_VALUE_OUT_OF_RANGE);
  EXPECT_EQ(id, -1);
  std::vector<std::int32_t> ids;
  small.list_open_files(ids);
  EXPECT_TRUE(ids.empty());
  // Nothing stays open: the path can be opened again.
  EXPECT_EQ(_cache.open_file(id, path("s.wav"), true), 0);
  EXPECT_EQ(id, 1);
}


TEST_F(SplCacheFileTest, AFailedWriteIsTheResultYetEveryCellIsWrittenAndTheFileClosed) {
  const std::int32_t id = create("r.wav", 2);
  ASSERT_EQ(push(id, 8192 * 2 + 50, 2), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // Room for the header and the first block only.
    struct rlimit lim{8192 * 8 + 100, 8192 * 8 + 100};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    kiv::test::LogCapture cap;
    const int ret = _cache.close_file(id);
    if (ret == 0) {
      ::_exit(10);
    }
    if (count_lines(cap, "close_file(): Cannot write recorded data (file \"" + path("r.wav") + "\", block ") != 2) {
      ::_exit(11);
    }
    if (_cache.is_file_existing(id) || stat()._cell_arr[C::Type_REC][C::Status_FREE] != 4) {
      ::_exit(12);
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
