// Events and their groups: order, delta ranges, the cached group duration
// and the binary records.

#include "ModelTestKit.h"

#include "kiv/tessor/model/AutomationCurve.h"
#include "kiv/tessor/model/AutomationPoint.h"
#include "kiv/tessor/model/MidiEvent.h"
#include "kiv/tessor/model/NoteKbd.h"
#include "kiv/tessor/model/PatternClassKbd.h"
#include "kiv/tessor/model/Range.h"
#include "kiv/tessor/model/TemporalEventGroupKbdMidiEvent.h"
#include "kiv/tessor/model/TemporalEventGroupKbdNote.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/PasteBoard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;
using kiv::vorl::Args;

// One keyboard pattern class of one plug-in, with its note group made.
struct EventDoc {
  RecordingSlot slot;
  ModelClient client{slot};
  PatternClassKbd *pattern_class = nullptr;
  TemporalEventGroupKbdNote *notes = nullptr;

  EventDoc() {
    client.session([&](Root &root) {
      Args none;
      Rack &rack = *root._rack_arr.insert(root._rack_arr.end(), none);
      Args args;
      args.push(std::string("P")).push(std::string("X#Synth"));
      Plugin &synth = *rack._plugin_arr.insert(rack._plugin_arr.end(), args);
      pattern_class = &dynamic_cast<PatternClassKbd &>(*synth.ext_add_pattern_class());
      // The class may come with its note group; the notes go to the first.
      for (TemporalEventGroup &group : pattern_class->_temporal_event_group_coll) {
        if (auto *found = dynamic_cast<TemporalEventGroupKbdNote *>(&group)) {
          notes = found;
          break;
        }
      }
      if (notes == nullptr) {
        Args group_args;
        group_args.push(std::string());
        notes = &dynamic_cast<TemporalEventGroupKbdNote &>(
            *pattern_class->_temporal_event_group_coll.insert<TemporalEventGroupKbdNote>(group_args));
      }
    });
  }

  NoteKbd &add_note(double position, double duration) {
    NoteKbd *note = nullptr;
    client.session(
        [&](Root &) { note = &dynamic_cast<NoteKbd &>(*pattern_class->ext_add_note(position, duration, 60, 0.5)); });
    return *note;
  }

  std::vector<const TemporalEvent *> order() const {
    std::vector<const TemporalEvent *> events;
    for (const TemporalEvent &event : notes->use_temporal_event_coll()) {
      events.push_back(&event);
    }
    return events;
  }
};


TEST(TemporalEventOrder, TiesGoByReferenceAndAMoveReorders) {
  EventDoc doc;
  NoteKbd &a = doc.add_note(2.0, 1.0);
  NoteKbd &b = doc.add_note(2.0, 1.0);
  const bool a_first = a.get_ref() < b.get_ref();
  const NoteKbd &lower = a_first ? a : b;
  NoteKbd &upper = a_first ? b : a;
  EXPECT_EQ(doc.order(), (std::vector<const TemporalEvent *>{&lower, &upper}));
  EXPECT_TRUE(lower < upper);
  EXPECT_FALSE(upper < lower);

  doc.client.session([&](Root &) { upper.ext_set_position(1.0); });
  EXPECT_EQ(doc.order(), (std::vector<const TemporalEvent *>{&upper, &lower}));
  EXPECT_EQ(upper.get_position(), 1.0);
}

TEST(TemporalEventOrder, PositionChangeIsSeenWithItsOldValue) {
  EventDoc doc;
  NoteKbd &note = doc.add_note(2.0, 1.0);
  bool changed = false;
  bool duration_changed = true;
  double old_position = 0.0;
  kiv::vorl::test::FunctionObserver observer;
  observer._on_changed = [&](kiv::vorl::Object &) {
    // Told again when the server answers; the edit's own change counts.
    if (note.position_changed()) {
      changed = true;
      duration_changed = note.duration_changed();
      old_position = note.get_old_position();
    }
  };
  doc.client.bind(observer);
  doc.client.session([&](Root &) { note.ext_set_position(3.0); });
  EXPECT_TRUE(changed);
  EXPECT_FALSE(duration_changed);
  EXPECT_EQ(old_position, 2.0);
  EXPECT_EQ(note.get_end(), 4.0);
  EXPECT_FALSE(note.position_changed()) << "the change ends at synchronisation";
  // The observer goes before the client: unbind by binding one that lives on.
  static kiv::vorl::test::FunctionObserver idle;
  doc.client.bind(idle);
}

TEST(TemporalEventRanges, AnEventAtZeroCannotMoveEarlier) {
  EventDoc doc;
  NoteKbd &note = doc.add_note(0.0, 1.0);
  Range<double> range = Range<double>::unbounded();
  note.intersect_position_delta_range(range);
  EXPECT_EQ(range._min, 0.0);
  EXPECT_EQ(range._max, 1.9999999580429536e34) << "the note's 2e34 leaves the unbounded value";

  Range<double> narrow(-10.0, 5e34);
  note.intersect_position_delta_range(narrow);
  EXPECT_EQ(narrow._min, 0.0);
  EXPECT_EQ(narrow._max, 2e34) << "a note caps at the exact double";

  MidiEvent *event = nullptr;
  doc.client.session([&](Root &) {
    const std::uint8_t data[3] = {0x90, 60, 100};
    event = &dynamic_cast<MidiEvent &>(*doc.pattern_class->ext_add_midi_event(MidiEvent::RawData(1.5, data, 3)));
  });
  Range<double> wide(-10.0, 5e34);
  event->intersect_position_delta_range(wide);
  EXPECT_EQ(wide._min, -1.5);
  EXPECT_EQ(wide._max, 1.9999999580429536e34) << "other events cap at the single-precision value";
}

TEST(TemporalEventRanges, TheShortestNoteCannotShrink) {
  EventDoc doc;
  NoteKbd &note = doc.add_note(3.0, 1.0 / 64.0);
  Range<double> duration = Range<double>::unbounded();
  note.intersect_duration_delta_range(duration);
  EXPECT_EQ(duration._min, 0.0);
  EXPECT_EQ(duration._max, 1.9999999580429536e34);
  Range<double> left = Range<double>::unbounded();
  note.intersect_left_duration_delta_range(left);
  EXPECT_EQ(left._min, -3.0);
  EXPECT_EQ(left._max, 0.0);

  NoteKbd &longer = doc.add_note(1.0, 2.0);
  Range<double> both = Range<double>::unbounded();
  longer.intersect_duration_delta_range(both);
  longer.intersect_left_duration_delta_range(both);
  EXPECT_EQ(both._min, -1.0);
  EXPECT_EQ(both._max, 2.0 - 1.0 / 64.0);
}

TEST(TemporalEventGroupDuration, FollowsTheLatestEndAfterEachChange) {
  EventDoc doc;
  EXPECT_EQ(doc.notes->get_duration(), 0.0);
  NoteKbd &note = doc.add_note(6.0, 2.5);
  EXPECT_EQ(doc.notes->get_duration(), 8.5);
  NoteKbd &early = doc.add_note(1.0, 1.0);
  EXPECT_EQ(doc.notes->get_duration(), 8.5) << "an earlier note leaves it";
  doc.client.session([&](Root &) { doc.notes->ext_erase(doc.notes->find(note)); });
  EXPECT_EQ(doc.notes->get_duration(), 2.0);
  doc.client.session([&](Root &) { early.ext_set_duration(4.0); });
  EXPECT_EQ(doc.notes->get_duration(), 5.0);
}

TEST(TemporalEventGroupDuration, MidiEventsAndPointsCountByPosition) {
  EventDoc doc;
  AutomationCurve *curve = nullptr;
  doc.client.session([&](Root &) {
    const std::uint8_t data[3] = {0x90, 60, 100};
    doc.pattern_class->ext_add_midi_event(MidiEvent::RawData(7.0, data, 3));
    curve = &doc.pattern_class->ext_use_automation_curve(PluginScope_MAIN, 1);
    curve->ext_add_point(AutomationPoint::RawData(6.0, 0.5, kiv::lurn::ParamPoint::Type_CURVE));
    curve->ext_add_point(AutomationPoint::RawData(2.0, 0.5, kiv::lurn::ParamPoint::Type_CURVE));
  });
  const TemporalEventGroupKbdMidiEvent *midi = nullptr;
  for (const TemporalEventGroup &group : doc.pattern_class->_temporal_event_group_coll) {
    if (const auto *found = dynamic_cast<const TemporalEventGroupKbdMidiEvent *>(&group)) {
      midi = found;
    }
  }
  ASSERT_NE(midi, nullptr);
  EXPECT_EQ(midi->get_duration(), 7.0);
  EXPECT_EQ(curve->get_duration(), 6.0);
}

TEST(TemporalEventGroupEdit, AnAddedEventCopiesClassAndValuesAndLeavesThePasteBoard) {
  EventDoc doc;
  kiv::vorl::PasteBoard::use_instance().clear();
  NoteKbd &note = doc.add_note(2.0, 0.5);
  NoteKbd *copy = nullptr;
  doc.client.session([&](Root &) { copy = &dynamic_cast<NoteKbd &>(*doc.notes->ext_add_event(note)); });
  EXPECT_NE(copy, &note);
  EXPECT_EQ(copy->get_position(), 2.0);
  EXPECT_EQ(copy->get_duration(), 0.5);
  EXPECT_EQ(static_cast<std::int64_t>(copy->_index), static_cast<std::int64_t>(note._index));
  EXPECT_EQ(doc.order().size(), 2U);
  EXPECT_TRUE(kiv::vorl::PasteBoard::use_instance().empty());
  EXPECT_NE(doc.notes->find(*copy), doc.notes->use_temporal_event_coll().end());
}

TEST(TemporalEventSelection, WithoutTheLocalClientDataNothingIsSelected) {
  EventDoc doc;
  NoteKbd &note = doc.add_note(1.0, 1.0);
  EXPECT_FALSE(note.is_in_selection());
  ClientData *self = nullptr;
  doc.client.session([&](Root &root) { self = &*root.ext_add_client_data(); });
  EXPECT_FALSE(note.is_in_selection());
  doc.client.session([&](Root &) { self->use_selection_sequence().ext_replace(note); });
  EXPECT_TRUE(note.is_in_selection());
}

TEST(TemporalEventRawData, NoteRecordIsPositionThenDurationBigEndian) {
  EventDoc doc;
  NoteKbd &note = doc.add_note(1.0, 2.0);
  const Note::RawData raw(static_cast<const Note &>(note));
  std::vector<std::uint8_t> bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  raw.write(out);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x3F, 0xF0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0}));
  Note::RawData back;
  kiv::util::BinaryStreamInput in(bytes);
  EXPECT_EQ(back.read(in), 0);
  EXPECT_EQ(back._position, 1.0);
  EXPECT_EQ(back._duration, 2.0);
}

TEST(TemporalEventRawData, AShortStreamKeepsTheLaterFieldsAndReturnsZero) {
  std::vector<std::uint8_t> bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  TemporalEvent::RawData(4.25).write(out);
  ASSERT_EQ(bytes.size(), 8U);
  Note::RawData raw;
  raw._position = 9.0;
  raw._duration = 7.0;
  kiv::util::BinaryStreamInput in(bytes);
  EXPECT_EQ(raw.read(in), 0);
  EXPECT_EQ(raw._position, 4.25);
  EXPECT_EQ(raw._duration, 7.0);

  Note::RawData empty_read;
  empty_read._position = 3.0;
  kiv::util::BinaryStreamInput none(bytes.data(), 0);
  EXPECT_EQ(empty_read.read(none), 0);
  EXPECT_EQ(empty_read._position, 3.0);
  EXPECT_EQ(empty_read._duration, 0.0);
}

} // namespace
