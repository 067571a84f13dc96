#include "kiv/odbg/Debugger.h"
#include "kiv/tessor/midi/MidiFile.h"

#include "MidiBytes.h"
#include "test_support/AllocCounter.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

using kiv::odbg::Debugger;
using kiv::tessor::midi::ChnEvent;
using kiv::tessor::midi::MidiFile;
using kiv::tessor::midi::Track;
using namespace kiv::tessor::midi::test;

struct Read {
  int ret = 0;
  std::vector<Track> tracks;
  std::vector<kiv::test::LogCapture::Line> lines;
};

Read read_midi(const Bytes &bytes) {
  kiv::test::TempDir dir;
  const std::string path = dir / "song.mid";
  write_bytes(path, bytes);
  kiv::test::LogCapture cap;
  MidiFile file;
  Read result;
  result.ret = file.init(path.c_str());
  result.tracks.assign(file.use_track_arr().begin(), file.use_track_arr().end());
  result.lines = cap.lines();
  return result;
}

bool has_line(const Read &r, int level, const std::string &txt) {
  for (const auto &line : r.lines) {
    if (line.level == level && line.text.find(txt) != std::string::npos) {
      return true;
    }
  }
  return false;
}

std::vector<std::vector<int>> event_bytes(const Track &trk) {
  std::vector<std::vector<int>> all;
  for (const ChnEvent &evt : trk._chn_event_arr) {
    all.push_back({evt._byte_arr[0], evt._byte_arr[1], evt._byte_arr[2]});
  }
  return all;
}

std::vector<double> event_times(const Track &trk) {
  std::vector<double> all;
  for (const ChnEvent &evt : trk._chn_event_arr) {
    all.push_back(evt._timestamp);
  }
  return all;
}

// A 10-byte meta text event (delta 0) followed by n - 14 payload bytes.
Bytes file_of_size(std::size_t total) {
  const Bytes header = head(0, 1, 480);
  const std::size_t fixed = header.size() + 8 + 3 + 4 + 4; // delta, FF 01, 4-byte length, end of track
  const std::size_t payload = total - fixed;
  const Bytes events = cat({Bytes{0x00, 0xFF, 0x01}, var_len(static_cast<std::uint32_t>(payload)), Bytes(payload, 'x')});
  return cat({header, track(events)});
}

TEST(MidiFileRead, FilesUpToTenMillionBytesAreRead) {
  const Bytes largest = file_of_size(10000000);
  ASSERT_EQ(largest.size(), 10000000u);
  const Read ok = read_midi(largest);
  EXPECT_EQ(ok.ret, 0);
  EXPECT_EQ(ok.tracks.size(), 1u);

  const Bytes too_large = file_of_size(10000001);
  ASSERT_EQ(too_large.size(), 10000001u);
  const Read refused = read_midi(too_large);
  EXPECT_EQ(refused.ret, -1);
  EXPECT_TRUE(refused.tracks.empty());
  EXPECT_TRUE(has_line(refused, Debugger::Level_WARNING, "we reject MIDI files which size is > 10Mb"));
}

TEST(MidiFileRead, HeaderChecks) {
  const Bytes one_track = track(Bytes{0x00, 0x90, 0x3C, 0x40});
  struct Case {
    const char *what;
    Bytes header;
    int ret;
    const char *warning; // null: no warning or error line
  };
  const Case cases[] = {
      {"length 5", chunk("MThd", Bytes{0, 0, 0, 1, 1}), -1, nullptr},
      {"format 3", head(3, 1, 480), -1, nullptr},
      {"no track", head(0, 0, 480), -1, nullptr},
      {"time code", head(0, 1, 0x8000), -1, "we do not support SMPTE files"},
      {"time code 25 fps", head(0, 1, 0xE728), -1, "we do not support SMPTE files"},
      {"division 0", head(0, 1, 0), -1, "invalid tick per beat value"},
      {"other identifier", chunk("MTrk", cat({be16(0), be16(1), be16(480)})), -1, nullptr},
      {"length beyond the file", cat({text("MThd"), be32(0xFFFFFFFF), be16(0), be16(1), be16(480)}), -1, nullptr},
      {"length 8", chunk("MThd", cat({be16(1), be16(1), be16(480), Bytes{0xAB, 0xCD}})), 0, nullptr},
      {"format 2", head(2, 1, 480), 0, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const Read r = read_midi(cat({c.header, one_track}));
    EXPECT_EQ(r.ret, c.ret);
    if (c.warning == nullptr) {
      for (const auto &line : r.lines) {
        EXPECT_GT(line.level, Debugger::Level_WARNING) << line.text;
      }
    } else {
      EXPECT_TRUE(has_line(r, Debugger::Level_WARNING, c.warning));
    }
    EXPECT_EQ(r.tracks.size(), c.ret == 0 ? 1u : 0u);
    if (c.ret == 0) {
      EXPECT_EQ(event_bytes(r.tracks.at(0)), (std::vector<std::vector<int>>{{0x90, 0x3C, 0x40}}));
    }
  }
}

TEST(MidiFileRead, AForeignChunkAfterATrackFailsAndKeepsTheTrack) {
  const Bytes bytes = cat({head(1, 2, 480), track(Bytes{0x00, 0x90, 0x3C, 0x40}), chunk("XYZW", Bytes{1, 2, 3})});
  const Read r = read_midi(bytes);
  EXPECT_EQ(r.ret, -1);
  ASSERT_EQ(r.tracks.size(), 1u);
  EXPECT_EQ(r.tracks[0]._chn_event_arr.size(), 1u);
}

TEST(MidiFileRead, TracksAreReadUntilTheEndOfTheFileWhateverTheHeaderCount) {
  const Bytes bytes = cat({head(1, 1, 480), track(Bytes{0x00, 0x90, 0x3C, 0x40}), track(Bytes{0x00, 0xC0, 0x05}),
                           track(Bytes{})});
  const Read r = read_midi(bytes);
  EXPECT_EQ(r.ret, 0);
  ASSERT_EQ(r.tracks.size(), 3u);
  EXPECT_EQ(event_bytes(r.tracks[1]), (std::vector<std::vector<int>>{{0xC0, 0x05, 0}}));
  EXPECT_TRUE(r.tracks[2]._chn_event_arr.empty());
}

TEST(MidiFileRead, RunningStatusRepeatsTheLastChannelStatus) {
  const Bytes events = {0x00, 0x90, 0x3C, 0x40, 0x60, 0x3E, 0x40, 0x00, 0xC1, 0x07, 0x10, 0x09};
  const Read r = read_midi(cat({head(0, 1, 96), track(events)}));
  ASSERT_EQ(r.ret, 0);
  ASSERT_EQ(r.tracks.size(), 1u);
  EXPECT_EQ(event_bytes(r.tracks[0]),
            (std::vector<std::vector<int>>{{0x90, 0x3C, 0x40}, {0x90, 0x3E, 0x40}, {0xC1, 0x07, 0}, {0xC1, 0x09, 0}}));
  EXPECT_EQ(event_times(r.tracks[0]), (std::vector<double>{0, 1, 1, 1 + 16.0 / 96}));
}

TEST(MidiFileRead, DeltasAdvanceTimeByTheirTicks) {
  // Division 96: 48 ticks are half a beat; a four-byte delta is the largest.
  const Bytes events = cat({Bytes{0x30, 0x80, 0x3C, 0x00}, Bytes{0xFF, 0xFF, 0xFF, 0x7F, 0x80, 0x3C, 0x00},
                            Bytes{0x00, 0xFF, 0x2F, 0x00}});
  const Read r = read_midi(cat({head(0, 1, 96), chunk("MTrk", events)}));
  ASSERT_EQ(r.ret, 0);
  ASSERT_EQ(r.tracks.size(), 1u);
  const std::vector<double> times = event_times(r.tracks[0]);
  ASSERT_EQ(times.size(), 2u);
  const double last = 0.5 + 0x0FFFFFFF / 96.0;
  EXPECT_DOUBLE_EQ(times[0], 0.5);
  EXPECT_DOUBLE_EQ(times[1], last);
  EXPECT_DOUBLE_EQ(r.tracks[0]._duration, last);
}

TEST(MidiFileRead, AMessageCutShortByAStatusByteIsKept) {
  // The byte with bit 7 that cuts a message starts the next delta.
  const Bytes events = {0x00, 0x90, 0x3C, 0x00, 0x00, 0xB0, 0x07, 0x81, 0x00, 0xE0, 0x80, 0x00, 0xD0, 0x22};
  const Read r = read_midi(cat({head(0, 1, 128), track(events)}));
  ASSERT_EQ(r.ret, 0);
  EXPECT_EQ(event_bytes(r.tracks.at(0)),
            (std::vector<std::vector<int>>{{0x90, 0x3C, 0x00}, {0xB0, 0x07, 0}, {0xE0, 0, 0}, {0xD0, 0x22, 0}}));
  EXPECT_EQ(event_times(r.tracks.at(0)), (std::vector<double>{0, 0, 1, 1}));
}

TEST(MidiFileRead, MetaAndSystemExclusiveEventsAreSkippedAndClearTheRunningStatus) {
  const Bytes sys_ex = {0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7};
  const Bytes tempo = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
  const Bytes escape = {0x00, 0xF7, 0x02, 0x90, 0x3C};
  const Bytes note = {0x00, 0x90, 0x3C, 0x40};
  const Read ok = read_midi(cat({head(0, 1, 480), track(cat({sys_ex, tempo, escape, note}))}));
  ASSERT_EQ(ok.ret, 0);
  EXPECT_EQ(event_bytes(ok.tracks.at(0)), (std::vector<std::vector<int>>{{0x90, 0x3C, 0x40}}));

  for (const Bytes &before : {sys_ex, tempo, escape}) {
    const Read r = read_midi(cat({head(0, 1, 480), track(cat({note, before, Bytes{0x00, 0x3E, 0x40}}))}));
    EXPECT_EQ(r.ret, -1);
    EXPECT_TRUE(r.tracks.empty());
  }
  const Read no_status = read_midi(cat({head(0, 1, 480), track(Bytes{0x00, 0x3E, 0x40})}));
  EXPECT_EQ(no_status.ret, -1);
}

TEST(MidiFileRead, NamesAndDuration) {
  std::string long_name(300, 'n');
  const Bytes events = cat({
      Bytes{0x00, 0xFF, 0x03, 0x04}, text("Bass"),
      Bytes{0x00, 0xFF, 0x03, 0x05}, text("Other"),
      Bytes{0x00, 0xFF, 0x04}, var_len(300), text(long_name),
      Bytes{0x83, 0x60, 0xFF, 0x2F, 0x00},
  });
  const Read r = read_midi(cat({head(0, 1, 480), chunk("MTrk", events)}));
  ASSERT_EQ(r.ret, 0);
  const Track &trk = r.tracks.at(0);
  EXPECT_EQ(trk._track_name, "Bass");
  EXPECT_EQ(trk._instrument_name, std::string(256, 'n'));
  EXPECT_DOUBLE_EQ(trk._duration, 1.0);

  const Bytes odd = cat({Bytes{0x00, 0xFF, 0x03, 0x06, 'a', 0x80, 'b', 0xFF, 0x00, 'c'},
                         Bytes{0x00, 0xFF, 0x04, 0x03, 0x00, 'x', 'y'}});
  const Read r2 = read_midi(cat({head(0, 1, 480), track(odd)}));
  ASSERT_EQ(r2.ret, 0);
  EXPECT_EQ(r2.tracks.at(0)._track_name, "a*b*");
  EXPECT_EQ(r2.tracks.at(0)._instrument_name, "");
  EXPECT_EQ(r2.tracks.at(0)._duration, 0.0);
}

TEST(MidiFileRead, ReadsThatWouldLeaveTheirChunkFail) {
  struct Case {
    const char *what;
    Bytes data; // whole track data, no end-of-track added
  };
  const Case cases[] = {
      {"delta without message", {0x00, 0x90, 0x3C, 0x40, 0x10}},
      {"delta cut", {0x81}},
      {"five-byte delta", {0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 0x3C, 0x40}},
      {"note without data", {0x00, 0x90}},
      {"note without second byte", {0x00, 0x90, 0x3C}},
      {"running status without second byte", {0x00, 0x90, 0x3C, 0x40, 0x00, 0x3E}},
      {"program change without data", {0x00, 0xC0}},
      {"meta without type", {0x00, 0xFF}},
      {"meta without length", {0x00, 0xFF, 0x03}},
      {"meta longer than the chunk", {0x00, 0xFF, 0x03, 0x05, 'a', 'b'}},
      {"meta with a huge length", {0x00, 0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0x7F}},
      {"meta with a five-byte length", {0x00, 0xFF, 0x01, 0x80, 0x80, 0x80, 0x80, 0x00}},
      {"system exclusive longer than the chunk", {0x00, 0xF0, 0x04, 0x01, 0xF7}},
      {"system exclusive length cut", {0x00, 0xF0, 0x81}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes bytes = cat({head(1, 2, 480), track(Bytes{0x00, 0x90, 0x3C, 0x40}), chunk("MTrk", c.data)});
    const Read r = read_midi(bytes);
    EXPECT_EQ(r.ret, -1);
    EXPECT_EQ(r.tracks.size(), 1u);
  }
}

TEST(MidiFileRead, SystemCommonAndRealTimeBytesAtAMessageStartFail) {
  for (int status = 0xF1; status <= 0xFE; ++status) {
    if (status == 0xF7) {
      continue;
    }
    SCOPED_TRACE(status);
    const Bytes events = {0x00, 0x90, 0x3C, 0x40, 0x00, static_cast<std::uint8_t>(status), 0x00, 0x00};
    const Read r = read_midi(cat({head(0, 1, 480), track(events)}));
    EXPECT_EQ(r.ret, -1);
    EXPECT_TRUE(r.tracks.empty());
  }
}

TEST(MidiFileRead, AChunkLongerThanTheFileFailsBeforeAllocating) {
  kiv::test::TempDir dir;
  const std::string path = dir / "long.mid";
  for (const std::uint32_t len : {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 5u}) {
    SCOPED_TRACE(len);
    const Bytes bytes = cat({head(0, 1, 480), text("MTrk"), be32(len), Bytes{0x00, 0x90, 0x3C, 0x40}});
    write_bytes(path, bytes);
    kiv::test::LogCapture cap;
    MidiFile file;
    kiv::test::AllocCounter counter(kiv::test::AllocCounter::Scope::THREAD);
    EXPECT_EQ(file.init(path.c_str()), -1);
    counter.stop();
    // Nothing near the announced length was asked for.
    EXPECT_LT(counter.largest(), std::size_t(1) << 16);
    EXPECT_TRUE(file.use_track_arr().empty());
  }
}

TEST(MidiFileRead, AFileCutAnywhereFailsOrEndsAtAChunkBoundary) {
  const Bytes header = head(1, 2, 96);
  const Bytes first = track(cat({Bytes{0x00, 0xFF, 0x03, 0x04}, text("Lead"), Bytes{0x00, 0xF0, 0x02, 0x7E, 0xF7},
                                 Bytes{0x10, 0x90, 0x3C, 0x40, 0x10, 0x3C, 0x00, 0x81, 0x00, 0xC0, 0x05}}));
  const Bytes second = track(Bytes{0x00, 0xB0, 0x07, 0x64, 0x60, 0xE0, 0x00, 0x40});
  const Bytes whole = cat({header, first, second});
  const Read full = read_midi(whole);
  ASSERT_EQ(full.ret, 0);
  ASSERT_EQ(full.tracks.size(), 2u);

  kiv::test::TempDir dir;
  const std::string path = dir / "cut.mid";
  for (std::size_t len = 0; len < whole.size(); ++len) {
    SCOPED_TRACE(len);
    write_bytes(path, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(len)));
    kiv::test::LogCapture cap;
    MidiFile file;
    const int ret = file.init(path.c_str());
    const std::size_t nbr_whole_tracks = (len >= header.size() + first.size()) ? 1 : 0;
    EXPECT_EQ(file.use_track_arr().size(), nbr_whole_tracks);
    if (len == header.size() || len == header.size() + first.size()) {
      EXPECT_EQ(ret, 0);
    } else {
      EXPECT_NE(ret, 0);
    }
    EXPECT_EQ(MidiFile::is_midi_file(path.c_str()), len >= header.size());
  }
}

TEST(MidiFileRead, InitAppendsAndRestoreEmpties) {
  kiv::test::TempDir dir;
  const std::string path = dir / "song.mid";
  write_bytes(path, cat({head(0, 1, 480), track(Bytes{0x00, 0x90, 0x3C, 0x40})}));
  MidiFile file;
  EXPECT_EQ(file.init(path.c_str()), 0);
  EXPECT_EQ(file.init(path.c_str()), 0);
  EXPECT_EQ(file.use_track_arr().size(), 2u);
  file.restore();
  EXPECT_TRUE(file.use_track_arr().empty());
}

TEST(MidiFileRead, EmptyAndMissingPathsAreLoggedAndFail) {
  kiv::test::TempDir dir;
  const std::string missing = dir / "missing.mid";
  {
    kiv::test::LogCapture cap;
    MidiFile file;
    EXPECT_NE(file.init(""), 0);
    EXPECT_NE(file.init(nullptr), 0);
    EXPECT_NE(file.init(missing.c_str()), 0);
    bool empty_seen = false;
    bool missing_seen = false;
    for (const auto &line : cap.lines()) {
      empty_seen |= line.level == Debugger::Level_ERROR && line.text.find("init(): empty path.") != std::string::npos;
      missing_seen |= line.level == Debugger::Level_WARNING && line.text.find("file does not exist") != std::string::npos;
    }
    EXPECT_TRUE(empty_seen);
    EXPECT_TRUE(missing_seen);
  }
  {
    kiv::test::LogCapture cap;
    EXPECT_FALSE(MidiFile::is_midi_file(""));
    EXPECT_TRUE(cap.contains("is_midi_file(): empty path."));
    EXPECT_FALSE(MidiFile::is_midi_file(missing.c_str()));
    EXPECT_TRUE(cap.contains("file does not exist"));
  }
}

TEST(MidiFileRead, IsMidiFileChecksTheHeaderOnly) {
  kiv::test::TempDir dir;
  const std::string path = dir / "song.mid";
  struct Case {
    Bytes bytes;
    bool expected;
  };
  const Case cases[] = {
      {cat({head(0, 1, 480), chunk("JUNK", Bytes{1})}), true},
      {head(0, 0, 480), false},
      {head(0, 1, 0x8000), false},
      {text("RIFF0000WAVE"), false},
      {file_of_size(10000001), false},
  };
  for (const Case &c : cases) {
    write_bytes(path, c.bytes);
    kiv::test::LogCapture cap;
    EXPECT_EQ(MidiFile::is_midi_file(path.c_str()), c.expected);
  }
}

} // namespace
