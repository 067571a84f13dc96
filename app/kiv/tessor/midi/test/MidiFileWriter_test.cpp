#include "kiv/sys/File.h"
#include "kiv/tessor/midi/MidiFile.h"
#include "kiv/tessor/midi/MidiFileWriter.h"

#include "MidiBytes.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <list>
#include <string>

namespace {

using kiv::tessor::midi::ChnEvent;
using kiv::tessor::midi::MidiFile;
using kiv::tessor::midi::MidiFileWriter;
using kiv::tessor::midi::Track;
using namespace kiv::tessor::midi::test;

ChnEvent make_event(double timestamp, int status, int data_1 = 0, int data_2 = 0) {
  ChnEvent evt;
  evt._timestamp = timestamp;
  evt._byte_arr[0] = static_cast<unsigned char>(status);
  evt._byte_arr[1] = static_cast<unsigned char>(data_1);
  evt._byte_arr[2] = static_cast<unsigned char>(data_2);
  return evt;
}

Bytes write_midi(const std::list<Track> &tracks, int *ret_ptr = nullptr) {
  kiv::test::TempDir dir;
  const std::string path = dir / "out.mid";
  const int ret = MidiFileWriter::write(path.c_str(), tracks);
  if (ret_ptr != nullptr) {
    *ret_ptr = ret;
  } else {
    EXPECT_EQ(ret, 0);
  }
  const std::string content = kiv::test::read_file(path);
  return Bytes(content.begin(), content.end());
}

Bytes header_of(const Bytes &file) {
  return Bytes(file.begin(), file.begin() + 14);
}

TEST(MidiFileWrite, OneTrackIsFormatZeroAndMoreAreFormatOne) {
  Track trk;
  EXPECT_EQ(header_of(write_midi({trk})), head(0, 1, 480));
  EXPECT_EQ(header_of(write_midi({trk, trk})), head(1, 2, 480));
  EXPECT_EQ(header_of(write_midi({trk, trk, trk})), head(1, 3, 480));
}

TEST(MidiFileWrite, WritesNamesEventsAndEndOfTrack) {
  Track trk;
  trk._track_name = "Lead";
  trk._instrument_name = "Pad";
  trk._chn_event_arr = {make_event(0.0, 0x90, 0x3C, 0x40), make_event(1.0, 0x80, 0x3C, 0x00),
                        make_event(1.0, 0xC2, 0x05, 0x77), make_event(1.5, 0xE0, 0x00, 0x40)};
  trk._duration = 2.0;
  const Bytes expected_data = cat({
      Bytes{0x00, 0xFF, 0x03, 0x04}, text("Lead"),
      Bytes{0x00, 0xFF, 0x04, 0x03}, text("Pad"),
      Bytes{0x00, 0x90, 0x3C, 0x40},
      Bytes{0x83, 0x60, 0x80, 0x3C, 0x00},
      Bytes{0x00, 0xC2, 0x05},
      Bytes{0x81, 0x70, 0xE0, 0x00, 0x40},
      Bytes{0x81, 0x70, 0xFF, 0x2F, 0x00},
  });
  EXPECT_EQ(write_midi({trk}), cat({head(0, 1, 480), chunk("MTrk", expected_data)}));
}

TEST(MidiFileWrite, AnEmptyTrackHoldsOnlyItsEnd) {
  Track trk;
  trk._duration = 0.5;
  EXPECT_EQ(write_midi({trk}), cat({head(0, 1, 480), chunk("MTrk", Bytes{0x81, 0x70, 0xFF, 0x2F, 0x00})}));
}

TEST(MidiFileWrite, NamesAreCleanedAndCut) {
  struct Case {
    std::string name;
    Bytes written;
  };
  const Case cases[] = {
      {std::string(200, 'a'), cat({Bytes{0x81, 0x48}, Bytes(200, 'a')})},
      {std::string(300, 'b'), cat({Bytes{0x81, 0x7F}, Bytes(255, 'b')})},
      {std::string(127, 'c'), cat({Bytes{0x7F}, Bytes(127, 'c')})},
      {"x\xE9y\x80", cat({Bytes{0x04}, text("x*y*")})},
  };
  for (const Case &c : cases) {
    Track trk;
    trk._track_name = c.name;
    const Bytes file = write_midi({trk});
    const Bytes expected = cat({Bytes{0x00, 0xFF, 0x03}, c.written});
    ASSERT_GE(file.size(), 22 + expected.size());
    EXPECT_EQ(Bytes(file.begin() + 22, file.begin() + 22 + static_cast<std::ptrdiff_t>(expected.size())), expected);
  }
}

TEST(MidiFileWrite, DeltasRoundToTheNearestTickAndNeverGoBack) {
  Track trk;
  trk._chn_event_arr = {make_event(1.0 / 960, 0x90, 1, 1), make_event(1.0 / 960 + 1.4 / 480, 0x90, 2, 2),
                        make_event(0.25, 0x90, 3, 3), make_event(0.0, 0x90, 4, 4)};
  const Bytes expected_data = cat({
      Bytes{0x01, 0x90, 0x01, 0x01},
      Bytes{0x01, 0x90, 0x02, 0x02},
      Bytes{0x76, 0x90, 0x03, 0x03},       // 120 - 0.5 - 1.4 ticks round to 118
      Bytes{0x00, 0x90, 0x04, 0x04},       // back in time: 0
      Bytes{0x00, 0xFF, 0x2F, 0x00},
  });
  EXPECT_EQ(write_midi({trk}), cat({head(0, 1, 480), chunk("MTrk", expected_data)}));
}

TEST(MidiFileWrite, TheLargestDeltaFitsFourBytes) {
  Track trk;
  const double beats = ((1 << 28) - 1) / 480.0;
  trk._chn_event_arr = {make_event(beats, 0x90, 0x3C, 0x40)};
  trk._duration = beats;
  const Bytes expected_data = cat({Bytes{0xFF, 0xFF, 0xFF, 0x7F, 0x90, 0x3C, 0x40}, Bytes{0x00, 0xFF, 0x2F, 0x00}});
  EXPECT_EQ(write_midi({trk}), cat({head(0, 1, 480), chunk("MTrk", expected_data)}));
}

TEST(MidiFileWrite, DeltasThatDoNotFitAreRefusedBeforeCreatingTheFile) {
  const double too_far = (1 << 28) / 480.0;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char *what;
    std::list<ChnEvent> events;
    double duration;
  };
  const Case cases[] = {
      {"first event", {make_event(too_far, 0x90, 1, 1)}, too_far},
      {"between events", {make_event(1, 0x90, 1, 1), make_event(1 + too_far, 0x80, 1, 0)}, 1 + too_far},
      {"track end", {make_event(1, 0x90, 1, 1)}, 1 + too_far},
      {"track end without events", {}, too_far},
      {"not a number", {make_event(nan, 0x90, 1, 1)}, 0},
      {"infinite end", {}, std::numeric_limits<double>::infinity()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Track good;
    good._chn_event_arr = {make_event(0, 0x90, 1, 1)};
    Track bad;
    bad._chn_event_arr = c.events;
    bad._duration = c.duration;
    kiv::test::TempDir dir;
    const std::string path = dir / "out.mid";
    kiv::test::LogCapture cap;
    EXPECT_EQ(MidiFileWriter::write(path.c_str(), {good, bad}), -1);
    EXPECT_FALSE(kiv::sys::File::exist(path.c_str(), kiv::sys::File::ExistTypeFlag_FILE));
    EXPECT_TRUE(cap.contains("write(): "));
  }
}

TEST(MidiFileWrite, AFileThatCannotBeCreatedGivesTheFileLayerCode) {
  kiv::test::TempDir dir;
  const std::string path = dir / "missing-folder/out.mid";
  kiv::test::LogCapture cap;
  const int ret = MidiFileWriter::write(path.c_str(), {Track()});
  EXPECT_LT(ret, 0);
  EXPECT_NE(ret, -1);
}

TEST(MidiFileWrite, EventsOnTheGridReadBackUnchanged) {
  Track first;
  first._track_name = "Drums";
  first._instrument_name = "Kit 1";
  for (int i = 0; i < 64; ++i) {
    const double t = i * 0.25 + ((i % 3 == 0) ? 1.0 / 480 : 0.0);
    first._chn_event_arr.push_back(make_event(t, 0x99, 36 + i % 12, 1 + i));
    first._chn_event_arr.push_back(make_event(t + 0.125, 0x89, 36 + i % 12, 0));
  }
  first._chn_event_arr.sort();
  first._duration = 16.5;
  Track second;
  second._chn_event_arr = {make_event(0, 0xC3, 12), make_event(0.5, 0xB3, 7, 100), make_event(2, 0xE3, 0, 64),
                           make_event(1000, 0xD3, 90)};
  second._duration = 1000;
  Track third;

  kiv::test::TempDir dir;
  const std::string path = dir / "round.mid";
  ASSERT_EQ(MidiFileWriter::write(path.c_str(), {first, second, third}), 0);
  MidiFile file;
  ASSERT_EQ(file.init(path.c_str()), 0);
  const std::list<Track> &read = file.use_track_arr();
  ASSERT_EQ(read.size(), 3u);
  auto it = read.begin();
  for (const Track *expected : {&first, &second, &third}) {
    const Track &got = *it++;
    EXPECT_EQ(got._track_name, expected->_track_name);
    EXPECT_EQ(got._instrument_name, expected->_instrument_name);
    EXPECT_DOUBLE_EQ(got._duration, expected->_duration);
    ASSERT_EQ(got._chn_event_arr.size(), expected->_chn_event_arr.size());
    auto evt_it = got._chn_event_arr.begin();
    for (const ChnEvent &want : expected->_chn_event_arr) {
      const ChnEvent &evt = *evt_it++;
      EXPECT_NEAR(evt._timestamp, want._timestamp, 1e-9);
      for (int b = 0; b < 3; ++b) {
        EXPECT_EQ(evt._byte_arr[b], want._byte_arr[b]);
      }
    }
  }
}

} // namespace
