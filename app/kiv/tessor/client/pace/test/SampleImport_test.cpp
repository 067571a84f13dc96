// A user's file brought into the sample cache the way the engine's upload
// does it: read through the reader, written as the cache's WAV through the
// sample-file manager, peaks computed on the way into a new peak file.

#include "ModelTestKit.h"
#include "../file/test/SoundFixtures.h"
#include "kiv/mesk/SplFileFmtDesc.h"
#include "kiv/mesk/SplFileHnd.h"
#include "kiv/mesk/SplFileMgr.h"
#include "kiv/sys/Mutex.h"
#include "kiv/tessor/client/pace/file/SampleCachePaths.h"
#include "kiv/tessor/client/pace/file/SampleFileReader.h"
#include "kiv/tessor/client/pace/SamplePeak.h"
#include "kiv/tessor/model/Sample.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using kiv::tessor::client::pace::MinMax;
using kiv::tessor::client::pace::MinMaxComp;
using kiv::tessor::client::pace::PeakData;
using kiv::tessor::client::pace::SampleCachePaths;
using kiv::tessor::client::pace::SampleFileReader;
using kiv::tessor::client::pace::SamplePeak;
using namespace kiv::tessor::client::pace::test;

TEST(SampleImport, AFlacFileBecomesACacheWavWithAPeakFileThatASamplePeakLoads) {
  kiv::test::TempDir dir;
  SampleCachePaths &paths = SampleCachePaths::use_instance();
  paths.set_sample_path(dir / "samples");
  std::filesystem::create_directories(dir / "samples/main");
  std::filesystem::create_directories(dir / "samples/peaks");

  constexpr int NBR_CHN = 2;
  constexpr int RATE = 44100;
  constexpr std::int64_t NBR_FRAMES = 70000; // ends with a partial peak block
  const std::string user_path = dir / "Take 1.FLAC";
  write_sound(user_path, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, NBR_CHN, RATE, make_frames(NBR_FRAMES, NBR_CHN));

  std::int64_t nbr_frames = 0;
  kiv::mesk::SplFileBitFmt format = kiv::mesk::SplFileBitFmt_INVALID;
  int nbr_chn = 0;
  double rate = 0;
  double tempo = -1;
  ASSERT_TRUE(SampleFileReader::is_format_supported(user_path, nbr_frames, format, nbr_chn, rate, tempo));
  ASSERT_EQ(nbr_frames, NBR_FRAMES);
  ASSERT_EQ(nbr_chn, NBR_CHN);
  ASSERT_EQ(rate, double(RATE));
  EXPECT_EQ(format, kiv::mesk::SplFileBitFmt_S16);

  kiv::sys::Guid guid;
  guid.generate();
  const std::string wav_path = paths.get_sample_wav_path(guid);

  kiv::sys::Mutex mutex;
  kiv::mesk::SplFileMgr mgr(mutex);
  SampleFileReader reader;
  ASSERT_EQ(reader.open(user_path), 0);
  kiv::mesk::SplFileFmtDesc desc;
  desc.set_data(kiv::mesk::SplFileFmt_WAV, kiv::mesk::SplFileBitFmt_S16, rate, nbr_chn);
  kiv::mesk::SplFileHnd out_hnd;
  ASSERT_EQ(out_hnd.create_new(mgr, wav_path.c_str(), desc, 0), 0);

  // Pieces of whole peak blocks, as the upload reads them.
  constexpr std::int64_t PIECE = 16 * SamplePeak::BLOCK_LEN;
  PeakData peaks;
  peaks._nbr_chn = NBR_CHN;
  peaks._spl_pos = 0;
  peaks._spl_len = NBR_FRAMES;
  peaks._comp_level = 2;
  peaks._min_max_arr.resize(static_cast<std::size_t>(SamplePeak::compute_nbr_blocks(NBR_FRAMES) * NBR_CHN));
  std::vector<float> imported(static_cast<std::size_t>(NBR_FRAMES * NBR_CHN));
  for (std::int64_t pos = 0; pos < NBR_FRAMES; pos += PIECE) {
    const std::int64_t len = std::min(PIECE, NBR_FRAMES - pos);
    float *piece_ptr = imported.data() + pos * NBR_CHN;
    ASSERT_EQ(reader.read(piece_ptr, static_cast<long>(len)), 0) << pos;
    SamplePeak::process_samples(peaks._min_max_arr.data() + pos / SamplePeak::BLOCK_LEN * NBR_CHN, NBR_CHN,
                                piece_ptr, static_cast<unsigned int>(len));
    ASSERT_EQ(out_hnd.write_block(piece_ptr, pos, static_cast<long>(len)), 0) << pos;
  }
  reader.close();
  ASSERT_EQ(out_hnd.close(), 0);
  ASSERT_EQ(SamplePeak::create(paths.get_sample_peak_path(guid), peaks), 0);

  // The main program's view of the sample, in its replica of the document.
  kiv::tessor::model::test::RecordingSlot slot;
  kiv::tessor::model::test::ModelClient client(slot);
  const kiv::tessor::model::Sample &sample = client.add_sample(guid, NBR_CHN, NBR_FRAMES, rate, "Take 1");
  const SamplePeak peak(sample);
  EXPECT_EQ(peak.get_path(), wav_path);
  ASSERT_EQ(peak.get_nbr_peak(0), 274);
  const MinMaxComp *level_0 = peak.get_peak_data_ptr(0);
  ASSERT_NE(level_0, nullptr);
  std::vector<MinMax> expected(peaks._min_max_arr.size());
  SamplePeak::process_samples(expected.data(), NBR_CHN, imported.data(), static_cast<unsigned int>(NBR_FRAMES));
  int nbr_flat = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(level_0[i]._min, expected[i]._min) << i;
    EXPECT_EQ(level_0[i]._max, expected[i]._max) << i;
    EXPECT_EQ(level_0[i]._comp_level, 2) << i;
    nbr_flat += (expected[i]._min == 0 && expected[i]._max == 0) ? 1 : 0;
  }
  EXPECT_LT(nbr_flat, 10);

  // The cache's WAV holds the same floats.
  kiv::mesk::SplFileHnd in_hnd;
  ASSERT_EQ(in_hnd.open(mgr, peak.get_path().c_str(), false), 0);
  EXPECT_EQ(in_hnd.get_length(), NBR_FRAMES);
  EXPECT_EQ(in_hnd.get_nbr_chn(), NBR_CHN);
  EXPECT_EQ(in_hnd.get_sample_freq(), double(RATE));
  EXPECT_EQ(in_hnd.get_sample_format(), kiv::mesk::SplFileBitFmt_S16);
  std::vector<float> cached(imported.size(), 9.0f);
  ASSERT_EQ(in_hnd.read_block(cached.data(), 0, static_cast<long>(NBR_FRAMES)), 0);
  EXPECT_TRUE(cached == imported);
  EXPECT_EQ(in_hnd.close(), 0);
}

} // namespace
