#include "kiv/tessor/client/pace/file/SampleFileReader.h"

#include "SoundFixtures.h"
#include "kiv/sys/Err.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using kiv::mesk::SplFileBitFmt;
using kiv::tessor::client::pace::SampleFileReader;
using namespace kiv::tessor::client::pace::test;

// The writer's scaling may move a value by one 16-bit step.
void expect_near_frames(const float *got_ptr, const float *expected_ptr, int nbr_spl, const char *label) {
  int nbr_bad = 0;
  for (int i = 0; i < nbr_spl && nbr_bad < 5; ++i) {
    if (std::fabs(got_ptr[i] - expected_ptr[i]) > 1.01f / 32768) {
      ADD_FAILURE() << label << ": sample " << i << " is " << got_ptr[i] << " instead of " << expected_ptr[i];
      ++nbr_bad;
    }
  }
}

TEST(SampleFileReader, AcceptsFilesByTheirExtensionInAnyCase) {
  kiv::test::TempDir dir;
  const std::vector<float> data = make_frames(100, 1);
  struct Case {
    const char *name;
    bool accepted;
  };
  const Case cases[] = {
      {"Loop.WAV", true}, {"loop.wav", true}, {"loop.wav.bak", false}, {"loop", false}, {"wav", false},
  };
  for (const Case &c : cases) {
    const std::string path = dir / c.name;
    write_sound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, data);
    EXPECT_EQ(SampleFileReader::is_format_supported(path), c.accepted) << c.name;
    EXPECT_EQ(SampleFileReader::is_format_supported(path.c_str()), c.accepted) << c.name;
  }
}

TEST(SampleFileReader, ReportsLengthChannelsRateAndCoarseEncoding) {
  kiv::test::TempDir dir;
  struct Case {
    const char *name;
    int sf_format;
    int nbr_chn;
    int rate;
    SplFileBitFmt format;
  };
  const Case cases[] = {
      {"a.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, kiv::mesk::SplFileBitFmt_S16},
      {"b.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 2, 48000, kiv::mesk::SplFileBitFmt_S24},
      {"c.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 96000, kiv::mesk::SplFileBitFmt_F32},
      {"d.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 22050, kiv::mesk::SplFileBitFmt_S16},
      {"e.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 44100, kiv::mesk::SplFileBitFmt_S16},
      {"f.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 3, 8000, kiv::mesk::SplFileBitFmt_S32},
      {"g.caf", SF_FORMAT_CAF | SF_FORMAT_DOUBLE, 1, 44100, kiv::mesk::SplFileBitFmt_S16},
  };
  constexpr std::int64_t NBR_FRAMES = 3000;
  for (const Case &c : cases) {
    const std::string path = dir / c.name;
    write_sound(path, c.sf_format, c.nbr_chn, c.rate, make_frames(NBR_FRAMES, c.nbr_chn));
    std::int64_t nbr_frames = 0;
    SplFileBitFmt format = kiv::mesk::SplFileBitFmt_INVALID;
    int nbr_chn = 0;
    double rate = 0;
    double tempo = -5;
    ASSERT_TRUE(SampleFileReader::is_format_supported(path, nbr_frames, format, nbr_chn, rate, tempo)) << c.name;
    EXPECT_EQ(nbr_frames, NBR_FRAMES) << c.name;
    EXPECT_EQ(format, c.format) << c.name;
    EXPECT_EQ(nbr_chn, c.nbr_chn) << c.name;
    EXPECT_EQ(rate, double(c.rate)) << c.name;
    EXPECT_EQ(tempo, 0.0) << c.name;

    SampleFileReader reader;
    ASSERT_EQ(reader.open(path), 0) << c.name;
    EXPECT_EQ(reader.get_nbr_frame(), NBR_FRAMES);
    EXPECT_EQ(reader.get_format(), c.format);
    EXPECT_EQ(reader.get_nbr_chn(), c.nbr_chn);
    EXPECT_EQ(reader.get_sample_freq(), double(c.rate));
  }
}

TEST(SampleFileReader, DerivesTheTempoFromTheLoopInformation) {
  kiv::test::TempDir dir;
  struct Case {
    const char *label;
    std::uint32_t nbr_frames;
    bool acid_flag;
    std::uint32_t beats;
    std::uint16_t den;
    double tempo;
  };
  const Case cases[] = {
      {"4 beats over 4, 2 s", 88200, true, 4, 4, 120.0},
      {"8 beats over 8, 2 s", 88200, true, 8, 8, 120.0},
      {"no loop information", 88200, false, 0, 0, 0.0},
      {"within 0.01 of 136", 77826, true, 4, 4, 136.0},
      {"denominator 0", 88200, true, 4, 0, 0.0},
      {"no beats", 88200, true, 0, 4, 0.0},
      {"no frames", 0, true, 4, 4, 0.0},
  };
  for (const Case &c : cases) {
    const std::string path = dir / "loop.wav";
    write_bytes(path, make_wav_with_loop(44100, c.nbr_frames, c.acid_flag, c.beats, c.den));
    std::int64_t nbr_frames = 0;
    SplFileBitFmt format = kiv::mesk::SplFileBitFmt_INVALID;
    int nbr_chn = 0;
    double rate = 0;
    double tempo = -5;
    ASSERT_TRUE(SampleFileReader::is_format_supported(path, nbr_frames, format, nbr_chn, rate, tempo)) << c.label;
    EXPECT_EQ(nbr_frames, c.nbr_frames) << c.label;
    EXPECT_EQ(tempo, c.tempo) << c.label;
  }

  // 135.98 is more than 0.01 away from 136 and stays as it is.
  const std::string path = dir / "loop.wav";
  write_bytes(path, make_wav_with_loop(44100, 77835, true, 4, 4));
  std::int64_t nbr_frames = 0;
  SplFileBitFmt format = kiv::mesk::SplFileBitFmt_INVALID;
  int nbr_chn = 0;
  double rate = 0;
  double tempo = 0;
  ASSERT_TRUE(SampleFileReader::is_format_supported(path, nbr_frames, format, nbr_chn, rate, tempo));
  EXPECT_DOUBLE_EQ(tempo, 240.0 * 44100.0 / 77835.0);
  EXPECT_NE(tempo, 136.0);
}

TEST(SampleFileReader, AMissingFileIsLoggedAndRefusedWhateverItsExtension) {
  kiv::test::TempDir dir;
  for (const char *name : {"missing.wav", "missing.xyz"}) {
    const std::string path = dir / name;
    kiv::test::LogCapture cap;
    EXPECT_FALSE(SampleFileReader::is_format_supported(path));
    EXPECT_TRUE(cap.contains("lsf_is_format_supported(): LsfFileWrapper failed to open \"" + path + "\"."))
        << name;
  }
}

TEST(SampleFileReader, AFileLibsndfileCannotReadIsRefused) {
  kiv::test::TempDir dir;
  const std::string path = dir / "noise.wav";
  write_bytes(path, "this is no sound file at all");
  {
    kiv::test::LogCapture cap;
    std::int64_t nbr_frames = 0;
    SplFileBitFmt format = kiv::mesk::SplFileBitFmt_S24;
    int nbr_chn = 0;
    double rate = 0;
    double tempo = 3;
    EXPECT_FALSE(SampleFileReader::is_format_supported(path, nbr_frames, format, nbr_chn, rate, tempo));
    EXPECT_TRUE(cap.contains("lsf_is_format_supported(): Couldn't open file \"" + path + "\"."));
    EXPECT_EQ(nbr_frames, -1);
    EXPECT_EQ(format, kiv::mesk::SplFileBitFmt_INVALID);
    EXPECT_EQ(nbr_chn, -1);
    EXPECT_EQ(rate, -1.0);
    EXPECT_EQ(tempo, 0.0);
  }

  // A failed open leaves the reader closed, with the former file's values.
  const std::string good_path = dir / "good.wav";
  write_sound(good_path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, make_frames(500, 2));
  SampleFileReader reader;
  ASSERT_EQ(reader.open(good_path), 0);
  EXPECT_EQ(reader.open(path), -1);
  EXPECT_EQ(reader.open(dir / "missing.wav"), kiv::sys::Err_CANNOT_OPEN_FILE);
  EXPECT_EQ(reader.get_nbr_frame(), 500);
  EXPECT_EQ(reader.get_nbr_chn(), 2);
  std::vector<float> buf(2 * 10);
  EXPECT_EQ(reader.read(buf.data(), 10), -1);
}

TEST(SampleFileReader, ReadsWholeBlocksAndAShortLastOne) {
  kiv::test::TempDir dir;
  struct Case {
    const char *name;
    int sf_format;
  };
  const Case cases[] = {
      {"a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
      {"a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
      {"a.aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_24},
  };
  for (const Case &c : cases) {
    const std::string path = dir / c.name;
    const std::vector<float> data = make_frames(1600, 2);
    write_sound(path, c.sf_format, 2, 44100, data);
    SampleFileReader reader;
    ASSERT_EQ(reader.open(path), 0) << c.name;
    std::vector<float> buf(2 * 1000, 9.0f);
    EXPECT_EQ(reader.read(buf.data(), 1000), 0) << c.name;
    expect_near_frames(buf.data(), data.data(), 2000, c.name);
    buf.assign(2 * 1000, 9.0f);
    EXPECT_EQ(reader.read(buf.data(), 1000), -1) << c.name;
    expect_near_frames(buf.data(), data.data() + 2000, 1200, c.name);
    EXPECT_EQ(buf[1200], 9.0f) << c.name;
    reader.close();
    EXPECT_EQ(reader.read(buf.data(), 1), -1) << c.name;
    EXPECT_EQ(reader.get_nbr_frame(), 1600) << c.name;
  }
}

TEST(SampleFileReader, ReadingWithNothingOpenFails) {
  SampleFileReader reader;
  float buf[4] = {};
  EXPECT_EQ(reader.read(buf, 2), -1);
  EXPECT_EQ(reader.get_nbr_frame(), -1);
  EXPECT_EQ(reader.get_format(), kiv::mesk::SplFileBitFmt_INVALID);
  EXPECT_EQ(reader.get_nbr_chn(), -1);
  EXPECT_EQ(reader.get_sample_freq(), -1.0);
  reader.close();
}

} // namespace
