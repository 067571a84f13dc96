// Editing a track's events: new patterns and the die cut under them, cuts
// of looped instances, stickies, and MIDI files imported into tracks and
// exported back.

#include "ModelTestKit.h"
#include "SmfBytes.h"

#include "kiv/tessor/midi/MidiFileWriter.h"
#include "kiv/tessor/midi/Track.h"
#include "kiv/tessor/model/AutomationCurve.h"
#include "kiv/tessor/model/ClientData.h"
#include "kiv/tessor/model/MidiEvent.h"
#include "kiv/tessor/model/MidiFileInfo.h"
#include "kiv/tessor/model/NoteKbd.h"
#include "kiv/tessor/model/PatternClassKbd.h"
#include "kiv/tessor/model/PatternInstanceKbd.h"
#include "kiv/tessor/model/Plugin.h"
#include "kiv/tessor/model/Rack.h"
#include "kiv/tessor/model/Selection.h"
#include "kiv/tessor/model/Sticky.h"
#include "kiv/tessor/model/Tape.h"
#include "kiv/tessor/model/TemporalEventGroupKbdMidiEvent.h"
#include "kiv/tessor/model/TemporalEventGroupKbdNote.h"
#include "kiv/tessor/model/Track.h"
#include "kiv/vorl/object/Args.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;
using kiv::vorl::Args;
using namespace kiv::tessor::model::test::smf;

struct EditDoc {
  RecordingSlot slot;
  ModelClient client{slot};
  ClientData *self = nullptr;
  Rack *rack = nullptr;
  Plugin *plugin = nullptr;
  Track *track = nullptr;
  Tape *tape = nullptr;
  Track *tape_track = nullptr;

  explicit EditDoc(const std::string &dsp_id = "X#Synth") {
    client.session([&](Root &root) {
      self = &*root.ext_add_client_data();
      Args none;
      rack = &*root._rack_arr.insert(root._rack_arr.end(), none);
      rack->ext_set_display_name("Keys");
      Args args;
      args.push(std::string("Synth")).push(dsp_id);
      plugin = &*rack->_plugin_arr.insert(rack->_plugin_arr.end(), args);
      plugin->ext_set_display_name("Synth 1");
      track = &*plugin->ext_insert_track(3.0, false);
      Args tape_args;
      tape_args.push(std::string("Tape")).push(std::string(Rack::TAPE_DSP_ID));
      tape = &dynamic_cast<Tape &>(*rack->_plugin_arr.insert<Tape>(rack->_plugin_arr.end(), tape_args));
      tape_track = &*tape->ext_insert_track(3.0, false);
    });
  }

  PatternInstanceKbd *add_pattern(Track &target, double position, double duration) {
    PatternInstanceKbd *instance = nullptr;
    client.input([&](Root &) {
      auto it = target.tx_add_pattern_instance(position, duration);
      instance = it.is_end() ? nullptr : dynamic_cast<PatternInstanceKbd *>(&*it);
    });
    return instance;
  }

  // (position, duration) of the track's instances, by position.
  std::vector<std::pair<double, double>> spans(const Track &target) const {
    std::vector<std::pair<double, double>> got;
    for (const TemporalEvent &event : target._temporal_event_coll) {
      if (const auto *instance = dynamic_cast<const PatternInstance *>(&event)) {
        got.emplace_back(instance->get_position(), instance->get_duration());
      }
    }
    std::sort(got.begin(), got.end());
    return got;
  }

  std::string label() {
    std::string text;
    client.use_root().get_undo_annotation(text);
    return text;
  }
};

struct Piece {
  double position, duration, loop_phase, class_offset, core;
  bool operator==(const Piece &o) const {
    return std::tie(position, duration, loop_phase, class_offset, core) ==
           std::tie(o.position, o.duration, o.loop_phase, o.class_offset, o.core);
  }
};

std::ostream &operator<<(std::ostream &out, const Piece &p) {
  return out << "{" << p.position << ", " << p.duration << ", phase " << p.loop_phase << ", offset "
             << p.class_offset << ", core " << p.core << "}";
}

std::vector<Piece> pieces(const Track &track) {
  std::vector<Piece> got;
  for (const TemporalEvent &event : track._temporal_event_coll) {
    if (const auto *i = dynamic_cast<const PatternInstance *>(&event)) {
      got.push_back({i->get_position(), i->get_duration(), i->get_loop_phase_unbounded(), i->get_class_offset(),
                     i->get_core_duration()});
    }
  }
  std::sort(got.begin(), got.end(), [](const Piece &a, const Piece &b) { return a.position < b.position; });
  return got;
}

TEST(TrackEditCut, ALoopedInstanceCutInsideItsLastTurnLeavesThreePieces) {
  EditDoc doc;
  PatternInstance *instance = nullptr;
  doc.client.session([&](Root &) {
    auto class_it = doc.plugin->ext_add_pattern_class();
    instance = &dynamic_cast<PatternInstance &>(*doc.track->ext_add_pattern_instance(*class_it, 2.0, 4.5, 0.25, 0.0));
    instance->ext_set_core_duration(1.0);
  });
  Track::PatternInstancePtrList list;
  doc.client.input([&](Root &) { doc.track->tx_cut_pattern_instance_at(list, *instance, 3.5, false); });
  EXPECT_EQ(doc.label(), "Cut Pattern Instance");
  EXPECT_EQ(list.size(), 3U);
  EXPECT_EQ(list.back(), instance) << "the instance keeps the left side and comes last";
  EXPECT_EQ(pieces(*doc.track), (std::vector<Piece>{{2.0, 3.5, 0.0, 0.25, 1.0},
                                                    {5.5, 0.5, 0.0, 0.75, 0.5},
                                                    {6.0, 0.5, 0.0, 0.25, 0.5}}));
}

TEST(TrackEditCut, ACutOutsideTheInstanceChangesNothingAndAddsNoStep) {
  EditDoc doc;
  PatternInstanceKbd *instance = doc.add_pattern(*doc.track, 0.0, 4.0);
  ASSERT_NE(instance, nullptr);
  const std::string label = doc.label();
  for (double at : {0.0, 4.0, -1.0, 9.0}) {
    Track::PatternInstancePtrList list;
    doc.client.input([&](Root &) { doc.track->tx_cut_pattern_instance_at(list, *instance, at, true); });
    EXPECT_TRUE(list.empty()) << at;
  }
  EXPECT_EQ(doc.label(), label);
  EXPECT_EQ(doc.spans(*doc.track).size(), 1U);
}

TEST(TrackEditCut, ASliverBelowTheMinimumIsNotKept) {
  EditDoc doc;
  PatternInstanceKbd *instance = doc.add_pattern(*doc.track, 0.0, 4.0);
  ASSERT_NE(instance, nullptr);
  // A new pattern ending 1/128 before the old one's end.
  doc.add_pattern(*doc.track, 0.0, 4.0 - 1.0 / 128.0);
  EXPECT_EQ(doc.spans(*doc.track), (std::vector<std::pair<double, double>>{{0.0, 4.0 - 1.0 / 128.0}}));
  Track::PatternInstancePtrList list;
  PatternInstanceKbd *other = doc.add_pattern(*doc.track, 8.0, 4.0);
  doc.client.session([&](Root &) {
    Track::CutPropArr tiny = {{8.0, 1.0 / 256.0, 0.0, 0.0, 0.0}, {9.0, 1.0, 0.0, 0.0, 0.0}};
    doc.track->ext_cut(list, *other, tiny, true);
  });
  EXPECT_EQ(doc.spans(*doc.track),
            (std::vector<std::pair<double, double>>{{0.0, 4.0 - 1.0 / 128.0}, {9.0, 1.0}}))
      << "the instance's own sliver goes too";
}

TEST(TrackEditDieCut, ANewPatternSplitsErasesOrLeavesWhatLiesUnderIt) {
  EditDoc doc;
  ASSERT_NE(doc.add_pattern(*doc.track, 0.0, 8.0), nullptr);
  doc.add_pattern(*doc.track, 2.0, 2.0);
  EXPECT_EQ(doc.spans(*doc.track), (std::vector<std::pair<double, double>>{{0.0, 2.0}, {2.0, 2.0}, {4.0, 4.0}}));
  EXPECT_EQ(pieces(*doc.track)[2].class_offset, 4.0) << "the right piece plays what it played";
  doc.add_pattern(*doc.track, 2.0, 2.0);
  EXPECT_EQ(doc.spans(*doc.track), (std::vector<std::pair<double, double>>{{0.0, 2.0}, {2.0, 2.0}, {4.0, 4.0}}))
      << "exactly over another erases it";
  doc.add_pattern(*doc.track, 8.0, 1.0);
  EXPECT_EQ(doc.spans(*doc.track).size(), 4U) << "only touching leaves it";
  EXPECT_EQ(doc.label(), "Add Pattern");
}

TEST(TrackEditNewPattern, OnTheGainProcessorItGetsADefaultCurveAndBecomesTheSelection) {
  EditDoc doc("Dranvek#Genkiv.Gain.dsp");
  PatternInstanceKbd *instance = doc.add_pattern(*doc.track, 1.0, 4.0);
  ASSERT_NE(instance, nullptr);
  const auto selected = doc.self->use_selection_sequence().get_objects();
  ASSERT_EQ(selected.size(), 1U);
  EXPECT_EQ(selected[0], instance);
  auto *pattern_class = static_cast<PatternClass *>(instance->_class_ref);
  ASSERT_NE(pattern_class, nullptr);
  int curves = 0;
  for (const TemporalEventGroup &group : pattern_class->use_temporal_event_group_coll()) {
    curves += dynamic_cast<const AutomationCurve *>(&group) != nullptr ? 1 : 0;
  }
  EXPECT_EQ(curves, 1);
  EditDoc plain;
  PatternInstanceKbd *other = plain.add_pattern(*plain.track, 1.0, 4.0);
  ASSERT_NE(other, nullptr);
  const auto *plain_class = static_cast<PatternClass *>(other->_class_ref);
  for (const TemporalEventGroup &group : plain_class->use_temporal_event_group_coll()) {
    EXPECT_EQ(dynamic_cast<const AutomationCurve *>(&group), nullptr) << "no curve on another plug-in";
  }
}

TEST(TrackEditNewPattern, ATapeTrackRefusesAPatternAndAMidiFile) {
  EditDoc doc;
  const std::string label = doc.label();
  EXPECT_EQ(doc.add_pattern(*doc.tape_track, 0.0, 4.0), nullptr);
  double position = 1.1;
  MidiFileInfo info;
  info._track_arr.emplace_back()._note_arr.push_back({0.0, 1.0, 0.5F, 0, 60});
  doc.client.input([&](Root &) { doc.tape_track->tx_add_midi_files(position, {info}); });
  EXPECT_EQ(position, 1.25);
  EXPECT_TRUE(doc.spans(*doc.tape_track).empty());
  EXPECT_EQ(doc.label(), label);
}

TEST(TrackEditSticky, ANewStickyHasTheDefaultSizeAndACopyTakesTheSource) {
  EditDoc doc;
  Sticky *sticky = nullptr;
  doc.client.input([&](Root &) {
    auto it = doc.track->tx_add_sticky(3.0);
    sticky = it.is_end() ? nullptr : dynamic_cast<Sticky *>(&*it);
  });
  ASSERT_NE(sticky, nullptr);
  EXPECT_EQ(doc.label(), "Add Sticky");
  EXPECT_EQ(sticky->get_position(), 3.0);
  EXPECT_EQ(sticky->get_width(), 150.0);
  EXPECT_EQ(sticky->get_height(), 130.0);
  Sticky *copy = nullptr;
  doc.client.session([&](Root &) {
    sticky->ext_set_size(200.0, 180.0);
    sticky->ext_set_content("todo");
    auto it = doc.track->ext_add_sticky(*sticky);
    copy = dynamic_cast<Sticky *>(&*it);
  });
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->get_position(), 3.0);
  EXPECT_EQ(copy->get_width(), 200.0);
  EXPECT_EQ(copy->get_content(), "todo");
  doc.add_pattern(*doc.track, 0.0, 8.0);
  EXPECT_EQ(doc.track->_temporal_event_coll.size(), 3U) << "the die cut leaves stickies";
}

// The classes of the track's keyboard instances, by position.
std::vector<const PatternClassKbd *> classes_of(const Track &track) {
  std::vector<std::pair<double, const PatternClassKbd *>> found;
  for (const TemporalEvent &event : track._temporal_event_coll) {
    if (const auto *i = dynamic_cast<const PatternInstanceKbd *>(&event)) {
      found.emplace_back(i->get_position(),
                         dynamic_cast<const PatternClassKbd *>(static_cast<const PatternClass *>(i->use_class_ref())));
    }
  }
  std::sort(found.begin(), found.end());
  std::vector<const PatternClassKbd *> classes;
  for (const auto &f : found) {
    classes.push_back(f.second);
  }
  return classes;
}

std::vector<std::tuple<double, double, std::int64_t>> notes_of(const PatternClassKbd &pattern_class) {
  std::vector<std::tuple<double, double, std::int64_t>> notes;
  if (const TemporalEventGroupKbdNote *group = pattern_class.get_group_kbd_note_ptr()) {
    for (const TemporalEvent &event : group->use_temporal_event_coll()) {
      const auto &note = dynamic_cast<const NoteKbd &>(event);
      notes.emplace_back(note.get_position(), note.get_duration(), note.get_index());
    }
  }
  std::sort(notes.begin(), notes.end());
  return notes;
}

TEST(TrackEditMidiImport, TheInsertPointRoundsUpAndEachTrackAndChannelGetsAPattern) {
  EditDoc doc;
  MidiFileInfo info;
  MidiFileInfo::MidiTrack &lead = info._track_arr.emplace_back();
  lead._track_name = "Lead";
  lead._instrument_name = "Saw";
  lead._note_arr.push_back({0.0, 1.0, 0.5F, 0, 60});
  lead._note_arr.push_back({2.0, 1.0, 0.5F, 0, 62});
  lead._note_arr.push_back({1.0, 2.0, 1.0F, 9, 36});
  lead._duration = 4.0;
  MidiFileInfo::MidiTrack &empty = info._track_arr.emplace_back();
  empty._track_name = "Tempo";
  MidiFileInfo::MidiTrack &bass = info._track_arr.emplace_back();
  bass._track_name = "Bass";
  bass._note_arr.push_back({0.0, 3.0, 0.5F, 1, 40});
  MidiFileInfo::MidiTrack &controls = info._track_arr.emplace_back();
  MidiFileInfo::RawMidiEvent cc;
  cc._position = 2.5;
  cc._data = {0xB3, 7, 100, 0};
  controls._evt_arr.push_back(cc);
  double position = 1.1;
  doc.client.input([&](Root &) { doc.track->tx_add_midi_files(position, {info}); });
  EXPECT_EQ(position, 1.25);
  EXPECT_EQ(doc.label(), "Import Midi File");
  std::vector<Track *> tracks;
  for (Track &t : doc.plugin->_track_arr) {
    tracks.push_back(&t);
  }
  ASSERT_EQ(tracks.size(), 4U) << "lead's two channels, bass, controls; the empty track takes none";
  std::vector<std::string> names;
  for (Track *t : tracks) {
    ASSERT_EQ(doc.spans(*t).size(), 1U);
    const PatternClassKbd *pattern_class = classes_of(*t).front();
    ASSERT_NE(pattern_class, nullptr);
    names.push_back(pattern_class->get_name());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Lead - Saw - channel #1", "Lead - Saw - channel #10",
                                             "Bass - channel #2", "channel #4"}));
  EXPECT_EQ(doc.spans(*tracks[0]), (std::vector<std::pair<double, double>>{{1.25, 4.0}}));
  EXPECT_EQ(doc.spans(*tracks[2]), (std::vector<std::pair<double, double>>{{1.25, 3.0}})) << "from the last note";
  EXPECT_EQ(doc.spans(*tracks[3]), (std::vector<std::pair<double, double>>{{1.25, 2.5}})) << "from the last event";
  EXPECT_EQ(notes_of(*classes_of(*tracks[0]).front()),
            (std::vector<std::tuple<double, double, std::int64_t>>{{0.0, 1.0, 60}, {2.0, 1.0, 62}}));
  EXPECT_EQ(notes_of(*classes_of(*tracks[1]).front()),
            (std::vector<std::tuple<double, double, std::int64_t>>{{1.0, 2.0, 36}}));
  const PatternClassKbd &controls_class = *classes_of(*tracks[3]).front();
  ASSERT_TRUE(controls_class.has_midi_events());
  const auto &event = dynamic_cast<const MidiEvent &>(*controls_class.get_midi_event_kbd_coll_ptr()->begin());
  std::uint8_t bytes[4] = {};
  EXPECT_EQ(event.get_raw_data(bytes, 4), 4U);
  EXPECT_EQ(bytes[0], 0xB3);
  EXPECT_EQ(event.get_position(), 2.5);
}

TEST(TrackEditMidiImport, ANegativeInsertPointStartsAtZero) {
  EditDoc doc;
  MidiFileInfo info;
  info._track_arr.emplace_back()._note_arr.push_back({0.0, 1.0, 0.5F, 0, 60});
  for (double asked : {-3.3, std::nan(""), HUGE_VAL}) {
    double position = asked;
    doc.client.input([&](Root &) { doc.track->tx_add_midi_files(position, {info}); });
    EXPECT_EQ(position, 0.0) << asked;
  }
  EXPECT_EQ(doc.spans(*doc.track), (std::vector<std::pair<double, double>>{{0.0, 1.0}}));
}

TEST(TrackEditMidiImport, AnSmfImportsIntoTracksAndExportsBackToTheSameNotes) {
  kiv::test::TempDir dir;
  const Bytes piano = cat({track_name(0, "Piano"), on(0, 0, 60, 100), on(240, 0, 64, 80), off(240, 0, 60),
                           Bytes{0x00, 0x80, 64, 0}, on(480, 0, 67, 127), Bytes{0x81, 0x70, 67, 0}, end_of_track(0)});
  const Bytes drums = cat({on(0, 9, 36, 127), off(120, 9, 36), Bytes{0x00, 0xB9, 7, 90}, on(840, 9, 38, 64),
                           off(120, 9, 38), end_of_track(0)});
  const std::string in_path = dir / "song.mid";
  write_file(in_path, smf(1, 480, {piano, drums}));
  MidiFileInfo imported;
  ASSERT_TRUE(imported.read_info(in_path));
  ASSERT_EQ(imported._track_arr.size(), 2U);

  EditDoc doc;
  double position = 0.0;
  doc.client.input([&](Root &) { doc.track->tx_add_midi_files(position, {imported}); });
  ASSERT_EQ(doc.plugin->_track_arr.size(), 2U);

  MidiFileInfo exported;
  exported.make(*doc.plugin);
  ASSERT_EQ(exported._track_arr.size(), 2U);
  std::list<kiv::tessor::midi::Track> reader_tracks;
  exported.write(reader_tracks);
  const std::string out_path = dir / "back.mid";
  ASSERT_EQ(kiv::tessor::midi::MidiFileWriter::write(out_path.c_str(), reader_tracks), 0);
  MidiFileInfo back;
  ASSERT_TRUE(back.read_info(out_path));
  ASSERT_EQ(back._track_arr.size(), 2U);
  for (std::size_t t = 0; t < 2; ++t) {
    std::vector<std::tuple<double, double, int, int>> want;
    std::vector<std::tuple<double, double, int, int>> got;
    for (const auto &note : imported._track_arr[t]._note_arr) {
      want.emplace_back(note._position, note._duration, note._index, static_cast<int>(note._velocity * 127 + 0.5F));
    }
    for (const auto &note : back._track_arr[t]._note_arr) {
      got.emplace_back(note._position, note._duration, note._index, static_cast<int>(note._velocity * 127 + 0.5F));
    }
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want) << "track " << t;
  }
  ASSERT_EQ(back._track_arr[1]._evt_arr.size(), 1U);
  EXPECT_EQ(back._track_arr[1]._evt_arr[0]._position, 0.25);
  EXPECT_EQ(back._track_arr[1]._evt_arr[0]._data[0], 0xB9) << "a raw event keeps its status byte";
  EXPECT_EQ(back._track_arr[0]._note_arr[0]._channel, 0);
}

} // namespace
