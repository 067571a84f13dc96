// MIDI files between the file reader and writer and the project: notes
// closed from note traffic, the binary form, and patterns unrolled for
// export.

#include "ModelTestKit.h"
#include "SmfBytes.h"

#include "kiv/tessor/midi/MidiFile.h"
#include "kiv/tessor/midi/MidiFileWriter.h"
#include "kiv/tessor/midi/Track.h"
#include "kiv/tessor/model/MidiFileInfo.h"
#include "kiv/tessor/model/PatternClassKbd.h"
#include "kiv/tessor/model/PatternInstanceKbd.h"
#include "kiv/tessor/model/Plugin.h"
#include "kiv/tessor/model/Rack.h"
#include "kiv/tessor/model/Track.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/object/Args.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <list>
#include <string>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;
using namespace kiv::tessor::model::test::smf;

// Reads bytes written to a file of the folder.
MidiFileInfo read_bytes(const kiv::test::TempDir &dir, const Bytes &bytes, bool *ok = nullptr) {
  const std::string path = dir / "in.mid";
  write_file(path, bytes);
  MidiFileInfo info;
  const bool result = info.read_info(path);
  if (ok != nullptr) {
    *ok = result;
  }
  return info;
}

TEST(MidiFileInfoRead, ARepeatedNoteOnClosesTheSoundingNote) {
  kiv::test::TempDir dir;
  const Bytes events = cat({on(0, 0, 60, 100), on(480, 0, 60, 90), off(480, 0, 60), end_of_track(0)});
  bool ok = false;
  const MidiFileInfo info = read_bytes(dir, smf(0, 480, {events}), &ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(info._track_arr.size(), 1U);
  const auto &notes = info._track_arr[0]._note_arr;
  ASSERT_EQ(notes.size(), 2U);
  EXPECT_EQ(notes[0]._position, 0.0);
  EXPECT_EQ(notes[0]._duration, 1.0);
  EXPECT_FLOAT_EQ(notes[0]._velocity, 100.0F / 127.0F);
  EXPECT_EQ(notes[1]._position, 1.0);
  EXPECT_EQ(notes[1]._duration, 1.0);
  EXPECT_EQ(notes[1]._index, 60);
  EXPECT_EQ(notes[1]._channel, 0);
  EXPECT_EQ(info._track_arr[0]._duration, 2.0);
}

TEST(MidiFileInfoRead, NoteOnFromBeatOneAndTwoOffAtThreeGivesTwoNotes) {
  kiv::test::TempDir dir;
  const Bytes events = cat({on(480, 3, 60, 100), on(480, 3, 60, 100), off(480, 3, 60)});
  const MidiFileInfo info = read_bytes(dir, smf(0, 480, {events}));
  ASSERT_EQ(info._track_arr.size(), 1U);
  const auto &notes = info._track_arr[0]._note_arr;
  ASSERT_EQ(notes.size(), 2U);
  EXPECT_EQ(notes[0]._position, 1.0);
  EXPECT_EQ(notes[0]._duration, 1.0);
  EXPECT_EQ(notes[1]._position, 2.0);
  EXPECT_EQ(notes[1]._duration, 1.0);
  EXPECT_EQ(notes[1]._channel, 3);
  EXPECT_EQ(info._track_arr[0]._duration, 0.0) << "no end-of-track event";
}

TEST(MidiFileInfoRead, VelocityZeroClosesAndOpensNothing) {
  kiv::test::TempDir dir;
  // Running status: the second note-on omits its status byte.
  const Bytes events = cat({on(480, 0, 60, 100), Bytes{0x83, 0x60, 60, 0}, off(480, 0, 60)});
  const MidiFileInfo info = read_bytes(dir, smf(0, 480, {events}));
  ASSERT_EQ(info._track_arr.size(), 1U);
  const auto &notes = info._track_arr[0]._note_arr;
  ASSERT_EQ(notes.size(), 1U);
  EXPECT_EQ(notes[0]._position, 1.0);
  EXPECT_EQ(notes[0]._duration, 1.0);
}

TEST(MidiFileInfoRead, OfTwoNoteOnsAtOnePositionTheSecondStays) {
  kiv::test::TempDir dir;
  const Bytes events = cat({on(0, 0, 60, 10), on(0, 0, 60, 127), off(960, 0, 60)});
  const MidiFileInfo info = read_bytes(dir, smf(0, 480, {events}));
  ASSERT_EQ(info._track_arr.size(), 1U);
  const auto &notes = info._track_arr[0]._note_arr;
  ASSERT_EQ(notes.size(), 1U);
  EXPECT_EQ(notes[0]._duration, 2.0);
  EXPECT_EQ(notes[0]._velocity, 1.0F);
}

TEST(MidiFileInfoRead, StrayNoteOffsAndUnterminatedNotesAreDropped) {
  kiv::test::TempDir dir;
  const Bytes events = cat({off(0, 0, 61), on(0, 0, 62, 50), off(480, 1, 62), on(0, 0, 63, 50), off(480, 0, 63),
                            on(0, 0, 64, 50)});
  const MidiFileInfo info = read_bytes(dir, smf(0, 480, {events}));
  ASSERT_EQ(info._track_arr.size(), 1U);
  const auto &notes = info._track_arr[0]._note_arr;
  ASSERT_EQ(notes.size(), 1U) << "62 has no note-off on its channel; 64 never ends";
  EXPECT_EQ(notes[0]._index, 63);
  EXPECT_EQ(notes[0]._position, 1.0);
}

TEST(MidiFileInfoRead, AProgramChangeAloneGivesOneRawEventAndMetaOnlyTracksGo) {
  kiv::test::TempDir dir;
  const Bytes program = cat({Bytes{0x00, 0xC2, 5}, Bytes{0x00, 0xA2, 60, 10}, end_of_track(240)});
  const Bytes meta_only = cat({track_name(0, "Tempo"), end_of_track(0)});
  const MidiFileInfo info = read_bytes(dir, smf(1, 480, {meta_only, program}));
  ASSERT_EQ(info._track_arr.size(), 1U);
  const MidiFileInfo::MidiTrack &track = info._track_arr[0];
  EXPECT_TRUE(track._note_arr.empty());
  ASSERT_EQ(track._evt_arr.size(), 1U) << "polyphonic pressure is not kept";
  EXPECT_EQ(track._evt_arr[0]._data, (std::array<std::uint8_t, 4>{0xC2, 5, 0, 0}));
  EXPECT_EQ(track._duration, 0.5);
}

TEST(MidiFileInfoRead, TracksKeepTheirNamesAndAppendInFileOrder) {
  kiv::test::TempDir dir;
  const Bytes a = cat({track_name(0, "Lead"), instrument_name(0, "Saw"), on(0, 0, 60, 64), off(480, 0, 60)});
  const Bytes b = cat({Bytes{0x00, 0xB1, 7, 100}, end_of_track(0)});
  MidiFileInfo info;
  info._track_arr.emplace_back();
  const std::string path = dir / "two.mid";
  write_file(path, smf(1, 96, {a, b}));
  ASSERT_TRUE(info.read_info(path));
  ASSERT_EQ(info._track_arr.size(), 3U);
  EXPECT_EQ(info._track_arr[1]._track_name, "Lead");
  EXPECT_EQ(info._track_arr[1]._instrument_name, "Saw");
  EXPECT_EQ(info._track_arr[1]._note_arr[0]._duration, 5.0) << "480 ticks at 96 a beat";
  EXPECT_EQ(info._track_arr[2]._evt_arr.size(), 1U);
}

TEST(MidiFileInfoRead, ARefusedFileReturnsFalseAndLeavesTheInfo) {
  kiv::test::TempDir dir;
  const Bytes good_track = cat({on(0, 0, 60, 64), off(480, 0, 60)});
  struct Case {
    const char *name;
    Bytes bytes;
  };
  const std::vector<Case> cases = {
      {"empty", Bytes{}},
      {"not a header", cat({text("RIFF"), be32(6), be16(0), be16(1), be16(480), chunk("MTrk", good_track)})},
      {"header of 5 bytes", cat({chunk("MThd", Bytes{0, 0, 0, 1, 1}), chunk("MTrk", good_track)})},
      {"format 3", smf(3, 480, {good_track})},
      {"no tracks", cat({text("MThd"), be32(6), be16(0), be16(0), be16(480)})},
      {"SMPTE division", cat({text("MThd"), be32(6), be16(0), be16(1), be16(0xE728), chunk("MTrk", good_track)})},
      {"division 0", smf(0, 0, {good_track})},
      {"not MTrk", cat({text("MThd"), be32(6), be16(0), be16(1), be16(480), chunk("MTrX", good_track)})},
      {"variable length of 5 bytes", smf(0, 480, {Bytes{0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 60, 64}})},
  };
  for (const Case &c : cases) {
    MidiFileInfo info;
    info._track_arr.emplace_back()._track_name = "kept";
    const std::string path = dir / "bad.mid";
    write_file(path, c.bytes);
    EXPECT_FALSE(info.read_info(path)) << c.name;
    ASSERT_EQ(info._track_arr.size(), 1U) << c.name;
    EXPECT_EQ(info._track_arr[0]._track_name, "kept") << c.name;
  }
  MidiFileInfo info;
  EXPECT_FALSE(info.read_info(dir / "missing.mid"));
  const std::string big = dir / "big.mid";
  {
    Bytes bytes = smf(0, 480, {good_track});
    bytes.resize(kiv::tessor::midi::MidiFile::MAX_FILE_SIZE + 1, 0);
    write_file(big, bytes);
  }
  EXPECT_FALSE(info.read_info(big));
  EXPECT_TRUE(info._track_arr.empty());
}

TEST(MidiFileInfoWrite, VelocitiesRoundTripThroughTheReaderTrack) {
  kiv::test::TempDir dir;
  const Bytes events = cat({on(0, 0, 60, 127), off(480, 0, 60), on(0, 0, 61, 64), off(480, 0, 61)});
  const MidiFileInfo info = read_bytes(dir, smf(0, 480, {events}));
  ASSERT_EQ(info._track_arr.size(), 1U);
  ASSERT_EQ(info._track_arr[0]._note_arr.size(), 2U);
  EXPECT_EQ(info._track_arr[0]._note_arr[0]._velocity, 1.0F);
  EXPECT_EQ(info._track_arr[0]._note_arr[1]._velocity, 64.0F / 127.0F);
  std::list<kiv::tessor::midi::Track> tracks;
  info.write(tracks);
  ASSERT_EQ(tracks.size(), 1U);
  std::vector<int> on_velocities;
  for (const auto &event : tracks.front()._chn_event_arr) {
    if ((event._byte_arr[0] & 0xF0) == 0x90) {
      on_velocities.push_back(event._byte_arr[2]);
    }
  }
  EXPECT_EQ(on_velocities, (std::vector<int>{127, 64}));
}

TEST(MidiFileInfoWrite, NoteTrafficComesFirstAtOneBeatThenEventsAllInTimeOrder) {
  MidiFileInfo::MidiTrack track;
  track._track_name = "T";
  track._duration = 4.0;
  MidiFileInfo::RawMidiEvent cc;
  cc._position = 1.0;
  cc._data = {0xB2, 7, 90, 0};
  track._evt_arr.push_back(cc);
  MidiFileInfo::MidiNote late;
  late._position = 2.0;
  late._duration = 1.0;
  late._velocity = 0.5F;
  late._channel = 2;
  late._index = 50;
  MidiFileInfo::MidiNote early = late;
  early._position = 1.0;
  early._index = 48;
  track._note_arr = {late, early};
  kiv::tessor::midi::Track reader;
  MidiFileInfo::write(reader, track);
  EXPECT_EQ(reader._track_name, "T");
  EXPECT_EQ(reader._duration, 4.0);
  std::vector<std::vector<int>> got;
  for (const auto &event : reader._chn_event_arr) {
    got.push_back({static_cast<int>(event._timestamp * 2), event._byte_arr[0], event._byte_arr[1], event._byte_arr[2]});
  }
  const std::vector<std::vector<int>> want = {
      {2, 0x92, 48, 64}, {2, 0xB2, 7, 90}, {4, 0x92, 50, 64}, {4, 0x82, 48, 64}, {6, 0x82, 50, 64}};
  EXPECT_EQ(got, want);
}

TEST(MidiFileInfoWrite, VelocitiesAreKeptInOneTo127AndNotesPast127AreLeftOut) {
  MidiFileInfo::MidiTrack track;
  for (float velocity : {1.5F, 0.0F, -2.0F}) {
    MidiFileInfo::MidiNote note;
    note._duration = 1.0;
    note._velocity = velocity;
    note._channel = 0;
    note._index = 60;
    track._note_arr.push_back(note);
  }
  MidiFileInfo::MidiNote high;
  high._duration = 1.0;
  high._velocity = 0.5F;
  high._index = 200;
  high._channel = 0;
  track._note_arr.push_back(high);
  kiv::tessor::midi::Track reader;
  MidiFileInfo::write(reader, track);
  std::vector<int> on_velocities;
  for (const auto &event : reader._chn_event_arr) {
    EXPECT_EQ(event._byte_arr[1], 60);
    if (event._byte_arr[0] == 0x90) {
      on_velocities.push_back(event._byte_arr[2]);
    }
  }
  EXPECT_EQ(on_velocities, (std::vector<int>{127, 1, 1}));
}

TEST(MidiFileInfoRecords, ANoteIs22BytesAndARawEvent12) {
  MidiFileInfo::MidiNote note;
  note._position = 1.5;
  note._duration = 0.25;
  note._velocity = 0.5F;
  note._channel = 9;
  note._index = 36;
  std::vector<std::uint8_t> bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  note.write(out);
  ASSERT_EQ(bytes.size(), 22U);
  EXPECT_EQ(bytes[0], 0x3F);
  EXPECT_EQ(bytes[1], 0xF8) << "1.5, big-endian";
  EXPECT_EQ(bytes[20], 9);
  EXPECT_EQ(bytes[21], 36);
  MidiFileInfo::RawMidiEvent event;
  event._position = 2.0;
  event._data = {0xB0, 1, 2, 3};
  std::vector<std::uint8_t> event_bytes;
  kiv::util::BinaryStreamOutput event_out(event_bytes);
  event.write(event_out);
  ASSERT_EQ(event_bytes.size(), 12U);
  EXPECT_EQ((std::vector<std::uint8_t>(event_bytes.begin() + 8, event_bytes.end())),
            (std::vector<std::uint8_t>{0xB0, 1, 2, 3}));
}

MidiFileInfo sample_info() {
  MidiFileInfo info;
  for (int t = 0; t < 2; ++t) {
    MidiFileInfo::MidiTrack &track = info._track_arr.emplace_back();
    track._track_name = "track " + std::to_string(t);
    track._instrument_name = t == 0 ? "piano" : "";
    track._duration = 8.0 + t;
    for (int n = 0; n < 3; ++n) {
      MidiFileInfo::MidiNote note;
      note._position = n;
      note._duration = 0.5;
      note._velocity = 0.25F * static_cast<float>(n);
      note._channel = static_cast<std::uint8_t>(n);
      note._index = static_cast<std::uint8_t>(60 + n);
      track._note_arr.push_back(note);
    }
    MidiFileInfo::RawMidiEvent event;
    event._position = 3.0;
    event._data = {0xE0, 0, 64, 0};
    track._evt_arr.push_back(event);
  }
  return info;
}

bool same(const MidiFileInfo &a, const MidiFileInfo &b) {
  std::vector<std::uint8_t> x;
  std::vector<std::uint8_t> y;
  kiv::util::BinaryStreamOutput out_x(x);
  kiv::util::BinaryStreamOutput out_y(y);
  a.write(out_x);
  b.write(out_y);
  return x == y;
}

TEST(MidiFileInfoRecords, TheBinaryFormRoundTripsAndAppends) {
  const MidiFileInfo info = sample_info();
  std::vector<std::uint8_t> bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  info.write(out);
  EXPECT_EQ(bytes.size(), 4 + 2 * (4 + 3 * 22 + 4 + 12 + 4 + 7 + 4 + 8) + 5U);
  MidiFileInfo back;
  kiv::util::BinaryStreamInput in(bytes);
  EXPECT_EQ(back.read(in), 0);
  EXPECT_TRUE(same(back, info));
  EXPECT_TRUE(in.empty());
  kiv::util::BinaryStreamInput again(bytes);
  back.read(again);
  EXPECT_EQ(back._track_arr.size(), 4U) << "read appends";
  MidiFileInfo copy(info);
  copy._track_arr[0]._note_arr.clear();
  EXPECT_EQ(info._track_arr[0]._note_arr.size(), 3U) << "copies are deep";
  copy.reset();
  EXPECT_TRUE(copy._track_arr.empty());
}

TEST(MidiFileInfoRecords, RecordsCutAtEveryByteReadOnlyWhatIsThere) {
  const MidiFileInfo info = sample_info();
  std::vector<std::uint8_t> bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  info.write(out);
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    MidiFileInfo back;
    kiv::util::BinaryStreamInput in(cut);
    EXPECT_EQ(back.read(in), 0);
    ASSERT_LE(back._track_arr.size(), 2U);
    for (const auto &track : back._track_arr) {
      EXPECT_LE(track._note_arr.size(), 3U);
      EXPECT_LE(track._evt_arr.size(), 1U);
    }
  }
  // Counts far beyond the bytes allocate nothing.
  const std::vector<std::uint8_t> huge = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                          0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0};
  MidiFileInfo back;
  kiv::util::BinaryStreamInput in(huge);
  EXPECT_EQ(back.read(in), 0);
  EXPECT_EQ(back._track_arr.size(), 1U);
  std::vector<std::uint8_t> note_count = {0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF};
  note_count.resize(40, 0);
  MidiFileInfo::MidiTrack track;
  kiv::util::BinaryStreamInput track_in(note_count);
  EXPECT_EQ(track.read(track_in), 0);
  EXPECT_EQ(track._note_arr.size(), 1U);
  MidiFileInfo::MidiNote note;
  const std::uint8_t short_note[9] = {0x40, 0, 0, 0, 0, 0, 0, 0, 0x3F};
  kiv::util::BinaryStreamInput note_in(short_note, sizeof short_note);
  EXPECT_EQ(note.read(note_in), 0);
  EXPECT_EQ(note._position, 2.0);
  EXPECT_EQ(note._index, 128) << "what the stream cannot give keeps its default";
  EXPECT_EQ(note._channel, 15);
}

// A MIDI plug-in with one track and one class holding two notes and an
// event, in one replica.
struct ExportDoc {
  RecordingSlot slot;
  ModelClient client{slot};
  Rack *rack = nullptr;
  Plugin *plugin = nullptr;
  Track *track = nullptr;
  PatternClassKbd *pattern_class = nullptr;

  ExportDoc() {
    client.session([&](Root &root) {
      static_cast<void>(root.ext_add_client_data());
      kiv::vorl::Args none;
      rack = &*root._rack_arr.insert(root._rack_arr.end(), none);
      rack->ext_set_display_name("Keys");
      kiv::vorl::Args args;
      args.push(std::string("Synth")).push(std::string("X#Synth"));
      plugin = &*rack->_plugin_arr.insert(rack->_plugin_arr.end(), args);
      plugin->ext_set_display_name("Synth 1");
      track = &*plugin->ext_insert_track(3.0, false);
      pattern_class = &dynamic_cast<PatternClassKbd &>(*plugin->ext_add_pattern_class());
      pattern_class->ext_set_name("Riff");
      pattern_class->ext_add_note(0.0, 1.0, 60, 1.0);
      pattern_class->ext_add_note(2.0, 1.0, 64, 0.5);
      pattern_class->ext_add_note(3.5, 1.0, 67, 0.5); // crosses the core's end
      const std::uint8_t cc[3] = {0xB0, 1, 64};
      pattern_class->ext_add_midi_event(MidiEvent::RawData(2.0, cc, 3));
    });
  }

  PatternInstanceKbd &add_instance(double position, double duration, double core, double offset = 0.0,
                                   double phase = 0.0) {
    PatternInstanceKbd *instance = nullptr;
    client.session([&](Root &) {
      instance = &dynamic_cast<PatternInstanceKbd &>(
          *track->ext_add_pattern_instance(*pattern_class, position, duration, offset, phase));
      instance->ext_set_core_duration(core);
    });
    return *instance;
  }
};

std::vector<std::pair<double, int>> starts(const MidiFileInfo::MidiTrack &track) {
  std::vector<std::pair<double, int>> got;
  for (const auto &note : track._note_arr) {
    got.emplace_back(note._position, note._index);
  }
  return got;
}

TEST(MidiFileInfoExport, AnInstanceOfEightOverACoreOfFourExportsTheNotesTwice) {
  ExportDoc doc;
  doc.add_instance(10.0, 8.0, 4.0);
  MidiFileInfo info;
  info.make(*doc.track);
  ASSERT_EQ(info._track_arr.size(), 1U);
  const MidiFileInfo::MidiTrack &track = info._track_arr[0];
  EXPECT_EQ(track._track_name, "Keys");
  EXPECT_EQ(track._instrument_name, "Synth 1");
  EXPECT_EQ(starts(track), (std::vector<std::pair<double, int>>{{10.0, 60}, {12.0, 64}, {14.0, 60}, {16.0, 64}}))
      << "the note crossing the core's end is left out";
  ASSERT_EQ(track._evt_arr.size(), 2U);
  EXPECT_EQ(track._evt_arr[0]._position, 12.0);
  EXPECT_EQ(track._evt_arr[1]._position, 16.0);
  EXPECT_EQ(track._evt_arr[1]._data, (std::array<std::uint8_t, 4>{0xB0, 1, 64, 0}));
  EXPECT_EQ(track._duration, 17.0);
  EXPECT_EQ(track._note_arr[0]._channel, 0);
  EXPECT_EQ(track._note_arr[0]._velocity, 1.0F);
}

TEST(MidiFileInfoExport, ALoopPhaseShiftsTheTurnsAndCutMaterialIsLeftOut) {
  ExportDoc doc;
  // Phase 1: the instance starts one beat before a turn, so the class's
  // beat 3 plays at 0 and its beat 0 at 1.
  doc.add_instance(0.0, 6.0, 4.0, 0.0, 1.0);
  MidiFileInfo info;
  info.make(*doc.track);
  ASSERT_EQ(info._track_arr.size(), 1U);
  EXPECT_EQ(starts(info._track_arr[0]), (std::vector<std::pair<double, int>>{{1.0, 60}, {3.0, 64}, {5.0, 60}}));
}

TEST(MidiFileInfoExport, AnEmptyTrackIsDroppedAndTheRootAndARackWalkTheirTracks) {
  ExportDoc doc;
  MidiFileInfo info;
  info.make(*doc.track);
  EXPECT_TRUE(info._track_arr.empty());
  doc.add_instance(0.0, 4.0, 4.0);
  info.make(doc.client.use_root());
  EXPECT_EQ(info._track_arr.size(), 1U);
  info.reset();
  info.make(*doc.rack);
  EXPECT_EQ(info._track_arr.size(), 1U);
}

TEST(MidiFileInfoExport, AnInstanceAloneGivesItsClassFromTheOffsetOn) {
  ExportDoc doc;
  PatternInstanceKbd &instance = doc.add_instance(0.0, 1.0, 1.0, 2.0);
  MidiFileInfo info;
  info.make(instance);
  ASSERT_EQ(info._track_arr.size(), 1U);
  const MidiFileInfo::MidiTrack &track = info._track_arr[0];
  EXPECT_EQ(track._track_name, "Keys / Riff");
  EXPECT_EQ(track._instrument_name, "Synth 1");
  EXPECT_EQ(starts(track), (std::vector<std::pair<double, int>>{{2.0, 64}, {3.5, 67}})) << "class positions";
  EXPECT_EQ(track._evt_arr.size(), 1U);
  EXPECT_EQ(track._duration, 4.5);
}

TEST(MidiFileInfoExport, TheExportedTracksWriteAFileThatReadsBackToTheSameNotes) {
  ExportDoc doc;
  doc.add_instance(1.0, 8.0, 4.0);
  MidiFileInfo info;
  info.make(*doc.track);
  std::list<kiv::tessor::midi::Track> tracks;
  info.write(tracks);
  kiv::test::TempDir dir;
  const std::string path = dir / "out.mid";
  ASSERT_EQ(kiv::tessor::midi::MidiFileWriter::write(path.c_str(), tracks), 0);
  MidiFileInfo back;
  ASSERT_TRUE(back.read_info(path));
  ASSERT_EQ(back._track_arr.size(), 1U);
  EXPECT_EQ(starts(back._track_arr[0]), starts(info._track_arr[0]));
  EXPECT_EQ(back._track_arr[0]._track_name, "Keys");
  EXPECT_EQ(back._track_arr[0]._evt_arr.size(), 2U);
}

} // namespace
