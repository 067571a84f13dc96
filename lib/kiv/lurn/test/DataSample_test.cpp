#include "DataCoreStandIn.h"

#include "kiv/lurn/DataSample.h"
#include "kiv/lurn/DataSampleList.h"
#include "kiv/lurn/Err.h"
#include "kiv/lurn/LlciSample.h"
#include "kiv/lurn/LlciWrite.h"
#include "kiv/mesk/SplCache.h"
#include "kiv/mesk/SplFileFmtDesc.h"
#include "kiv/mesk/SplFileHnd.h"
#include "kiv/mesk/SplFileMgr.h"
#include "kiv/sys/Mutex.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace kiv::lurn;

// The data-core stand-in over a real sample cache of WAV files in a
// temporary folder; the sample list is written the way its client writes it.
struct SampleDoc {
  kiv::test::TempDir _dir;
  kiv::sys::Mutex _mutex_files;
  kiv::sys::Mutex _mutex_rt;
  kiv::sys::Mutex _mutex_cache;
  kiv::mesk::SplFileMgr _mgr{_mutex_files};
  kiv::mesk::SplCache _cache{_mutex_rt, _mutex_cache, _mgr};
  DataCore _core;

  SampleDoc() { _core._spl_cache_ptr = &_cache; }

  // A float WAV file of silence, open in the cache.
  std::int32_t open(const std::string &name, std::int64_t nbr_frames, int nbr_chn, double sample_freq) {
    const std::string path = _dir / name;
    kiv::mesk::SplFileFmtDesc fmt;
    fmt.set_data(kiv::mesk::SplFileFmt_WAV, kiv::mesk::SplFileBitFmt_F32, sample_freq, nbr_chn);
    kiv::mesk::SplFileHnd hnd;
    EXPECT_EQ(hnd.create_new(_mgr, path.c_str(), fmt, 0), 0);
    std::vector<float> buf(static_cast<std::size_t>(nbr_frames * nbr_chn), 0.25f);
    EXPECT_EQ(hnd.write_block(buf.data(), 0, static_cast<long>(nbr_frames)), 0);
    EXPECT_EQ(hnd.close(), 0);
    std::int32_t cache_id = -1;
    EXPECT_EQ(_cache.open_file(cache_id, path, false), 0);
    return cache_id;
  }

  ObjectHandle &list_hnd() {
    return dynamic_cast<DataSampleList &>(_core.use_doc().use_sample_list()).get_handle();
  }
  const DataSampleList &published() { return dynamic_cast<const DataSampleList &>(list_hnd().use_safe()); }
  int add(std::int32_t &spl_id, std::int32_t cache_id, std::int64_t param_id) {
    return LlciWrite::write_outside_pattern<DataSampleList>(
        _core, list_hnd(), _core.use_transaction(),
        [&](DataSampleList &list) { return list.add_sample(spl_id, cache_id, param_id); });
  }
  int remove(std::int32_t spl_id) {
    return LlciWrite::write_outside_pattern<DataSampleList>(
        _core, list_hnd(), _core.use_transaction(), [&](DataSampleList &list) { return list.remove_sample(spl_id); });
  }
  kiv::mem::SharedPtr<LlciSample> client(std::int32_t spl_id) {
    const DataSampleList::SampleList &list = published().use_sample_list();
    return kiv::mem::SharedPtr<LlciSample>(
        new LlciSample(_core, list.use_handle_sptr_by_pos(list.get_pos_by_id(spl_id)), _core.use_transaction()));
  }
  SplMgr::CmdHost::GetSampleInfo info(std::int64_t param_id, int &ret) {
    SplMgr::CmdHost::GetSampleInfo info{};
    info._spl_param_id = param_id;
    ret = _core.get_sample_info(info);
    return info;
  }
  void expect_idle() {
    EXPECT_EQ(_core.use_transaction().get_nbr_trans(), 0);
    EXPECT_FALSE(list_hnd().has_transaction_started());
  }
};

TEST(DataSample, ANewSampleRegistersItsFileUnderItsParameterId) {
  SampleDoc t;
  const std::int32_t file = t.open("a.wav", 1000, 2, 48000.0);
  std::int32_t spl_id = -1;
  ASSERT_EQ(t.add(spl_id, file, 77), Err_OK);
  ASSERT_GT(spl_id, 0);
  EXPECT_EQ(t.published().get_nbr_samples(), 1);
  EXPECT_EQ(t.published().get_sample_id(0), spl_id);
  const SampleInterface &spl = t.published().use_sample(spl_id);
  EXPECT_EQ(spl.get_cache_id(), file);
  EXPECT_EQ(spl.get_param_id(), 77);
  EXPECT_EQ(dynamic_cast<const DataSample &>(spl).get_parent_ptr(), &t.list_hnd());
  int ret = 0;
  const auto info = t.info(77, ret);
  ASSERT_EQ(ret, Err_OK);
  EXPECT_EQ(info._spl_cache_id, file);
  EXPECT_EQ(info._len, 1000);
  EXPECT_EQ(info._nbr_chn, 2);
  EXPECT_DOUBLE_EQ(info._sample_freq, 48000.0);
  t.expect_idle();
}

TEST(DataSample, ASecondSampleWithTheSameParameterIdIsRefusedAndOneIsKept) {
  SampleDoc t;
  const std::int32_t file_a = t.open("a.wav", 100, 1, 44100.0);
  const std::int32_t file_b = t.open("b.wav", 200, 1, 44100.0);
  std::int32_t first = -1;
  ASSERT_EQ(t.add(first, file_a, 5), Err_OK);
  std::int32_t second = 9;
  EXPECT_EQ(t.add(second, file_b, 5), Err_SPL_PARAM_ID_ALREADY_EXISTS);
  EXPECT_EQ(second, -1);
  EXPECT_EQ(t.published().get_nbr_samples(), 1);
  EXPECT_TRUE(t.published().is_sample_existing_from_param_id(5));
  EXPECT_FALSE(t.published().is_sample_existing_from_param_id(6));
  // The registration still names the first file.
  int ret = 0;
  EXPECT_EQ(t.info(5, ret)._spl_cache_id, file_a);
  t.expect_idle();
}

TEST(DataSample, AFileTheCacheLacksFailsTheAdditionWithALog) {
  kiv::test::LogCapture log;
  SampleDoc t;
  std::int32_t spl_id = 4;
  EXPECT_EQ(t.add(spl_id, 4242, 31), Err_EXCEPTION);
  EXPECT_EQ(spl_id, -1);
  EXPECT_TRUE(log.contains("ctor(): Cannot register sample file (cache id 4242, param id 31)"));
  EXPECT_TRUE(log.contains("do_add_sample(): Exception."));
  EXPECT_EQ(t.published().get_nbr_samples(), 0);
  int ret = 0;
  t.info(31, ret);
  EXPECT_EQ(ret, Err_UNKNOWN_AUDIO_FILE_ID);
  t.expect_idle();
}

TEST(DataSample, ReplacingTheFileRegistersTheNewOneUnderTheSameParameterId) {
  kiv::test::LogCapture log;
  SampleDoc t;
  const std::int32_t file_a = t.open("a.wav", 100, 1, 44100.0);
  const std::int32_t file_b = t.open("b.wav", 300, 2, 96000.0);
  std::int32_t spl_id = -1;
  ASSERT_EQ(t.add(spl_id, file_a, 12), Err_OK);
  auto client = t.client(spl_id);
  EXPECT_EQ(client->get_id(), spl_id);
  EXPECT_EQ(client->get_param_id(), 12);
  ASSERT_EQ(client->replace_file(file_b), Err_OK);
  EXPECT_EQ(client->get_cache_id(), file_b);
  EXPECT_EQ(t.published().use_sample(spl_id).get_cache_id(), file_b);
  int ret = 0;
  auto info = t.info(12, ret);
  ASSERT_EQ(ret, Err_OK);
  EXPECT_EQ(info._spl_cache_id, file_b);
  EXPECT_EQ(info._len, 300);
  EXPECT_EQ(info._nbr_chn, 2);
  EXPECT_DOUBLE_EQ(info._sample_freq, 96000.0);

  // A failed replacement leaves both the sample and its registration.
  EXPECT_EQ(client->replace_file(4242), Err_AUDIO_FILE_NOT_IN_CACHE);
  EXPECT_EQ(t.published().use_sample(spl_id).get_cache_id(), file_b);
  EXPECT_EQ(t.info(12, ret)._spl_cache_id, file_b);

  // And so does one during a pattern transaction.
  ASSERT_EQ(t._core.beg_pat_trans(99), Err_OK);
  EXPECT_EQ(client->replace_file(file_a), Err_TRANSACTION_ONGOING);
  ASSERT_EQ(t._core.end_pat_trans(99, true), Err_OK);
  EXPECT_EQ(t.published().use_sample(spl_id).get_cache_id(), file_b);
  EXPECT_EQ(t.info(12, ret)._spl_cache_id, file_b);
  t.expect_idle();
}

TEST(DataSample, RemovingAnUnknownSampleIsRefusedAndARemovedOneKeepsItsRegistration) {
  SampleDoc t;
  const std::int32_t file_a = t.open("a.wav", 100, 1, 44100.0);
  const std::int32_t file_b = t.open("b.wav", 100, 1, 44100.0);
  std::int32_t s1 = -1;
  std::int32_t s2 = -1;
  ASSERT_EQ(t.add(s1, file_a, 1), Err_OK);
  ASSERT_EQ(t.add(s2, file_b, 2), Err_OK);
  EXPECT_EQ(t.remove(424242), Err_UNKNOWN_ID);
  EXPECT_EQ(t.published().get_nbr_samples(), 2);
  ASSERT_EQ(t.remove(s1), Err_OK);
  EXPECT_EQ(t.published().get_nbr_samples(), 1);
  EXPECT_EQ(t.published().get_sample_id(0), s2);
  EXPECT_EQ(t.published().use_sample_if_existing(s1), nullptr);
  int ret = 0;
  EXPECT_EQ(t.info(1, ret)._spl_cache_id, file_a);
  // Its parameter id is free again.
  std::int32_t s3 = -1;
  EXPECT_EQ(t.add(s3, file_b, 1), Err_OK);
  EXPECT_EQ(t.info(1, ret)._spl_cache_id, file_b);
  t.expect_idle();
}

} // namespace
