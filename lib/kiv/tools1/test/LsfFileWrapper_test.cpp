#include "kiv/tools1/LsfFileWrapper.h"

#include "kiv/sys/Err.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using kiv::tools1::LsfFileWrapper;

constexpr int CHANNELS = 2;
constexpr int RATE = 44100;

// A recognisable float sample, exactly representable in 16 bits too.
float sample_at(sf_count_t frame, int chn) {
  const int v = static_cast<int>((frame * 37 + chn * 1001) % 65536) - 32768;
  return static_cast<float>(v) / 32768.0f;
}

std::vector<float> make_frames(sf_count_t nbr_frames) {
  std::vector<float> data(static_cast<size_t>(nbr_frames) * CHANNELS);
  for (sf_count_t f = 0; f < nbr_frames; ++f) {
    for (int c = 0; c < CHANNELS; ++c) {
      data[static_cast<size_t>(f) * CHANNELS + c] = sample_at(f, c);
    }
  }
  return data;
}

// Writes a WAV file with libsndfile's own file access.
void write_wav(const std::string &path, int format, const std::vector<float> &data) {
  SF_INFO info{};
  info.samplerate = RATE;
  info.channels = CHANNELS;
  info.format = format;
  SNDFILE *snd = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(snd, nullptr) << sf_strerror(nullptr);
  const sf_count_t frames = static_cast<sf_count_t>(data.size() / CHANNELS);
  ASSERT_EQ(sf_writef_float(snd, data.data(), frames), frames);
  ASSERT_EQ(sf_close(snd), 0);
}

void write_bytes(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Reads every frame with libsndfile's own file access.
std::vector<float> read_direct(const std::string &path) {
  SF_INFO info{};
  SNDFILE *snd = sf_open(path.c_str(), SFM_READ, &info);
  EXPECT_NE(snd, nullptr);
  std::vector<float> got;
  if (snd == nullptr) {
    return got;
  }
  got.resize(static_cast<size_t>(info.frames) * CHANNELS);
  got.resize(static_cast<size_t>(sf_readf_float(snd, got.data(), info.frames)) * CHANNELS);
  sf_close(snd);
  return got;
}

int count_errors(const kiv::test::LogCapture &cap) {
  int nbr = 0;
  for (const auto &line : cap.lines()) {
    nbr += (line.level <= 2) ? 1 : 0;
  }
  return nbr;
}

// Reads every frame through the wrapper, block frames per call. Nothing on
// the way may log an error: the end of the file is no failure.
std::vector<float> read_through_wrapper(const std::string &path, sf_count_t block, SF_INFO &info) {
  kiv::test::LogCapture cap;
  LsfFileWrapper wrapper;
  EXPECT_EQ(wrapper.open(path.c_str(), false), 0);
  info = SF_INFO{};
  SNDFILE *snd = sf_open_virtual(&LsfFileWrapper::_lsf_virtual_io, SFM_READ, &info, &wrapper);
  EXPECT_NE(snd, nullptr) << sf_strerror(nullptr);
  std::vector<float> got;
  if (snd == nullptr) {
    return got;
  }
  EXPECT_NE(sf_format_check(&info), 0);
  std::vector<float> buf(static_cast<size_t>(block) * CHANNELS);
  for (;;) {
    const sf_count_t n = sf_readf_float(snd, buf.data(), block);
    if (n <= 0) {
      break;
    }
    got.insert(got.end(), buf.begin(), buf.begin() + n * CHANNELS);
  }
  EXPECT_EQ(sf_close(snd), 0);
  EXPECT_EQ(wrapper.close(), 0);
  EXPECT_EQ(count_errors(cap), 0);
  return got;
}

// ---- Reading sound files through libsndfile ---------------------------------

TEST(LsfFileWrapper, WavReadsBackFrameForFrame) {
  struct Case {
    const char *name;
    int format;
    sf_count_t frames;
    sf_count_t block;
  };
  const Case cases[] = {
      {"float, whole blocks", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 4096, 1024},
      {"float, partial last block", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 4099, 1000},
      {"16-bit, odd length", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 10007, 4096},
      {"16-bit, one frame", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 64},
      {"16-bit, more than the internal buffer per call", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 100003, 65536},
      {"no frames", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0, 16},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    kiv::test::TempDir dir;
    const std::string path = dir / "snd.wav";
    const std::vector<float> data = make_frames(c.frames);
    write_wav(path, c.format, data);
    SF_INFO info{};
    const std::vector<float> got = read_through_wrapper(path, c.block, info);
    EXPECT_EQ(info.frames, c.frames);
    EXPECT_EQ(info.channels, CHANNELS);
    EXPECT_EQ(info.samplerate, RATE);
    EXPECT_EQ(info.format, c.format);
    // 16-bit samples come back scaled by libsndfile: compare with its own
    // reading of the file, and float samples with what was written too.
    const std::vector<float> want = ((c.format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT) ? data : read_direct(path);
    ASSERT_EQ(want.size(), data.size());
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      ASSERT_EQ(got[i], want[i]) << "sample " << i;
    }
  }
}

TEST(LsfFileWrapper, SeekingInsideTheSoundThroughLibsndfile) {
  kiv::test::TempDir dir;
  const std::string path = dir / "seek.wav";
  const std::vector<float> data = make_frames(5000);
  write_wav(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, data);

  LsfFileWrapper wrapper;
  ASSERT_EQ(wrapper.open(path.c_str(), false), 0);
  SF_INFO info{};
  SNDFILE *snd = sf_open_virtual(&LsfFileWrapper::_lsf_virtual_io, SFM_READ, &info, &wrapper);
  ASSERT_NE(snd, nullptr);
  for (sf_count_t frame : {sf_count_t(4321), sf_count_t(0), sf_count_t(4999), sf_count_t(17)}) {
    ASSERT_EQ(sf_seek(snd, frame, SEEK_SET), frame);
    float buf[CHANNELS];
    ASSERT_EQ(sf_readf_float(snd, buf, 1), 1);
    EXPECT_EQ(buf[0], sample_at(frame, 0));
    EXPECT_EQ(buf[1], sample_at(frame, 1));
  }
  EXPECT_EQ(sf_close(snd), 0);
}

TEST(LsfFileWrapper, NotASoundFileIsRefusedByLibsndfile) {
  kiv::test::TempDir dir;
  const std::string path = dir / "text.wav";
  write_bytes(path, "This is not a sound file at all, just some text.");
  LsfFileWrapper wrapper;
  ASSERT_EQ(wrapper.open(path.c_str(), false), 0);
  SF_INFO info{};
  SNDFILE *snd = sf_open_virtual(&LsfFileWrapper::_lsf_virtual_io, SFM_READ, &info, &wrapper);
  EXPECT_EQ(snd, nullptr);
  if (snd != nullptr) {
    sf_close(snd);
  }
}

TEST(LsfFileWrapper, TruncatedWavGivesTheFramesThatAreThere) {
  kiv::test::TempDir dir;
  const std::string path = dir / "cut.wav";
  const std::vector<float> data = make_frames(3000);
  write_wav(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, data);
  // Cut the file in the middle of a frame: the header still promises 3000.
  std::string bytes = kiv::test::read_file(path);
  bytes.resize(bytes.size() - 1001);
  write_bytes(path, bytes);

  SF_INFO info{};
  const std::vector<float> got = read_through_wrapper(path, 512, info);
  const std::vector<float> want = read_direct(path);
  ASSERT_LT(got.size(), data.size());
  ASSERT_GT(got.size(), 0u);
  EXPECT_TRUE(got == want);
}

// ---- Writing sound files through libsndfile ----------------------------------

TEST(LsfFileWrapper, WavWrittenThroughTheWrapperReadsBack) {
  kiv::test::TempDir dir;
  const std::string path = dir / "out.wav";
  write_bytes(path, ""); // writing opens an existing file
  const std::vector<float> data = make_frames(2345);
  {
    LsfFileWrapper wrapper;
    ASSERT_EQ(wrapper.open(path.c_str(), true), 0);
    SF_INFO info{};
    info.samplerate = RATE;
    info.channels = CHANNELS;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *snd = sf_open_virtual(&LsfFileWrapper::_lsf_virtual_io, SFM_WRITE, &info, &wrapper);
    ASSERT_NE(snd, nullptr) << sf_strerror(nullptr);
    ASSERT_EQ(sf_writef_float(snd, data.data(), 2345), 2345);
    ASSERT_EQ(sf_close(snd), 0);
    EXPECT_EQ(wrapper.close(), 0);
  }
  SF_INFO info{};
  SNDFILE *snd = sf_open(path.c_str(), SFM_READ, &info);
  ASSERT_NE(snd, nullptr);
  EXPECT_EQ(info.frames, 2345);
  sf_close(snd);
  EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  // The same bytes as libsndfile writes into a file of its own.
  const std::string direct = dir / "direct.wav";
  write_wav(direct, SF_FORMAT_WAV | SF_FORMAT_PCM_16, data);
  EXPECT_TRUE(kiv::test::read_file(path) == kiv::test::read_file(direct));
}

// ---- The wrapper's own operations ------------------------------------------

class LsfFileWrapperBytes : public ::testing::Test {
protected:
  static constexpr sf_count_t LEN = 1000;

  void SetUp() override {
    std::string bytes(static_cast<size_t>(LEN), '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
      bytes[i] = static_cast<char>(i * 13);
    }
    _bytes = bytes;
    write_bytes(_path, bytes);
  }

  kiv::test::TempDir _dir;
  std::string _path = _dir / "bytes.bin";
  std::string _bytes;
};

TEST_F(LsfFileWrapperBytes, ReadModeSeeks) {
  struct Case {
    sf_count_t start; // position before the seek
    sf_count_t offset;
    int whence;
    sf_count_t want; // new position, or -2992
    const char *log; // expected log text, or null
  };
  const Case cases[] = {
      {0, LEN, SEEK_SET, LEN, nullptr},
      {0, LEN + 1, SEEK_SET, -2992, "lsf_seek(): Cannot seek. offset=1001, whence=0, pos=1001, len=1000"},
      {0, 0, SEEK_END, LEN, nullptr},
      {0, -10, SEEK_END, LEN - 10, nullptr},
      {0, 1, SEEK_END, -2992, "lsf_seek(): Cannot seek. offset=1, whence=2, pos=1001, len=1000"},
      {0, -1001, SEEK_END, -2992, "lsf_seek(): Cannot seek. offset=-1001, whence=2, pos=-1, len=1000"},
      {0, -1, SEEK_SET, -2992, "lsf_seek(): Cannot seek. offset=-1, whence=0, pos=-1, len=-999"},
      {100, 50, SEEK_CUR, 150, nullptr},
      {100, -100, SEEK_CUR, 0, nullptr},
      {100, -101, SEEK_CUR, -2992, "lsf_seek(): Cannot seek. offset=-101, whence=1, pos=-1, len=-999"},
      {100, 900, SEEK_CUR, LEN, nullptr},
      {100, 901, SEEK_CUR, -2992, "lsf_seek(): Cannot seek. offset=901, whence=1, pos=1001, len=1000"},
      {100, 7, 42, 7, nullptr}, // an unknown origin counts from the start
      {100, INT64_MAX, SEEK_CUR, -2992, "lsf_seek(): Cannot seek. offset=9223372036854775807, whence=1, pos=-999, len=-999"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " " << c.offset << " " << c.whence);
    LsfFileWrapper wrapper;
    ASSERT_EQ(wrapper.open(_path.c_str(), false), 0);
    ASSERT_EQ(wrapper.seek(c.start, SEEK_SET), c.start);
    kiv::test::LogCapture cap;
    EXPECT_EQ(wrapper.seek(c.offset, c.whence), c.want);
    if (c.log != nullptr) {
      EXPECT_TRUE(cap.contains(c.log));
      EXPECT_EQ(wrapper.tell(), c.start); // a failed seek does not move
    } else {
      EXPECT_TRUE(cap.lines().empty());
      EXPECT_EQ(wrapper.tell(), c.want);
    }
  }
}

TEST_F(LsfFileWrapperBytes, SeekErrorIsLoggedAtErrorLevel) {
  LsfFileWrapper wrapper;
  ASSERT_EQ(wrapper.open(_path.c_str(), false), 0);
  kiv::test::LogCapture cap;
  EXPECT_EQ(wrapper.seek(LEN + 1, SEEK_SET), kiv::sys::Err_CANNOT_SET_FILE_POSITION);
  const auto lines = cap.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, 2);
}

TEST_F(LsfFileWrapperBytes, WriteModeSeeksPastTheEnd) {
  LsfFileWrapper wrapper;
  ASSERT_EQ(wrapper.open(_path.c_str(), true), 0);
  kiv::test::LogCapture cap;
  EXPECT_EQ(wrapper.seek(LEN + 500, SEEK_SET), LEN + 500);
  EXPECT_EQ(wrapper.seek(10, SEEK_END), LEN + 10);
  EXPECT_EQ(wrapper.seek(5, SEEK_CUR), LEN + 15);
  EXPECT_TRUE(cap.lines().empty());
  EXPECT_EQ(wrapper.seek(-1, SEEK_SET), kiv::sys::Err_CANNOT_SET_FILE_POSITION);
  EXPECT_TRUE(cap.contains("lsf_seek(): Cannot seek. offset=-1, whence=0, pos=-1, len=-999"));
  EXPECT_EQ(wrapper.write("xy", 2), 2);
  EXPECT_EQ(wrapper.get_filelen(), LEN + 17);
}

TEST_F(LsfFileWrapperBytes, ReadCrossingTheEndReturnsTheBytesThatAreThere) {
  LsfFileWrapper wrapper;
  ASSERT_EQ(wrapper.open(_path.c_str(), false), 0);
  ASSERT_EQ(wrapper.seek(LEN - 30, SEEK_SET), LEN - 30);
  std::vector<char> buf(100, '#');
  kiv::test::LogCapture cap;
  EXPECT_EQ(wrapper.read(buf.data(), 100), 30);
  EXPECT_EQ(std::string(buf.data(), 30), _bytes.substr(static_cast<size_t>(LEN - 30)));
  EXPECT_EQ(buf[30], '#');
  EXPECT_EQ(wrapper.tell(), LEN);
  // At the end: nothing more, and nothing to complain about.
  EXPECT_EQ(wrapper.read(buf.data(), 100), 0);
  EXPECT_TRUE(cap.lines().empty());
}

TEST_F(LsfFileWrapperBytes, ReadsAndCounts) {
  LsfFileWrapper wrapper;
  ASSERT_EQ(wrapper.open(_path.c_str(), false), 0);
  EXPECT_EQ(wrapper.get_filelen(), LEN);
  char buf[400];
  EXPECT_EQ(wrapper.read(buf, 0), 0);
  EXPECT_EQ(wrapper.read(buf, -5), 0);
  EXPECT_EQ(wrapper.tell(), 0);
  EXPECT_EQ(wrapper.read(buf, 400), 400);
  EXPECT_EQ(std::string(buf, 400), _bytes.substr(0, 400));
  EXPECT_EQ(wrapper.tell(), 400);
  EXPECT_EQ(wrapper.read(buf, 400), 400);
  EXPECT_EQ(std::string(buf, 400), _bytes.substr(400, 400));
}

TEST_F(LsfFileWrapperBytes, WriteInReadModeFailsAndLogs) {
  LsfFileWrapper wrapper;
  ASSERT_EQ(wrapper.open(_path.c_str(), false), 0);
  kiv::test::LogCapture cap;
  EXPECT_EQ(wrapper.write("abc", 3), 0);
  EXPECT_TRUE(cap.contains("lsf_write(): Error while writing. Successfully wrote 0 over 3 bytes."));
  EXPECT_EQ(wrapper.write("abc", 0), 0);
}

TEST_F(LsfFileWrapperBytes, ClosedWrapperAnswersZeroAndLogs) {
  LsfFileWrapper wrapper;
  EXPECT_EQ(wrapper.close(), 0);
  kiv::test::LogCapture cap;
  EXPECT_EQ(wrapper.get_filelen(), 0);
  EXPECT_TRUE(cap.contains("lsf_get_filelen(): cannot retrieve file length."));
  EXPECT_EQ(wrapper.tell(), 0);
  EXPECT_TRUE(cap.contains("lsf_tell(): Cannot tell where I am."));
  char buf[8];
  EXPECT_EQ(wrapper.read(buf, 8), 0);
  EXPECT_TRUE(cap.contains("lsf_read(): Error while reading. Successfully read 0 over 8 bytes."));
  EXPECT_EQ(wrapper.seek(0, SEEK_SET), kiv::sys::Err_CANNOT_SET_FILE_POSITION);
}

TEST_F(LsfFileWrapperBytes, OpenAndClose) {
  LsfFileWrapper wrapper;
  EXPECT_EQ(wrapper.open((_dir / "missing.wav").c_str(), false), kiv::sys::Err_CANNOT_OPEN_FILE);
  // Writing opens an existing file only.
  EXPECT_EQ(wrapper.open((_dir / "missing.wav").c_str(), true), kiv::sys::Err_CANNOT_OPEN_FILE);
  ASSERT_EQ(wrapper.open(_path.c_str(), false), 0);
  EXPECT_EQ(wrapper.open(_path.c_str(), false), kiv::sys::Err_CANNOT_OPEN_FILE);
  EXPECT_EQ(wrapper.close(), 0);
  EXPECT_EQ(wrapper.close(), 0);
  ASSERT_EQ(wrapper.open(_path.c_str(), false), 0);
  // The destructor closes a file left open.
}

} // namespace
