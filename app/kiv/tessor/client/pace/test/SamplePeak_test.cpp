#include "kiv/tessor/client/pace/SamplePeak.h"

#include "ModelTestKit.h"
#include "kiv/sys/Err.h"
#include "kiv/sys/File.h"
#include "kiv/tessor/client/pace/file/SampleCachePaths.h"
#include "kiv/tessor/model/Sample.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

// Found by argument lookup from the matchers.
namespace kiv::tessor::model {

bool operator==(const MinMaxComp &a, const MinMaxComp &b) {
  return a._min == b._min && a._max == b._max && a._comp_level == b._comp_level && a._pad == b._pad;
}

void PrintTo(const MinMaxComp &e, std::ostream *os) {
  *os << "{" << int(e._min) << ", " << int(e._max) << ", r" << int(e._comp_level) << "}";
}

} // namespace kiv::tessor::model

namespace {

using kiv::tessor::client::pace::MinMax;
using kiv::tessor::client::pace::MinMaxComp;
using kiv::tessor::client::pace::PeakData;
using kiv::tessor::client::pace::SampleCachePaths;
using kiv::tessor::client::pace::SamplePeak;
using kiv::tessor::model::Sample;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;

// A sample whose cache lives in a fresh temporary folder; its samples are
// made in a replica of the project document.
class SamplePeakTest : public ::testing::Test {
protected:
  SamplePeakTest() {
    SampleCachePaths::use_instance().set_sample_path(_dir.path());
    std::filesystem::create_directories(_dir / "peaks");
    std::filesystem::create_directories(_dir / "main");
    _guid.generate();
  }

  std::string peak_path() const { return SampleCachePaths::use_instance().get_sample_peak_path(_guid); }

  Sample &make_sample(std::int64_t nbr_chn, std::int64_t nbr_sample, double sample_freq) {
    return _client.add_sample(_guid, nbr_chn, nbr_sample, sample_freq);
  }

  kiv::test::TempDir _dir;
  kiv::sys::Guid _guid;
  RecordingSlot _slot;
  ModelClient _client{_slot};
};

std::string header_bytes() { return std::string("KTPK\0\0\0\1", 8); }

std::string entry_bytes(int mn, int mx, int rank) {
  return std::string{static_cast<char>(mn), static_cast<char>(mx), static_cast<char>(rank), '\0'};
}

void write_file(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

PeakData make_data(std::int64_t pos, std::int64_t len, std::uint32_t nbr_chn, int rank, int nbr_entries, int base) {
  PeakData data;
  data._spl_pos = pos;
  data._spl_len = len;
  data._nbr_chn = nbr_chn;
  data._comp_level = rank;
  for (int i = 0; i < nbr_entries; ++i) {
    MinMax mm;
    mm._min = static_cast<std::int8_t>(-base - i);
    mm._max = static_cast<std::int8_t>(base + i);
    data._min_max_arr.push_back(mm);
  }
  return data;
}

std::vector<MinMaxComp> level_entries(const SamplePeak &peak, int level) {
  const std::int64_t n = peak.get_nbr_peak(level) * peak.get_nbr_channels();
  const MinMaxComp *ptr = peak.get_peak_data_ptr(level);
  return ptr == nullptr ? std::vector<MinMaxComp>() : std::vector<MinMaxComp>(ptr, ptr + n);
}

bool all_zero(const std::vector<MinMaxComp> &entries) {
  for (const MinMaxComp &e : entries) {
    if (!(e == MinMaxComp{0, 0, 0, 0})) {
      return false;
    }
  }
  return true;
}

TEST(SamplePeakCompute, PeaksOfRunsAreQuantisedToSignedBytes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char *label;
    std::vector<float> run;
    int mn;
    int mx;
  };
  const Case cases[] = {
      {"all within [0.2, 0.5]", {0.2f, 0.3f, 0.5f, 0.25f, 0.4f}, 0, 64},
      {"reaching -1", {-0.5f, -1.0f, -0.25f}, -127, 0},
      {"both signs, 7 samples", {0.1f, -0.1f, 0.9f, 0.f, 0.f, 0.f, -0.9f}, -114, 114},
      {"beyond full scale clips", {1.5f, -1.5f, 0.f, 0.f}, -128, 127},
      {"NaNs are passed over", {nan, 0.5f, nan, -0.25f, nan}, -32, 64},
      {"empty run", {}, 0, 0},
      {"last of nine counts", {0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, -1.0f}, -127, 0},
  };
  for (const Case &c : cases) {
    MinMax out;
    out._min = 99;
    SamplePeak::process_buffer(out, c.run.data(), 1, static_cast<unsigned int>(c.run.size()));
    EXPECT_EQ(out._min, c.mn) << c.label;
    EXPECT_EQ(out._max, c.mx) << c.label;
  }

  // Every third sample only.
  const float strided[] = {0.5f, 9.f, 9.f, -0.5f, 9.f, 9.f, 0.25f};
  MinMax out;
  SamplePeak::process_buffer(out, strided, 3, 3);
  EXPECT_EQ(out._min, -64);
  EXPECT_EQ(out._max, 64);
}

TEST(SamplePeakCompute, BlocksOf256FramesPerChannelAndAShortLastBlock) {
  constexpr unsigned int NBR_CHN = 2;
  constexpr unsigned int NBR_FRAMES = 600; // blocks of 256, 256 and 88
  std::vector<float> frames(NBR_FRAMES * NBR_CHN);
  for (unsigned int f = 0; f < NBR_FRAMES; ++f) {
    frames[f * NBR_CHN] = std::sin(float(f) * 0.05f) * (float(f) / NBR_FRAMES);
    frames[f * NBR_CHN + 1] = (f % 256 == 255) ? -0.75f : 0.1f;
  }
  std::vector<MinMax> out(3 * NBR_CHN + 1);
  out.back()._min = 55;
  SamplePeak::process_samples(out.data(), NBR_CHN, frames.data(), NBR_FRAMES);
  EXPECT_EQ(out.back()._min, 55) << "wrote past blocks x channels";
  for (unsigned int b = 0; b < 3; ++b) {
    for (unsigned int ch = 0; ch < NBR_CHN; ++ch) {
      float mn = 0;
      float mx = 0;
      for (unsigned int f = b * 256; f < std::min(NBR_FRAMES, (b + 1) * 256); ++f) {
        mn = std::min(mn, frames[f * NBR_CHN + ch]);
        mx = std::max(mx, frames[f * NBR_CHN + ch]);
      }
      const MinMax &got = out[b * NBR_CHN + ch];
      EXPECT_EQ(got._min, static_cast<int>(std::nearbyint(mn * 127))) << b << "/" << ch;
      EXPECT_EQ(got._max, static_cast<int>(std::nearbyint(mx * 127))) << b << "/" << ch;
    }
  }
  // Channel 1 reaches -0.75 in the first two blocks only.
  EXPECT_EQ(out[1]._min, -95);
  EXPECT_EQ(out[3]._min, -95);
  EXPECT_EQ(out[5]._min, 0);

  std::vector<MinMax> whole(NBR_CHN);
  SamplePeak::process_buffer_interleaved(whole.data(), NBR_CHN, frames.data(), NBR_FRAMES);
  EXPECT_EQ(whole[1]._min, -95);
  EXPECT_EQ(whole[1]._max, 13);
}

TEST_F(SamplePeakTest, LevelsHalveUpToLevel3AndAnEmptyFileHoldsZeroEntries) {
  Sample &sample = make_sample(2, 1000, 44100.0);
  const SamplePeak peak(sample);
  EXPECT_EQ(peak.get_nbr_channels(), 2);
  EXPECT_EQ(peak.get_sample_len(), 1000);
  EXPECT_EQ(peak.get_sample_freq(), 44100.0);
  EXPECT_EQ(peak.get_path(), SampleCachePaths::use_instance().get_sample_wav_path(_guid));
  const std::int64_t expected_blocks[] = {4, 2, 1, 1};
  for (int level = 0; level < SamplePeak::NBR_LEVELS; ++level) {
    EXPECT_EQ(peak.get_nbr_peak(level), expected_blocks[level]) << level;
    EXPECT_EQ(peak.get_nbr_samples_per_peak(level), 256 << level);
    EXPECT_TRUE(all_zero(level_entries(peak, level)));
  }
  EXPECT_EQ(peak.get_nbr_peak(4), 0);
  EXPECT_EQ(peak.get_peak_data_ptr(-1), nullptr);

  SamplePeak::create_empty_if_needed(peak_path(), 1000, 2);
  EXPECT_EQ(kiv::test::read_file(peak_path()), header_bytes() + std::string(32, '\0'));

  Sample &big = make_sample(1, 100000, 48000.0);
  const SamplePeak big_peak(big);
  EXPECT_EQ(big_peak.get_nbr_peak(0), 391);
  EXPECT_EQ(big_peak.get_nbr_peak(2), 98);
  EXPECT_EQ(big_peak.get_nbr_samples_per_peak(3), 2048);

  // An existing file is left alone.
  write_file(peak_path(), "keep");
  SamplePeak::create_empty_if_needed(peak_path(), 1000, 2);
  EXPECT_EQ(kiv::test::read_file(peak_path()), "keep");
}

TEST_F(SamplePeakTest, ASampleTooLargeOrWithBadChannelsFromThePeerHasNoEntries) {
  struct Case {
    const char *label;
    std::int64_t nbr_chn;
    std::int64_t len;
  };
  const Case cases[] = {
      {"huge length", 2, std::int64_t(1) << 62},
      {"entries just past the bound", 2, (SamplePeak::MAX_NBR_ENTRIES / 2 + 1) * SamplePeak::BLOCK_LEN},
      {"huge channel count", std::int64_t(1) << 40, 256},
      {"negative channel count", -2, 256},
      {"negative length", 2, -256},
  };
  for (const Case &c : cases) {
    kiv::test::LogCapture cap;
    Sample &sample = make_sample(c.nbr_chn, c.len, 44100.0);
    SamplePeak peak(sample);
    EXPECT_EQ(peak.get_nbr_channels(), 0) << c.label;
    EXPECT_EQ(peak.get_peak_data_ptr(0), nullptr) << c.label;
    EXPECT_TRUE(level_entries(peak, 0).empty()) << c.label;
    peak.add_peak_data(make_data(0, 256, 2, 2, 2, 5));
    EXPECT_EQ(peak.get_peak_data_ptr(0), nullptr) << c.label;
    EXPECT_TRUE(cap.contains("SamplePeak::SamplePeak(): Sample of")) << c.label;
  }
  // A sample of an ordinary size keeps its channels.
  Sample &sample = make_sample(1, 4 * SamplePeak::BLOCK_LEN, 44100.0);
  EXPECT_EQ(SamplePeak(sample).get_nbr_channels(), 1);
}

TEST_F(SamplePeakTest, UpperLevelsMergePairsWithTheLowestRankAndCopyAnOddLastBlock) {
  write_file(peak_path(), header_bytes() + entry_bytes(-10, 20, 2) + entry_bytes(-30, 5, 1) + entry_bytes(-7, 9, 2));
  Sample &sample = make_sample(1, 3 * 256, 44100.0);
  const SamplePeak peak(sample);
  EXPECT_EQ(level_entries(peak, 0),
            (std::vector<MinMaxComp>{{-10, 20, 2, 0}, {-30, 5, 1, 0}, {-7, 9, 2, 0}}));
  EXPECT_EQ(level_entries(peak, 1), (std::vector<MinMaxComp>{{-30, 20, 1, 0}, {-7, 9, 2, 0}}));
  EXPECT_EQ(level_entries(peak, 2), (std::vector<MinMaxComp>{{-30, 20, 1, 0}}));
  EXPECT_EQ(level_entries(peak, 3), (std::vector<MinMaxComp>{{-30, 20, 1, 0}}));
}

TEST_F(SamplePeakTest, BadPeakFilesLeaveTheWaveformFlat) {
  struct Case {
    const char *label;
    std::string bytes;
    const char *line;
  };
  const std::string two_entries = entry_bytes(-10, 20, 2) + entry_bytes(-30, 5, 1);
  const Case cases[] = {
      {"wrong magic", std::string("KTPX\0\0\0\1", 8) + two_entries, "peak: wrong id"},
      {"version 2", std::string("KTPK\0\0\0\2", 8) + two_entries, "peak: unsupported version"},
      {"cut header", "KTP", "read(): Attempt to read file"},
      {"empty file", "", "read(): Attempt to read file"},
  };
  for (const Case &c : cases) {
    write_file(peak_path(), c.bytes);
    kiv::test::LogCapture cap;
    Sample &sample = make_sample(1, 2 * 256, 44100.0);
    const SamplePeak peak(sample);
    for (int level = 0; level < SamplePeak::NBR_LEVELS; ++level) {
      EXPECT_TRUE(all_zero(level_entries(peak, level))) << c.label << " level " << level;
    }
    EXPECT_TRUE(cap.contains(c.line)) << c.label;
  }

  // Entries missing at the end: what was there is read, the levels above
  // are not rebuilt.
  write_file(peak_path(), header_bytes() + entry_bytes(-10, 20, 2));
  kiv::test::LogCapture cap;
  Sample &sample = make_sample(1, 2 * 256, 44100.0);
  const SamplePeak peak(sample);
  EXPECT_EQ(level_entries(peak, 0), (std::vector<MinMaxComp>{{-10, 20, 2, 0}, {0, 0, 0, 0}}));
  EXPECT_TRUE(all_zero(level_entries(peak, 1)));
  EXPECT_TRUE(cap.contains("read(): Attempt to read file"));
}

TEST_F(SamplePeakTest, AnEmptySampleFolderGivesNoFileAndIsLogged) {
  SampleCachePaths::use_instance().set_sample_path("");
  kiv::test::LogCapture cap;
  Sample &sample = make_sample(1, 256, 44100.0);
  const SamplePeak peak(sample);
  EXPECT_TRUE(cap.contains("load(): empty path."));
  EXPECT_TRUE(peak.get_path().empty());
  SamplePeak::create_empty_if_needed("", 256, 1);
  EXPECT_TRUE(cap.contains("create_empty_if_needed(): empty path."));
  EXPECT_EQ(SamplePeak::save(_guid, make_data(0, 256, 1, 2, 1, 5), 256, 1), kiv::sys::Err_CANNOT_OPEN_FILE);
  EXPECT_EQ(SamplePeak::create("", make_data(0, 256, 1, 2, 1, 5)), SamplePeak::Err_INVALID_PEAK_DATA);
  EXPECT_TRUE(cap.contains("create(): empty path."));
}

TEST_F(SamplePeakTest, SavingReplacesEntriesOfTheSameOrALowerRankOnly) {
  constexpr std::int64_t LEN = 1000;
  const std::string path = peak_path();
  // A new file: any message replaces its zero entries.
  ASSERT_EQ(SamplePeak::save(_guid, make_data(256, 512, 2, 1, 4, 10), LEN, 2), 0);
  std::string expected = header_bytes() + std::string(8, '\0') + entry_bytes(-10, 10, 1) + entry_bytes(-11, 11, 1) +
                         entry_bytes(-12, 12, 1) + entry_bytes(-13, 13, 1) + std::string(8, '\0');
  EXPECT_EQ(kiv::test::read_file(path), expected);

  // Rank 2 over rank 1 replaces.
  ASSERT_EQ(SamplePeak::save(path, make_data(256, 256, 2, 2, 2, 40), LEN, 2), 0);
  expected = header_bytes() + std::string(8, '\0') + entry_bytes(-40, 40, 2) + entry_bytes(-41, 41, 2) +
             entry_bytes(-12, 12, 1) + entry_bytes(-13, 13, 1) + std::string(8, '\0');
  EXPECT_EQ(kiv::test::read_file(path), expected);

  // Rank 1 over rank 2 changes nothing; over rank 1 it replaces.
  ASSERT_EQ(SamplePeak::save(path, make_data(256, 512, 2, 1, 4, 70), LEN, 2), 0);
  expected = header_bytes() + std::string(8, '\0') + entry_bytes(-40, 40, 2) + entry_bytes(-41, 41, 2) +
             entry_bytes(-72, 72, 1) + entry_bytes(-73, 73, 1) + std::string(8, '\0');
  EXPECT_EQ(kiv::test::read_file(path), expected);

  // The last, partial block of the sample is written too.
  ASSERT_EQ(SamplePeak::save(path, make_data(768, 232, 2, 0, 2, 90), LEN, 2), 0);
  expected.replace(8 + 6 * 4, 8, entry_bytes(-90, 90, 0) + entry_bytes(-91, 91, 0));
  EXPECT_EQ(kiv::test::read_file(path), expected);

  // A sample peak built afterwards sees the file.
  Sample &sample = make_sample(2, LEN, 44100.0);
  const SamplePeak peak(sample);
  EXPECT_EQ(level_entries(peak, 0)[2], (MinMaxComp{-40, 40, 2, 0}));
  EXPECT_EQ(level_entries(peak, 1)[2], (MinMaxComp{-90, 90, 0, 0}));
}

TEST_F(SamplePeakTest, MessagesApplyByRankAndRebuildTheCoveringUpperBlocks) {
  Sample &sample = make_sample(1, 1000, 44100.0);
  SamplePeak peak(sample);
  peak.add_peak_data(make_data(0, 768, 1, 1, 3, 10));
  EXPECT_EQ(level_entries(peak, 0),
            (std::vector<MinMaxComp>{{-10, 10, 1, 0}, {-11, 11, 1, 0}, {-12, 12, 1, 0}, {0, 0, 0, 0}}));
  EXPECT_EQ(level_entries(peak, 1), (std::vector<MinMaxComp>{{-11, 11, 1, 0}, {-12, 12, 0, 0}}));
  EXPECT_EQ(level_entries(peak, 3), (std::vector<MinMaxComp>{{-12, 12, 0, 0}}));

  // A lower rank is kept out; a higher one goes in.
  peak.add_peak_data(make_data(0, 256, 1, 0, 1, 50));
  EXPECT_EQ(level_entries(peak, 0)[0], (MinMaxComp{-10, 10, 1, 0}));
  peak.add_peak_data(make_data(256, 256, 1, 2, 1, 60));
  EXPECT_EQ(level_entries(peak, 0)[1], (MinMaxComp{-60, 60, 2, 0}));
  EXPECT_EQ(level_entries(peak, 1)[0], (MinMaxComp{-60, 60, 1, 0}));

  // The last message of a sample ends with a partial block: it is applied,
  // so the waveform is whole without a reload.
  peak.add_peak_data(make_data(768, 232, 1, 2, 1, 70));
  EXPECT_EQ(level_entries(peak, 0)[3], (MinMaxComp{-70, 70, 2, 0}));
  EXPECT_EQ(level_entries(peak, 1)[1], (MinMaxComp{-70, 70, 1, 0}));
  EXPECT_EQ(level_entries(peak, 2)[0], (MinMaxComp{-70, 70, 1, 0}));

  // Entries beyond the sample are dropped.
  peak.add_peak_data(make_data(512, 1024, 1, 2, 4, 80));
  EXPECT_EQ(level_entries(peak, 0),
            (std::vector<MinMaxComp>{{-10, 10, 1, 0}, {-60, 60, 2, 0}, {-80, 80, 2, 0}, {-81, 81, 2, 0}}));
  EXPECT_EQ(level_entries(peak, 3), (std::vector<MinMaxComp>{{-81, 81, 1, 0}}));
  peak.add_peak_data(make_data(4096, 256, 1, 2, 1, 90));
  EXPECT_EQ(level_entries(peak, 0)[3], (MinMaxComp{-81, 81, 2, 0}));
}

TEST_F(SamplePeakTest, HostileMessagesAreIgnoredByTheWaveformAndTheFile) {
  constexpr std::int64_t LEN = 1000; // 4 blocks
  struct Case {
    const char *label;
    PeakData data;
  };
  const std::int64_t huge = std::int64_t(1) << 62;
  const Case cases[] = {
      {"negative position", make_data(-256, 256, 2, 2, 2, 5)},
      {"negative length", make_data(0, -256, 2, 2, 2, 5)},
      {"other channel count", make_data(0, 256, 1, 2, 2, 5)},
      {"channel count 0", make_data(0, 256, 0, 2, 2, 5)},
      {"fewer entries than blocks x channels", make_data(0, 512, 2, 2, 3, 5)},
      {"partial block without its entries", make_data(0, 257, 2, 2, 2, 5)},
      {"huge length", make_data(0, huge, 2, 2, 8, 5)},
      {"rank above 255", make_data(0, 256, 2, 256, 2, 5)},
      {"negative rank", make_data(0, 256, 2, -1, 2, 5)},
  };
  Sample &sample = make_sample(2, LEN, 44100.0);
  SamplePeak peak(sample);
  SamplePeak::create_empty_if_needed(peak_path(), LEN, 2);
  const std::string before = kiv::test::read_file(peak_path());
  for (const Case &c : cases) {
    kiv::test::LogCapture cap;
    peak.add_peak_data(c.data);
    EXPECT_EQ(SamplePeak::save(_guid, c.data, LEN, 2), SamplePeak::Err_INVALID_PEAK_DATA) << c.label;
    for (int level = 0; level < SamplePeak::NBR_LEVELS; ++level) {
      EXPECT_TRUE(all_zero(level_entries(peak, level))) << c.label;
    }
    EXPECT_EQ(kiv::test::read_file(peak_path()), before) << c.label;
    EXPECT_TRUE(cap.contains("add_peak_data(): Peak message ignored")) << c.label;
    EXPECT_TRUE(cap.contains("save(): Peak message ignored")) << c.label;
  }

  // Far beyond the sample: valid, but nothing to apply.
  const PeakData far = make_data(huge, 256, 2, 2, 2, 5);
  peak.add_peak_data(far);
  EXPECT_EQ(SamplePeak::save(_guid, far, LEN, 2), 0);
  EXPECT_TRUE(all_zero(level_entries(peak, 0)));
  EXPECT_EQ(kiv::test::read_file(peak_path()), before);

  EXPECT_EQ(SamplePeak::create(peak_path(), make_data(0, 256, 2, 300, 2, 5)), SamplePeak::Err_INVALID_PEAK_DATA);
  EXPECT_EQ(kiv::test::read_file(peak_path()), before);
}

TEST_F(SamplePeakTest, CreateReplacesTheWholeFileAndLeavesNoTemporaryFile) {
  write_file(peak_path(), "an older file, longer than the new one");
  ASSERT_EQ(SamplePeak::create(peak_path(), make_data(0, 512, 1, 2, 2, 3)), 0);
  EXPECT_EQ(kiv::test::read_file(peak_path()), header_bytes() + entry_bytes(-3, 3, 2) + entry_bytes(-4, 4, 2));
  int nbr_files = 0;
  for (const auto &entry : std::filesystem::directory_iterator(_dir / "peaks")) {
    (void)entry;
    ++nbr_files;
  }
  EXPECT_EQ(nbr_files, 1);

  // A missing folder: nothing is made.
  EXPECT_EQ(SamplePeak::create(_dir / "nowhere/x.peak", make_data(0, 256, 1, 2, 1, 3)), kiv::sys::Err_CANNOT_OPEN_FILE);
  EXPECT_FALSE(std::filesystem::exists(_dir / "nowhere"));
}

TEST_F(SamplePeakTest, SavingGivesUpWhileAnotherWriterHoldsTheFile) {
  SamplePeak::create_empty_if_needed(peak_path(), 256, 1);
  kiv::sys::File holder;
  ASSERT_EQ(holder.open(peak_path().c_str(), kiv::sys::File::Flags_WRITE), 0);
  kiv::test::LogCapture cap;
  EXPECT_EQ(SamplePeak::save(_guid, make_data(0, 256, 1, 2, 1, 3), 256, 1), kiv::sys::Err_CANNOT_OPEN_FILE);
  holder.close();
  EXPECT_EQ(SamplePeak::save(_guid, make_data(0, 256, 1, 2, 1, 3), 256, 1), 0);
  EXPECT_EQ(kiv::test::read_file(peak_path()), header_bytes() + entry_bytes(-3, 3, 2));
}

TEST_F(SamplePeakTest, MessagesCrossAsTheirBinaryFormThroughTheSampleSignal) {
  Sample &sample = make_sample(2, 600, 44100.0);
  SamplePeak peak(sample);
  _slot.clear();

  std::vector<float> frames(600 * 2);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    frames[i] = (i % 2 == 0) ? 0.5f : -0.25f;
  }
  auto *data_ptr = new PeakData;
  data_ptr->_min_max_arr.resize(3 * 2);
  SamplePeak::process_samples(data_ptr->_min_max_arr.data(), 2, frames.data(), 600);
  data_ptr->_nbr_chn = 2;
  data_ptr->_spl_pos = 0;
  data_ptr->_spl_len = 600;
  data_ptr->_comp_level = 2;
  EXPECT_TRUE(sample.signal_peak(Sample::PeakDataSPtr(data_ptr)));

  // Signal 1 of the sample, to every replica of the program.
  const std::vector<kiv::tessor::model::test::SentSignal> signals = kiv::tessor::model::test::take_signals(_slot);
  ASSERT_EQ(signals.size(), 1u);
  EXPECT_EQ(signals[0]._ref, sample.get_ref());
  EXPECT_EQ(signals[0]._type, 1u);
  EXPECT_TRUE(signals[0]._local_flag);
  EXPECT_FALSE(signals[0]._network_flag);
  const std::vector<std::uint8_t> &wire = signals[0]._payload;

  // 4 + 6 * 2 + 4 + 8 + 8 + 4 bytes, big-endian.
  ASSERT_EQ(wire.size(), 40u);
  EXPECT_EQ(std::vector<std::uint8_t>(wire.begin(), wire.begin() + 6), (std::vector<std::uint8_t>{0, 0, 0, 6, 0, 64}));
  EXPECT_EQ(std::vector<std::uint8_t>(wire.end() - 4, wire.end()), (std::vector<std::uint8_t>{0, 0, 0, 2}));

  kiv::util::BinaryStreamInput in(wire);
  PeakData received;
  ASSERT_EQ(received.read(in), 0);
  EXPECT_EQ(received._nbr_chn, 2u);
  EXPECT_EQ(received._spl_len, 600);
  peak.add_peak_data(received);
  EXPECT_EQ(level_entries(peak, 0),
            (std::vector<MinMaxComp>{{0, 64, 2, 0}, {-32, 0, 2, 0}, {0, 64, 2, 0}, {-32, 0, 2, 0}, {0, 64, 2, 0},
                                     {-32, 0, 2, 0}}));

  // A cut message and one whose count lies fail as stream errors.
  for (std::size_t len : {std::size_t(0), std::size_t(3), std::size_t(10), wire.size() - 1}) {
    kiv::util::BinaryStreamInput cut(wire.data(), static_cast<std::uint32_t>(len));
    PeakData partial;
    EXPECT_NE(partial.read(cut), 0) << len;
  }
  std::vector<std::uint8_t> lying = wire;
  lying[0] = 0x7F;
  kiv::util::BinaryStreamInput lying_in(lying);
  PeakData lied;
  EXPECT_NE(lied.read(lying_in), 0);
  EXPECT_TRUE(lied._min_max_arr.empty());
}

} // namespace
