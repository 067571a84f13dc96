// Keyboard pattern content: notes and MIDI events, their records, ranges,
// names and undoable additions.

#include "ModelTestKit.h"

#include "kiv/tessor/model/MidiEvent.h"
#include "kiv/tessor/model/NoteKbd.h"
#include "kiv/tessor/model/PatternClassKbd.h"
#include "kiv/tessor/model/Range.h"
#include "kiv/tessor/model/TemporalEventGroupKbdMidiEvent.h"
#include "kiv/tessor/model/TemporalEventGroupKbdNote.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/object/Args.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;
using kiv::vorl::Args;

struct KbdDoc {
  RecordingSlot slot;
  ModelClient client{slot};
  ClientData *self = nullptr;
  PatternClassKbd *pattern_class = nullptr;

  KbdDoc() {
    client.session([&](Root &root) {
      self = &*root.ext_add_client_data();
      Args none;
      Rack &rack = *root._rack_arr.insert(root._rack_arr.end(), none);
      Args args;
      args.push(std::string("P")).push(std::string("X#Synth"));
      Plugin &synth = *rack._plugin_arr.insert(rack._plugin_arr.end(), args);
      pattern_class = &dynamic_cast<PatternClassKbd &>(*synth.ext_add_pattern_class());
    });
  }

  std::string label() {
    std::string text;
    client.use_root().get_undo_annotation(text);
    return text;
  }
};

TEST(MidiContentRecords, ANoteRecordIsTwentyEightBytesAndKeepsIndex200) {
  NoteKbd::RawData raw;
  raw._position = 1.0;
  raw._duration = 0.5;
  raw._index = 200;
  raw._velocity = 0.75;
  std::vector<std::uint8_t> bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  raw.write(out);
  EXPECT_EQ(bytes.size(), 28U);
  NoteKbd::RawData back;
  kiv::util::BinaryStreamInput in(bytes);
  EXPECT_EQ(back.read(in), 0);
  EXPECT_EQ(back._index, 200);
  EXPECT_EQ(back._velocity, 0.75);
  EXPECT_EQ(back._duration, 0.5);
}

TEST(MidiContentRecords, AMidiEventRecordIsAlwaysTwelveBytes) {
  const std::uint8_t three[3] = {0xB0, 7, 100};
  for (const MidiEvent::RawData &raw : {MidiEvent::RawData(), MidiEvent::RawData(2.0, three, 3)}) {
    std::vector<std::uint8_t> bytes;
    kiv::util::BinaryStreamOutput out(bytes);
    raw.write(out);
    ASSERT_EQ(bytes.size(), 12U);
    MidiEvent::RawData back;
    kiv::util::BinaryStreamInput in(bytes);
    EXPECT_EQ(back.read(in), 0);
    EXPECT_EQ(back._position, raw._position);
    EXPECT_EQ(back._data, raw._data);
  }
  MidiEvent::RawData kept(1.0, three, 3);
  const std::uint8_t short_bytes[10] = {0x40, 0, 0, 0, 0, 0, 0, 0, 1, 2};
  kiv::util::BinaryStreamInput in(short_bytes, sizeof short_bytes);
  EXPECT_EQ(kept.read(in), 0);
  EXPECT_EQ(kept._position, 2.0);
  EXPECT_EQ(kept._data[0], 0xB0) << "too few data bytes keep the old ones";
}

TEST(MidiContentRecords, AClassRecordRoundTripsAndAppliesToAnotherClass) {
  KbdDoc doc;
  doc.client.session([&](Root &) {
    doc.pattern_class->ext_set_name("Bass");
    doc.pattern_class->ext_add_note(1.0, 1.0, 40, 0.5);
    doc.pattern_class->ext_add_note(0.0, 2.0, 45, 0.25);
    const std::uint8_t cc[3] = {0xB0, 1, 64};
    doc.pattern_class->ext_add_midi_event(MidiEvent::RawData(3.0, cc, 3));
  });
  const PatternClassKbd::RawData raw(*doc.pattern_class);
  std::vector<std::uint8_t> bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  raw.write(out);
  EXPECT_EQ(bytes.size(), 4 + 4U + 4 + 4 + 2 * 28 + 4 + 12);
  PatternClassKbd::RawData back;
  kiv::util::BinaryStreamInput in(bytes);
  EXPECT_EQ(back.read(in), 0);
  EXPECT_EQ(back._name, "Bass");
  ASSERT_EQ(back._note_kbd_list.size(), 2U);
  EXPECT_EQ(back._note_kbd_list.front()._index, 45) << "in collection order";
  ASSERT_EQ(back._midi_event_list.size(), 1U);

  PatternClassKbd *copy = nullptr;
  doc.client.session([&](Root &) {
    auto *plugin = doc.pattern_class->get_ancestor_ptr<Plugin>();
    copy = &dynamic_cast<PatternClassKbd &>(*plugin->ext_add_pattern_class());
    copy->ext_set(back);
  });
  EXPECT_EQ(copy->get_name(), "Bass");
  EXPECT_EQ(copy->use_group_kbd_note().use_temporal_event_coll().size(), 2U);
  EXPECT_TRUE(copy->has_midi_events());
  EXPECT_EQ(copy->get_duration(), 3.0);
}

TEST(MidiContentRecords, AHugeNoteCountReadsOnlyWholeRecords) {
  PatternClassKbd::RawData raw;
  raw._note_kbd_list.emplace_back();
  std::vector<std::uint8_t> bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  raw.write(out);
  bytes[8] = 0xFF; // the note count behind the empty name and no curves
  PatternClassKbd::RawData back;
  kiv::util::BinaryStreamInput in(bytes);
  EXPECT_EQ(back.read(in), 0);
  EXPECT_EQ(back._note_kbd_list.size(), 1U);
}

TEST(MidiContentGroups, AnEmptyMidiEventGroupHasNoEvents) {
  KbdDoc doc;
  EXPECT_EQ(doc.pattern_class->get_group_kbd_midi_event_ptr(), nullptr);
  EXPECT_FALSE(doc.pattern_class->has_midi_events());
  doc.client.session([&](Root &) { doc.pattern_class->ext_use_group_kbd_midi_event(); });
  ASSERT_NE(doc.pattern_class->get_group_kbd_midi_event_ptr(), nullptr);
  EXPECT_EQ(doc.pattern_class->get_group_kbd_midi_event_ptr()->get_dsp_identifier(), "X#Synth");
  EXPECT_FALSE(doc.pattern_class->has_midi_events());
  EXPECT_EQ(doc.pattern_class->use_group_kbd_note().get_dsp_identifier(), "X#Synth");
}

TEST(MidiContentNames, OctavesStartAtMinusTwo) {
  struct Case {
    std::int64_t index;
    const char *name;
  };
  for (const Case c : {Case{60, "C3"}, Case{61, "C#3"}, Case{0, "C-2"}, Case{11, "B-2"}, Case{127, "G8"}}) {
    EXPECT_EQ(NoteKbd::to_name(c.index), c.name) << c.index;
  }
}

TEST(MidiContentRanges, IndexAndVelocityStayInTheirBounds) {
  KbdDoc doc;
  NoteKbd *top = nullptr;
  NoteKbd *bottom = nullptr;
  doc.client.session([&](Root &) {
    top = &dynamic_cast<NoteKbd &>(*doc.pattern_class->ext_add_note(0.0, 1.0, 127, 0.25));
    bottom = &dynamic_cast<NoteKbd &>(*doc.pattern_class->ext_add_note(0.0, 1.0, 0, 1.0));
  });
  Range<std::int64_t> index = Range<std::int64_t>::unbounded();
  top->intersect_note_index_delta_range(index);
  EXPECT_EQ(index._max, 0);
  EXPECT_EQ(index._min, -127);
  Range<std::int64_t> low = Range<std::int64_t>::unbounded();
  bottom->intersect_note_index_delta_range(low);
  EXPECT_EQ(low._min, 0);
  Range<double> velocity = Range<double>::unbounded();
  top->intersect_velocity_delta_range(velocity);
  EXPECT_EQ(velocity._min, -0.25);
  EXPECT_EQ(velocity._max, 0.75);
}

TEST(MidiContentEdits, AddNoteSelectsItButTheGroupsAddLeavesTheSelection) {
  KbdDoc doc;
  TemporalEvent *added = nullptr;
  doc.client.input([&](Root &) { added = &*doc.pattern_class->tx_add_note(2.0, 1.0, 64, 0.5); });
  EXPECT_EQ(doc.label(), "Add Note");
  EXPECT_TRUE(added->is_in_selection());
  NoteKbd::RawData raw;
  raw._index = 65;
  TemporalEvent *second = nullptr;
  doc.client.input(
      [&](Root &) { second = &*doc.pattern_class->use_group_kbd_note().tx_add_note(raw); });
  EXPECT_EQ(doc.label(), "Add Note");
  EXPECT_FALSE(second->is_in_selection());
  EXPECT_TRUE(added->is_in_selection());
  EXPECT_EQ(dynamic_cast<NoteKbd &>(*second).get_index(), 65);
}

TEST(MidiContentEdits, MidiEventsAreAddedAndChangedAsSteps) {
  KbdDoc doc;
  TemporalEventGroupKbdMidiEvent *group = nullptr;
  doc.client.session([&](Root &) { group = &doc.pattern_class->ext_use_group_kbd_midi_event(); });
  const std::uint8_t on[3] = {0x90, 60, 100};
  TemporalEvent *added = nullptr;
  doc.client.input([&](Root &) { added = &*group->tx_add_midi_event(MidiEvent::RawData(1.0, on, 3)); });
  EXPECT_EQ(doc.label(), "Add Midi Event");
  auto &event = dynamic_cast<MidiEvent &>(*added);
  const std::uint8_t off[4] = {0x80, 60, 0, 0};
  doc.client.input([&](Root &) { event.tx_set_raw_data(off, 4); });
  EXPECT_EQ(doc.label(), "Change Midi Event Data");
  std::uint8_t buffer[8] = {};
  EXPECT_EQ(event.get_raw_data(buffer, sizeof buffer), 4U);
  EXPECT_EQ(buffer[0], 0x80);
  std::uint8_t two[2] = {};
  EXPECT_EQ(event.get_raw_data(two, sizeof two), 2U);
  doc.client.session([&](Root &) {
    EXPECT_EQ(group->tx_add_midi_event(MidiEvent::RawData()), group->use_temporal_event_coll().end());
  });
  EXPECT_EQ(group->use_temporal_event_coll().size(), 1U);
}

} // namespace
