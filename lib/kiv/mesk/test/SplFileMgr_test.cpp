#include "kiv/mesk/Err.h"
#include "kiv/mesk/SplFileExtData.h"
#include "kiv/mesk/SplFileFmtDesc.h"
#include "kiv/mesk/SplFileFmtWav.h"
#include "kiv/mesk/SplFileHnd.h"
#include "kiv/mesk/SplFileMgr.h"
#include "kiv/sys/Err.h"
#include "kiv/sys/File.h"
#include "kiv/sys/Mutex.h"
#include "kiv/sys/UtcTime.h"
#include "WavBytes.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace kiv::mesk;
using namespace kiv::mesk::test;

SplFileFmtDesc make_desc(SplFileBitFmt bit_fmt, int nbr_chn, double rate = 44100.0) {
  SplFileFmtDesc desc;
  desc.set_data(SplFileFmt_WAV, bit_fmt, rate, nbr_chn);
  return desc;
}

std::vector<float> ramp(long nbr_frames, int nbr_chn, float offset = 0.0f) {
  std::vector<float> v(std::size_t(nbr_frames * nbr_chn));
  for (std::size_t i = 0; i < v.size(); ++i) {
    v[i] = offset + float(i % 1000) / 2048.0f - 0.25f;
  }
  return v;
}

// A stereo 16-bit file of nbr_frames frames written by the manager.
void make_wav(SplFileMgr &mgr, const std::string &path, long nbr_frames) {
  SplFileHnd hnd;
  ASSERT_EQ(hnd.create_new(mgr, path.c_str(), make_desc(SplFileBitFmt_S16, 2), 0), 0);
  const std::vector<float> frames = ramp(nbr_frames, 2);
  ASSERT_EQ(hnd.write_block(frames.data(), 0, nbr_frames), 0);
  ASSERT_EQ(hnd.close(), 0);
}

class SplFileMgrTest : public ::testing::Test {
protected:
  kiv::sys::Mutex _mutex;
  SplFileMgr _mgr{_mutex};
  kiv::test::TempDir _dir;
};

TEST_F(SplFileMgrTest, a_new_file_gets_its_final_header_when_its_last_handle_closes) {
  const std::string path = _dir / "new.wav";
  SplFileHnd hnd;
  ASSERT_EQ(hnd.create_new(_mgr, path.c_str(), make_desc(SplFileBitFmt_S16, 2), 0), 0);
  EXPECT_TRUE(hnd.is_open());
  EXPECT_TRUE(hnd.can_be_written());
  EXPECT_TRUE(hnd.can_be_read());
  EXPECT_FALSE(hnd.is_len_fixed());
  EXPECT_FALSE(_mgr.is_len_fixed(hnd));
  EXPECT_EQ(hnd.get_file_format(), SplFileFmt_WAV);
  EXPECT_EQ(hnd.get_sample_format(), SplFileBitFmt_S16);
  EXPECT_NE(dynamic_cast<SplFileFmtWav *>(hnd.get_data_provider()), nullptr);

  std::string header = "RIFF";
  put_u32(header, 36);
  header += "WAVEfmt ";
  put_u32(header, 16);
  put_u16(header, 1);
  put_u16(header, 2);
  put_u32(header, 44100);
  put_u32(header, 176400);
  put_u16(header, 4);
  put_u16(header, 16);
  header += "data";
  put_u32(header, 0);
  EXPECT_EQ(kiv::test::read_file(path), header);

  const std::vector<float> frames = ramp(1000, 2);
  ASSERT_EQ(hnd.write_block(frames.data(), 0, 1000), 0);
  EXPECT_EQ(hnd.get_length(), 1000);
  ASSERT_EQ(hnd.close(), 0);
  EXPECT_FALSE(hnd.is_open());

  const std::string content = kiv::test::read_file(path);
  ASSERT_EQ(content.size(), 4044u);
  EXPECT_EQ(get_u32(content, 40), 4000u);
  EXPECT_EQ(get_u32(content, 4), 4036u);

  SplFileHnd reader;
  ASSERT_EQ(reader.open(_mgr, path.c_str(), false), 0);
  EXPECT_TRUE(reader.is_len_fixed());
  EXPECT_FALSE(reader.can_be_written());
  EXPECT_EQ(reader.get_length(), 1000);
  EXPECT_EQ(reader.get_nbr_chn(), 2);
  EXPECT_EQ(reader.get_sample_freq(), 44100.0);
  std::vector<float> back(2000);
  ASSERT_EQ(reader.read_block(back.data(), 0, 1000), 0);
  for (std::size_t i = 0; i < back.size(); ++i) {
    ASSERT_NEAR(back[i], frames[i], 1.0 / 32768.0) << i;
  }
  EXPECT_EQ(reader.close(), 0);
}

TEST_F(SplFileMgrTest, validating_writes_the_header_and_keeps_the_file_in_creation) {
  const std::string path = _dir / "v.wav";
  SplFileHnd creator;
  ASSERT_EQ(creator.create_new(_mgr, path.c_str(), make_desc(SplFileBitFmt_S24, 1), 0), 0);
  const std::vector<float> frames = ramp(10, 1);
  ASSERT_EQ(creator.write_block(frames.data(), 0, 10), 0);
  ASSERT_EQ(creator.validate_new_data(), 0);
  EXPECT_EQ(get_u32(kiv::test::read_file(path), 40), 30u);
  ASSERT_EQ(creator.write_block(frames.data(), 10, 10), 0);
  EXPECT_EQ(creator.get_length(), 20);

  SplFileHnd other;
  kiv::test::LogCapture cap;
  EXPECT_EQ(other.open(_mgr, path.c_str(), false), Err_FILE_EXCLUSIVELY_OWNED);
  EXPECT_TRUE(cap.contains("open(): file \"" + path + "\" is already exclusively opened (currently in creation)."));
  EXPECT_FALSE(other.is_open());
  ASSERT_EQ(creator.close(), 0);
  ASSERT_EQ(other.open(_mgr, path.c_str(), false), 0);
  EXPECT_EQ(other.get_length(), 20);
}

TEST_F(SplFileMgrTest, normalised_paths_share_one_file_and_letter_case_counts) {
  ASSERT_EQ(::mkdir((_dir / "dir").c_str(), 0700), 0);
  make_wav(_mgr, _dir / "dir/a.wav", 100);
  make_wav(_mgr, _dir / "dir/A.wav", 50);

  SplFileHnd dot;
  SplFileHnd twin;
  SplFileHnd upper;
  ASSERT_EQ(dot.open(_mgr, (_dir.path() + "/dir/./a.wav").c_str(), true), 0);
  ASSERT_EQ(twin.open(_mgr, (_dir.path() + "/dir//a.wav").c_str(), false), 0);
  ASSERT_EQ(upper.open(_mgr, (_dir.path() + "/dir/A.wav").c_str(), true), 0);
  EXPECT_EQ(dot.get_length(), 100);
  EXPECT_EQ(twin.get_length(), 100);
  EXPECT_EQ(upper.get_length(), 50);
  EXPECT_EQ(dot.get_data_provider(), twin.get_data_provider());
  EXPECT_NE(dot.get_data_provider(), upper.get_data_provider());

  // A write through one handle is read through the other.
  const float frame[2] = {0.5f, -0.5f};
  ASSERT_EQ(dot.write_block(frame, 42, 1), 0);
  float back[2] = {};
  ASSERT_EQ(twin.read_block(back, 42, 1), 0);
  EXPECT_EQ(back[0], 0.5f);
  EXPECT_EQ(back[1], -0.5f);
  // Written through a read handle: the shared file was opened with write access.
  EXPECT_TRUE(_mgr.can_be_written(twin));
  EXPECT_FALSE(twin.can_be_written());

  // Closing the first of two handles keeps the file open for the other.
  EXPECT_EQ(dot.close(), 0);
  ASSERT_EQ(twin.read_block(back, 42, 1), 0);
  EXPECT_EQ(back[0], 0.5f);
  EXPECT_EQ(twin.close(), 0);
  EXPECT_EQ(upper.close(), 0);
}

TEST_F(SplFileMgrTest, creating_a_path_in_use_is_refused_and_leaves_the_file_alone) {
  const std::string path = _dir / "used.wav";
  make_wav(_mgr, path, 20);
  const std::string before = kiv::test::read_file(path);
  SplFileHnd reader;
  ASSERT_EQ(reader.open(_mgr, path.c_str(), false), 0);

  SplFileExtData ext;
  ASSERT_EQ(reader.read_ext_data(ext), 0);
  SplFileHnd creator;
  kiv::test::LogCapture cap;
  EXPECT_EQ(creator.create_new(_mgr, path.c_str(), make_desc(SplFileBitFmt_S16, 1), 10), Err_FILE_ALREADY_OPENED);
  EXPECT_TRUE(cap.contains("create_new(): file \"" + path + "\" is already opened."));
  EXPECT_EQ(creator.create_copy(_mgr, (_dir.path() + "//used.wav").c_str(), ext), Err_FILE_ALREADY_OPENED);
  EXPECT_TRUE(cap.contains("create_copy(): file \"" + _dir.path() + "//used.wav\" is already opened."));
  EXPECT_FALSE(creator.is_open());
  EXPECT_EQ(kiv::test::read_file(path), before);
  EXPECT_EQ(reader.get_length(), 20);
}

TEST_F(SplFileMgrTest, frames_outside_the_file_are_refused_and_nothing_is_filled) {
  const std::string path = _dir / "bounds.wav";
  make_wav(_mgr, path, 100);
  SplFileHnd hnd;
  ASSERT_EQ(hnd.open(_mgr, path.c_str(), true), 0);
  struct Case {
    const char *name;
    std::int64_t pos;
    long len;
  };
  const Case cases[] = {
      {"crossing the end", 90, 20},
      {"past the end", 101, 1},
      {"negative position", -1, 2},
      {"negative count", 10, -5},
      {"most negative count", 10, LONG_MIN},
      {"position near the 64-bit limit", INT64_MAX - 1, 10},
  };
  for (const Case &c : cases) {
    std::vector<float> buf(40, 7.0f);
    const std::vector<float> frames(40, 0.25f);
    kiv::test::LogCapture cap;
    EXPECT_EQ(hnd.read_block(buf.data(), c.pos, c.len), Err_OUT_OF_FILE) << c.name;
    EXPECT_TRUE(cap.contains("read_block(): trying to read data past the end of file")) << c.name;
    EXPECT_EQ(buf, std::vector<float>(40, 7.0f)) << c.name;
    EXPECT_EQ(hnd.write_block(frames.data(), c.pos, c.len), Err_OUT_OF_FILE) << c.name;
    EXPECT_TRUE(cap.contains("write_block(): trying to write data past the end of file")) << c.name;
  }
  EXPECT_EQ(hnd.get_length(), 100);
  std::vector<float> last(2);
  EXPECT_EQ(hnd.read_block(last.data(), 99, 1), 0);
  EXPECT_EQ(hnd.read_block(last.data(), 100, 0), 0);
  EXPECT_EQ(hnd.close(), 0);
  EXPECT_EQ(kiv::test::read_file(path).size(), 44u + 400);
}

TEST_F(SplFileMgrTest, writes_past_the_end_of_a_file_in_creation_extend_it) {
  const std::string path = _dir / "grow.wav";
  SplFileHnd hnd;
  ASSERT_EQ(hnd.create_new(_mgr, path.c_str(), make_desc(SplFileBitFmt_F32, 2), 0), 0);
  const std::vector<float> frames = ramp(10, 2);
  ASSERT_EQ(hnd.write_block(frames.data(), 100, 10), 0);
  EXPECT_EQ(hnd.get_length(), 110);
  std::vector<float> back(20);
  ASSERT_EQ(hnd.read_block(back.data(), 100, 10), 0);
  EXPECT_EQ(back, frames);
  EXPECT_EQ(hnd.read_block(back.data(), 105, 10), Err_OUT_OF_FILE);
  EXPECT_EQ(hnd.write_block(frames.data(), INT64_MAX - 1, 10), Err_VALUE_OUT_OF_RANGE);
  EXPECT_EQ(hnd.get_length(), 110);
  ASSERT_EQ(hnd.close(), 0);
  EXPECT_EQ(kiv::test::read_file(path).size(), 44u + 110 * 8);
}

TEST_F(SplFileMgrTest, an_unknown_handle_is_logged_and_raised) {
  SplFileHnd stranger;
  kiv::test::LogCapture cap;
  try {
    (void)_mgr.get_file_format(stranger);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "find_file_for_handle(): unknown file handle.");
  }
  EXPECT_TRUE(cap.contains("get_file_format(): Unknown file handle (0x"));
  EXPECT_THROW((void)_mgr.read_block(stranger, nullptr, 0, 0), std::runtime_error);
  EXPECT_TRUE(cap.contains("read_block(): Unknown file handle (0x"));
  EXPECT_EQ(_mgr.close(stranger), Err_UNKNOWN_FILE_HANDLE);
  EXPECT_TRUE(cap.contains("close(): Unknown file handle (0x"));
}

TEST_F(SplFileMgrTest, a_closed_handle_gives_codes_and_invalid_values) {
  SplFileHnd hnd;
  float buf[2] = {};
  SplFileExtData ext;
  kiv::sys::UtcTime t1;
  kiv::sys::UtcTime t2;
  const std::function<int()> ops[] = {
      [&] { return hnd.close(); },
      [&] { return hnd.validate_new_data(); },
      [&] { return hnd.read_block(buf, 0, 1); },
      [&] { return hnd.write_block(buf, 0, 1); },
      [&] { return hnd.read_ext_data(ext); },
      [&] { return hnd.get_dates(t1, t2); },
      [&] { return hnd.set_dates(t1, t2); },
  };
  // Never opened, then opened and closed again.
  for (int round = 0; round < 2; ++round) {
    kiv::test::LogCapture cap;
    for (const auto &op : ops) {
      EXPECT_EQ(op(), Err_UNKNOWN_FILE_HANDLE) << round;
    }
    EXPECT_TRUE(cap.contains("SplFileHnd::read_block(): The handle is not open.")) << round;
    EXPECT_FALSE(hnd.is_open());
    EXPECT_EQ(hnd.get_length(), -1);
    EXPECT_EQ(hnd.get_nbr_chn(), -1);
    EXPECT_EQ(hnd.get_sample_freq(), -1.0);
    EXPECT_EQ(hnd.get_sample_format(), SplFileBitFmt_INVALID);
    EXPECT_EQ(hnd.get_file_format(), SplFileFmt_INVALID);
    EXPECT_EQ(hnd.get_data_provider(), nullptr);
    EXPECT_FALSE(hnd.can_be_read());
    EXPECT_FALSE(hnd.can_be_written());
    make_wav(_mgr, _dir / "c.wav", 4);
    ASSERT_EQ(hnd.open(_mgr, (_dir / "c.wav").c_str(), true), 0);
    ASSERT_EQ(hnd.close(), 0);
  }
}

TEST_F(SplFileMgrTest, opening_a_handle_that_is_open_is_refused) {
  make_wav(_mgr, _dir / "a.wav", 10);
  make_wav(_mgr, _dir / "b.wav", 20);
  SplFileHnd hnd;
  ASSERT_EQ(hnd.open(_mgr, (_dir / "a.wav").c_str(), false), 0);
  SplFileExtData ext;
  kiv::test::LogCapture cap;
  EXPECT_EQ(hnd.open(_mgr, (_dir / "b.wav").c_str(), false), Err_FILE_ALREADY_OPENED);
  EXPECT_EQ(hnd.create_new(_mgr, (_dir / "c.wav").c_str(), make_desc(SplFileBitFmt_S16, 1), 0),
            Err_FILE_ALREADY_OPENED);
  EXPECT_EQ(hnd.create_copy(_mgr, (_dir / "d.wav").c_str(), ext), Err_FILE_ALREADY_OPENED);
  // Straight to the manager as well: one handle has one entry.
  EXPECT_EQ(_mgr.open(hnd, (_dir / "b.wav").c_str(), false), Err_FILE_ALREADY_OPENED);
  EXPECT_TRUE(cap.contains("SplFileHnd::open(): The handle is already open."));
  EXPECT_TRUE(cap.contains("SplFileMgrImpl::open(): The handle is already open."));
  EXPECT_FALSE(kiv::sys::File::exist((_dir / "c.wav").c_str(), kiv::sys::File::ExistTypeFlag_FILE));
  EXPECT_EQ(hnd.get_length(), 10);
  EXPECT_FALSE(hnd.can_be_written());
  EXPECT_EQ(hnd.close(), 0);
}

TEST_F(SplFileMgrTest, failed_opens_and_creations_leave_no_trace) {
  const std::string missing = _dir / "missing.wav";
  SplFileHnd hnd;
  EXPECT_EQ(hnd.open(_mgr, missing.c_str(), false), kiv::sys::Err_CANNOT_OPEN_FILE);
  EXPECT_FALSE(hnd.is_open());

  write_bytes(_dir / "text.wav", "hello");
  {
    kiv::test::LogCapture cap;
    EXPECT_EQ(hnd.open(_mgr, (_dir / "text.wav").c_str(), false), Err_UNKNOWN_FILE_FORMAT);
    EXPECT_TRUE(cap.contains("detect_format(): format is unknown: 68 65 6C 6C 6F"));
  }

  // An invalid description is refused before the file is touched.
  write_bytes(_dir / "keep.wav", "keep me");
  const SplFileFmtDesc bad_descs[] = {make_desc(SplFileBitFmt_S16, 0), make_desc(SplFileBitFmt_INVALID, 2)};
  for (const SplFileFmtDesc &desc : bad_descs) {
    EXPECT_EQ(hnd.create_new(_mgr, (_dir / "keep.wav").c_str(), desc, 0), Err_VALUE_OUT_OF_RANGE);
    EXPECT_EQ(kiv::test::read_file(_dir / "keep.wav"), "keep me");
  }
  EXPECT_EQ(hnd.create_new(_mgr, (_dir / "keep.wav").c_str(), make_desc(SplFileBitFmt_S16, 1), -1), Err_OUT_OF_FILE);
  EXPECT_EQ(kiv::test::read_file(_dir / "keep.wav"), "keep me");
  SplFileFmtDesc aiff = make_desc(SplFileBitFmt_S16, 1);
  aiff.set_data(SplFileFmt_AIFF, SplFileBitFmt_S16, 44100.0, 1);
  EXPECT_EQ(hnd.create_new(_mgr, (_dir / "new.aiff").c_str(), aiff, 0), Err_UNKNOWN_FILE_FORMAT);
  EXPECT_FALSE(hnd.is_open());

  // Nothing was kept for these paths.
  make_wav(_mgr, missing, 3);
  make_wav(_mgr, _dir / "text.wav", 3);
  ASSERT_EQ(hnd.open(_mgr, missing.c_str(), true), 0);
  EXPECT_EQ(hnd.get_length(), 3);
  EXPECT_EQ(hnd.close(), 0);
}

TEST_F(SplFileMgrTest, a_copy_repeats_the_header_and_the_tail) {
  const std::string src_bytes = riff(fmt_chunk(1, 2, 48000, 4, 16) + chunk("LIST", std::string("INFOIART\x04\0\0\0kiv!", 16)) +
                                     chunk("data", std::string(400, '\x11')) + chunk("cue ", "odd", true));
  const std::string src = _dir / "src.wav";
  write_bytes(src, src_bytes);
  SplFileHnd reader;
  ASSERT_EQ(reader.open(_mgr, src.c_str(), false), 0);
  EXPECT_EQ(reader.get_length(), 100);
  SplFileExtData ext;
  ASSERT_EQ(reader.read_ext_data(ext), 0);
  ASSERT_EQ(ext.get_nbr_parts(), 2);

  const std::string dst = _dir / "dst.wav";
  SplFileHnd copy;
  ASSERT_EQ(copy.create_copy(_mgr, dst.c_str(), ext), 0);
  EXPECT_TRUE(copy.can_be_written());
  EXPECT_TRUE(copy.is_len_fixed());
  EXPECT_EQ(copy.get_length(), 100);
  EXPECT_EQ(copy.get_sample_freq(), 48000.0);
  const std::vector<float> frames = ramp(100, 2);
  ASSERT_EQ(copy.write_block(frames.data(), 0, 100), 0);
  EXPECT_EQ(copy.write_block(frames.data(), 100, 1), Err_OUT_OF_FILE);
  // Its header, which is not the one this format writes, stays as it is.
  ASSERT_EQ(copy.validate_new_data(), 0);
  ASSERT_EQ(copy.close(), 0);
  ASSERT_EQ(reader.close(), 0);

  const std::string dst_bytes = kiv::test::read_file(dst);
  ASSERT_EQ(dst_bytes.size(), src_bytes.size());
  const std::size_t data_start = 12 + 24 + 24 + 8;
  EXPECT_EQ(dst_bytes.substr(0, data_start), src_bytes.substr(0, data_start));
  EXPECT_EQ(dst_bytes.substr(data_start + 400), src_bytes.substr(data_start + 400));
  EXPECT_NE(dst_bytes.substr(data_start, 400), src_bytes.substr(data_start, 400));
}

// Opens a file the system lets us only read; returns which step failed (0:
// none).
int check_read_only_file(const std::string &path) {
  kiv::sys::Mutex mutex;
  SplFileMgr mgr(mutex);
  SplFileHnd reader;
  if (reader.open(mgr, path.c_str(), false) != 0) {
    return 1;
  }
  if (!reader.can_be_read() || mgr.can_be_written(reader) || reader.get_length() != 5) {
    return 2;
  }
  SplFileHnd writer;
  if (writer.open(mgr, path.c_str(), true) != Err_FILE_ACCESS_DENIED || writer.is_open()) {
    return 3;
  }
  float frames[10] = {};
  if (reader.read_block(frames, 0, 5) != 0) {
    return 4;
  }
  if (reader.close() != 0) {
    return 5;
  }
  SplFileHnd direct_writer;
  if (direct_writer.open(mgr, path.c_str(), true) == 0) {
    return 6;
  }
  return 0;
}

TEST_F(SplFileMgrTest, a_file_we_may_only_read_opens_for_reading_but_not_for_writing) {
  const std::string path = _dir / "ro.wav";
  make_wav(_mgr, path, 5);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  if (::geteuid() != 0) {
    EXPECT_EQ(check_read_only_file(path), 0);
    return;
  }
  // Root ignores the mode: check as an unprivileged user in a child. Its
  // file lies in a folder of /tmp, which every user may traverse whatever
  // TMPDIR names, so that only the file's mode can refuse the child.
  const kiv::test::ScopedEnv tmp_env("TMPDIR", "/tmp");
  const kiv::test::TempDir shared_dir;
  ASSERT_EQ(::chmod(shared_dir.path().c_str(), 0755), 0);
  const std::string shared_path = shared_dir / "ro.wav";
  make_wav(_mgr, shared_path, 5);
  ASSERT_EQ(::chmod(shared_path.c_str(), 0444), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
      ::_exit(100);
    }
    ::_exit(check_read_only_file(shared_path));
  }
  int status = 0;
  pid_t done = 0;
  for (int i = 0; i < 3000 && done == 0; ++i) {
    done = ::waitpid(pid, &status, WNOHANG);
    if (done == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  if (done == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    FAIL() << "the child did not end";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(SplFileMgrTest, a_caller_holding_the_mutex_can_still_use_its_handles) {
  make_wav(_mgr, _dir / "m.wav", 7);
  SplFileHnd hnd;
  ASSERT_EQ(hnd.open(_mgr, (_dir / "m.wav").c_str(), false), 0);
  EXPECT_EQ(&_mgr.use_mutex(), &_mutex);
  _mutex.lock();
  EXPECT_EQ(hnd.get_length(), 7);
  _mutex.unlock();
  EXPECT_EQ(hnd.get_length(), 7);
  kiv::sys::UtcTime created;
  kiv::sys::UtcTime modified;
  EXPECT_EQ(hnd.get_dates(created, modified), 0);
  EXPECT_TRUE(modified.is_valid());
  EXPECT_EQ(hnd.close(), 0);
}

TEST_F(SplFileMgrTest, handles_on_several_threads_share_one_file) {
  const std::string path = _dir / "mt.wav";
  constexpr long nbr_frames = 4000;
  {
    SplFileHnd hnd;
    ASSERT_EQ(hnd.create_new(_mgr, path.c_str(), make_desc(SplFileBitFmt_S16, 1), nbr_frames), 0);
    ASSERT_EQ(hnd.close(), 0);
  }
  auto worker = [&](int index, int *result) {
    SplFileHnd hnd;
    int ret = hnd.open(_mgr, path.c_str(), true);
    for (long pos = index; ret == 0 && pos < nbr_frames; pos += 200) {
      std::vector<float> block(100, (index == 0) ? 0.25f : -0.5f);
      ret = hnd.write_block(block.data(), pos, 100);
      std::vector<float> back(100);
      if (ret == 0) {
        ret = hnd.read_block(back.data(), pos, 100);
      }
      if (ret == 0 && back != block) {
        ret = -1;
      }
    }
    const int close_ret = hnd.close();
    *result = (ret != 0) ? ret : close_ret;
  };
  int results[2] = {1, 1};
  std::thread t0(worker, 0, &results[0]);
  std::thread t1(worker, 100, &results[1]);
  t0.join();
  t1.join();
  EXPECT_EQ(results[0], 0);
  EXPECT_EQ(results[1], 0);
  SplFileHnd reader;
  ASSERT_EQ(reader.open(_mgr, path.c_str(), false), 0);
  std::vector<float> all(nbr_frames);
  ASSERT_EQ(reader.read_block(all.data(), 0, nbr_frames), 0);
  for (long i = 0; i < nbr_frames; ++i) {
    ASSERT_EQ(all[std::size_t(i)], ((i / 100) % 2 == 0) ? 0.25f : -0.5f) << i;
  }
  EXPECT_EQ(reader.close(), 0);
}

TEST(SplFileMgr, a_manager_destroyed_with_open_files_lists_and_closes_them) {
  kiv::test::TempDir dir;
  kiv::sys::Mutex mutex;
  const std::string path = dir / "left.wav";
  // The handle outlives its manager and is never destroyed (it would close
  // through the gone manager); it owns no memory.
  alignas(SplFileHnd) unsigned char storage[sizeof(SplFileHnd)];
  SplFileHnd *hnd_ptr = new (storage) SplFileHnd;
  kiv::test::LogCapture cap;
  {
    SplFileMgr mgr(mutex);
    ASSERT_EQ(hnd_ptr->create_new(mgr, path.c_str(), make_desc(SplFileBitFmt_S16, 1), 0), 0);
    const std::vector<float> frames(30, 0.5f);
    ASSERT_EQ(hnd_ptr->write_block(frames.data(), 0, 30), 0);
  }
  EXPECT_TRUE(cap.contains("dtor(): Warning, remaining open resources: 1 files, 1 handles."));
  EXPECT_TRUE(cap.contains("dtor(): File \"" + path + "\", 1 handles"));
  EXPECT_TRUE(cap.contains("dtor(): File is still open."));
  EXPECT_EQ(get_u32(kiv::test::read_file(path), 40), 60u);
}

TEST(SplFileHnd, a_handle_destroyed_open_closes_itself) {
  kiv::test::TempDir dir;
  kiv::sys::Mutex mutex;
  SplFileMgr mgr(mutex);
  kiv::test::LogCapture cap;
  {
    SplFileHnd hnd;
    ASSERT_EQ(hnd.create_new(mgr, (dir / "auto.wav").c_str(), make_desc(SplFileBitFmt_I8, 1), 0), 0);
    const std::vector<float> frames(8, -1.0f);
    ASSERT_EQ(hnd.write_block(frames.data(), 0, 8), 0);
  }
  EXPECT_TRUE(cap.contains("dtor(): file is still open. Auto-closing.\n"));
  const std::string content = kiv::test::read_file(dir / "auto.wav");
  EXPECT_EQ(get_u32(content, 40), 8u);
  EXPECT_EQ(content.substr(44), std::string(8, '\0'));
  SplFileHnd again;
  EXPECT_EQ(again.open(mgr, (dir / "auto.wav").c_str(), true), 0);
}

} // namespace
