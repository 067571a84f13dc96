#pragma once

// Shared set-up of the sample cache tests: real WAV files through a real
// file manager, the mutexes the engine would own, and a window on the
// cache's private state.

#include "kiv/mesk/SplCache.h"
#include "kiv/mesk/SplFileFmtDesc.h"
#include "kiv/mesk/SplFileHnd.h"
#include "kiv/mesk/SplFileMgr.h"
#include "kiv/sys/Mutex.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace kiv::mesk {

class SplCacheTestAccess {
public:
  static SplCacheCell &cell(SplCache &c, std::int32_t index) { return c.use_cell(index); }
  static std::int32_t nbr_cells(SplCache &c) { return std::int32_t(c._mem_pool.use_cell_list().size()); }
  static SplCacheCellTable &table(SplCache &c) { return c._mem_pool.use_cell_list(); }
  static SplCacheCellList &list_norm(SplCache &c) { return c._cell_list_norm; }
  static SplCacheCellList &list_rec_free(SplCache &c) { return c._cell_list_rec_free; }
  static SplCacheCellList &list_rec_used(SplCache &c) { return c._cell_list_rec_used; }
  static SplCacheFileDesc &desc(SplCache &c, std::int32_t id) { return *c._file_pool.find_file_rt(id); }
  static std::int32_t entry(SplCache &c, std::int32_t id, std::int32_t block) {
    return desc(c, id).use_cell_index_list()[std::size_t(block)];
  }
  // Cell indices of a list from head to tail.
  static std::vector<std::int32_t> walk(SplCache &c, const SplCacheCellList &list) {
    std::vector<std::int32_t> v;
    for (std::int32_t i = list.get_head_index(); i >= 0; i = c.use_cell(i).get_next_cell()) {
      v.push_back(i);
    }
    return v;
  }
};

namespace test {

// Sample k of frame i of the test files: exact in 32-bit float.
inline float spl_value(std::int64_t i, int k) { return float((i * 7 + k * 3) % 4093) / 4096.0f - 0.5f; }

inline SplFileFmtDesc fmt_f32(int nbr_chn) {
  SplFileFmtDesc desc;
  desc.set_data(SplFileFmt_WAV, SplFileBitFmt_F32, 44100.0, nbr_chn);
  return desc;
}

// A float WAV file of nbr_frames frames holding spl_value.
inline void make_wav(SplFileMgr &mgr, const std::string &path, std::int64_t nbr_frames, int nbr_chn) {
  SplFileHnd hnd;
  ASSERT_EQ(hnd.create_new(mgr, path.c_str(), fmt_f32(nbr_chn), 0), 0);
  const std::int64_t chunk = 65536;
  std::vector<float> buf;
  for (std::int64_t pos = 0; pos < nbr_frames; pos += chunk) {
    const std::int64_t len = std::min(chunk, nbr_frames - pos);
    buf.resize(std::size_t(len * nbr_chn));
    for (std::int64_t i = 0; i < len; ++i) {
      for (int k = 0; k < nbr_chn; ++k) {
        buf[std::size_t(i * nbr_chn + k)] = spl_value(pos + i, k);
      }
    }
    ASSERT_EQ(hnd.write_block(buf.data(), pos, long(len)), 0);
  }
  ASSERT_EQ(hnd.close(), 0);
}

inline std::vector<float> read_wav(SplFileMgr &mgr, const std::string &path, int &nbr_chn) {
  SplFileHnd hnd;
  EXPECT_EQ(hnd.open(mgr, path.c_str(), false), 0);
  nbr_chn = hnd.get_nbr_chn();
  std::vector<float> v(std::size_t(hnd.get_length() * nbr_chn));
  EXPECT_EQ(hnd.read_block(v.data(), 0, long(hnd.get_length())), 0);
  hnd.close();
  return v;
}

inline int count_lines(const kiv::test::LogCapture &cap, const std::string &part) {
  int n = 0;
  for (const auto &line : cap.lines()) {
    n += line.text.find(part) != std::string::npos ? 1 : 0;
  }
  return n;
}

class SplCacheFixture : public ::testing::Test {
protected:
  using A = SplCacheTestAccess;

  std::string path(const std::string &name) const { return _dir / name; }
  std::int32_t open(const std::string &name, std::int64_t nbr_frames, int nbr_chn) {
    make_wav(_mgr, path(name), nbr_frames, nbr_chn);
    std::int32_t id = -1;
    EXPECT_EQ(_cache.open_file(id, path(name), false), 0);
    return id;
  }
  std::int32_t create(const std::string &name, int nbr_chn) {
    std::int32_t id = -1;
    EXPECT_EQ(_cache.create_file_new(id, path(name), fmt_f32(nbr_chn)), 0);
    return id;
  }
  SplCacheStat stat() const {
    SplCacheStat s;
    _cache.collect_statistics(s);
    return s;
  }
  // What the engine's processing cycle does: everything under the real-time mutex.
  template <class F>
  auto rt(F f) {
    std::lock_guard<kiv::sys::Mutex> lock(_mutex_rt);
    return f();
  }
  // Pushes len frames of spl_value (from the file's current length).
  int push(std::int32_t id, std::int32_t len, int nbr_chn, std::vector<std::int32_t> *lens = nullptr) {
    return rt([&] {
      SplCacheIteratorWrite it;
      const int ret = _cache.push_data(id, len, it);
      while (it.is_rem_elt()) {
        const std::int64_t pos = it.get_data_pos_file();
        const std::int32_t n = it.get_data_len();
        float *dst = it.use_cell().use_data() + std::size_t(it.get_data_pos_cell()) * std::size_t(nbr_chn);
        for (std::int32_t i = 0; i < n; ++i) {
          for (int k = 0; k < nbr_chn; ++k) {
            dst[i * nbr_chn + k] = spl_value(pos + i, k);
          }
        }
        if (lens != nullptr) {
          lens->push_back(n);
        }
        it.iterate();
      }
      return ret;
    });
  }

  kiv::test::TempDir _dir;
  kiv::sys::Mutex _mutex_files;
  kiv::sys::Mutex _mutex_rt;
  kiv::sys::Mutex _mutex_cache;
  SplFileMgr _mgr{_mutex_files};
  SplCache _cache{_mutex_rt, _mutex_cache, _mgr};
};

} // namespace test
} // namespace kiv::mesk
