// Audio patterns and their tape note: the single note and its samples,
// stretching, the drag ranges of a region, and the records in binary.

#include "ContentRig.h"

#include "kiv/odbg/Debugger.h"
#include "kiv/tessor/model/TemporalEventGroupTapeNote.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ContentRig;

// The level of the first captured line holding text; 0 when none does.
int logged_level(const kiv::test::LogCapture &cap, const std::string &text) {
  for (const auto &line : cap.lines()) {
    if (line.text.find(text) != std::string::npos) {
      return line.level;
    }
  }
  return 0;
}

template <class T> std::vector<std::uint8_t> written(const T &record) {
  std::vector<std::uint8_t> bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  record.write(out);
  return bytes;
}

TEST(TapeContent, ANewAudioClassHasOneLaneAndNoTapeNoteUntilItsSamplesAreSet) {
  ContentRig rig;
  PatternClassTape *fresh = nullptr;
  rig.client.session([&](Root &) { fresh = &dynamic_cast<PatternClassTape &>(*rig.tape->ext_add_pattern_class()); });
  EXPECT_EQ(fresh->get_track_count(), 1);
  EXPECT_TRUE(fresh->use_note_tape_coll().empty());
  kiv::test::LogCapture cap;
  EXPECT_THROW(fresh->get_note_tape(), std::bad_cast);
  EXPECT_EQ(logged_level(cap, "PatternClassTape::get_sample () : bad cast"), kiv::odbg::Debugger::Level_ERROR);

  rig.client.session([&](Root &) { fresh->ext_set_samples(*rig.sample, *rig.original); });
  EXPECT_EQ(&fresh->get_stretched_sample(), rig.sample);
  EXPECT_EQ(&fresh->get_original_sample(), rig.original);
  EXPECT_EQ(&fresh->get_sample(), rig.sample);
}

TEST(TapeContent, AnErasedTapeGroupIsNeverHandedOut) {
  ContentRig rig;
  EXPECT_EQ(rig.tape_class->use_note_tape_coll().size(), 1U);
  rig.client.session([&](Root &) { rig.tape_class->ext_erase(rig.tape_class->_temporal_event_group_coll.begin()); });
  kiv::test::LogCapture cap;
  EXPECT_THROW(rig.tape_class->use_note_tape_coll(), std::bad_cast);
  EXPECT_THROW(rig.tape_class->get_note_tape(), std::bad_cast);
  EXPECT_EQ(logged_level(cap, "PatternClassTape::get_sample () : bad cast"), kiv::odbg::Debugger::Level_ERROR);
}

TEST(TapeContent, TwoTapeNotesMakeTheClassLogAndRaise) {
  ContentRig rig;
  EXPECT_EQ(&rig.tape_class->get_note_tape(), rig.note);
  rig.client.session([&](Root &) { rig.tape_class->ext_set_samples(*rig.original, *rig.original); });
  kiv::test::LogCapture cap;
  EXPECT_THROW(rig.tape_class->get_note_tape(), std::bad_cast);
  EXPECT_THROW(rig.tape_class->get_sample(), std::bad_cast);
  EXPECT_THROW(static_cast<const PatternClassTape *>(rig.tape_class)->get_original_sample(), std::bad_cast);
  EXPECT_EQ(logged_level(cap, "PatternClassTape::get_sample () : bad cast"), kiv::odbg::Debugger::Level_ERROR);
}

TEST(TapeContent, ADanglingSampleLogsTheGettersOwnText) {
  ContentRig rig;
  rig.client.session([&](Root &root) {
    root._sample_coll.erase(root._sample_coll.find(*rig.sample));
    root._sample_coll.erase(root._sample_coll.find(*rig.original));
  });
  const struct {
    const char *text;
    Sample &(NoteTape::*getter)() const;
  } cases[] = {
      {"NoteTape::get_sample () : bad cast", &NoteTape::get_sample},
      {"NoteTape::get_stretched_sample () : bad cast", &NoteTape::get_stretched_sample},
      {"NoteTape::get_original_sample () : bad cast", &NoteTape::get_original_sample},
  };
  for (const auto &c : cases) {
    kiv::test::LogCapture cap;
    EXPECT_THROW((rig.note->*c.getter)(), std::bad_cast) << c.text;
    EXPECT_EQ(logged_level(cap, c.text), kiv::odbg::Debugger::Level_ERROR) << c.text;
  }
  kiv::test::LogCapture cap;
  EXPECT_THROW(NoteTape::RawData{*rig.note}, std::bad_cast);
  EXPECT_THROW(PatternClassTape::RawData{*rig.tape_class}, std::bad_cast);
}

TEST(TapeContent, DisablingStretchPlaysTheOriginalAndTellsTheSampleChanged) {
  ContentRig rig;
  EXPECT_TRUE(rig.note->is_stretch_enabled());
  EXPECT_EQ(&rig.note->get_sample(), rig.sample);
  std::vector<bool> seen;
  kiv::vorl::test::FunctionObserver observer;
  observer._on_changed = [&](kiv::vorl::Object &) {
    // Only the changes that touched the note.
    if (!rig.note->is_invalid()) {
      return;
    }
    seen.push_back(rig.note->sample_changed());
    seen.push_back(rig.note->enable_stretch_changed());
  };
  rig.client.bind(observer);
  rig.client.session([&](Root &) { rig.note->ext_enable_stretch(false); });
  rig.client.session([&](Root &) { rig.note->ext_set_sample_pos(1.5); });
  rig.client.session([&](Root &root) { rig.note->ext_set_stretched_sample(ContentRig::add_sample(root, 10)); });
  static kiv::vorl::test::FunctionObserver idle;
  rig.client.bind(idle);
  EXPECT_EQ(seen, (std::vector<bool>{true, true, false, false, true, false}));
  EXPECT_FALSE(rig.note->is_stretch_enabled());
  EXPECT_EQ(&rig.note->get_sample(), rig.original);
  EXPECT_EQ(rig.note->get_sample_pos(), 1.5);
  EXPECT_NE(&rig.note->get_stretched_sample(), rig.sample);
}

TEST(TapeContent, ARegionsLaneAndSamplePositionStayInside) {
  ContentRig rig;
  rig.client.session([&](Root &) {
    rig.tape_class->_track_count = 3;
    rig.note->ext_set_track_index(1);
  });
  Range<std::int64_t> lanes = Range<std::int64_t>::unbounded();
  rig.note->intersect_track_index_delta_range(lanes);
  EXPECT_EQ(lanes._min, -1);
  EXPECT_EQ(lanes._max, 2);

  Range<double> pos = Range<double>::unbounded();
  rig.note->intersect_sample_pos_delta_range(pos);
  EXPECT_EQ(pos._min, 0.0);
  EXPECT_EQ(pos._max, 1.9999999580429536e34);
  rig.client.session([&](Root &) { rig.note->ext_set_sample_pos(2.5); });
  pos = Range<double>(-1.0, 1.0);
  rig.note->intersect_sample_pos_delta_range(pos);
  EXPECT_EQ(pos._min, -1.0) << "never widened";
  EXPECT_EQ(pos._max, 1.0);
  pos = Range<double>::unbounded();
  rig.note->intersect_sample_pos_delta_range(pos);
  EXPECT_EQ(pos._min, -2.5);
}

TEST(TapeContent, ATapeNoteRecordIs49BytesAndApplyingItLeavesTheSamples) {
  ContentRig rig;
  rig.client.session([&](Root &) {
    rig.note->_position = 1.0;
    rig.note->_duration = 2.0;
    rig.note->ext_set_sample_pos(0.75);
    rig.note->ext_set_track_index(4);
  });
  const NoteTape::RawData raw(*rig.note);
  EXPECT_EQ(raw._sample_ref, rig.sample->get_ref());
  EXPECT_EQ(raw._origin_sample_ref, rig.original->get_ref());
  const std::vector<std::uint8_t> bytes = written(raw);
  ASSERT_EQ(bytes.size(), 49U);
  EXPECT_EQ(bytes[48], 1);

  NoteTape::RawData back;
  kiv::util::BinaryStreamInput in(bytes);
  EXPECT_EQ(back.read(in), 0);
  EXPECT_EQ(back._position, 1.0);
  EXPECT_EQ(back._duration, 2.0);
  EXPECT_EQ(back._sample_ref, rig.sample->get_ref());
  EXPECT_EQ(back._sample_pos, 0.75);
  EXPECT_EQ(back._track_index, 4);
  EXPECT_EQ(back._origin_sample_ref, rig.original->get_ref());
  EXPECT_TRUE(back._stretch_flag);

  NoteTape::RawData other;
  other._position = 3.0;
  other._duration = 5.0;
  other._sample_pos = 0.5;
  other._track_index = 2;
  other._sample_ref = rig.original->get_ref();
  other._origin_sample_ref = rig.sample->get_ref();
  other._stretch_flag = false;
  rig.client.session([&](Root &) { rig.note->ext_set(other); });
  EXPECT_EQ(rig.note->get_position(), 3.0);
  EXPECT_EQ(rig.note->get_duration(), 5.0);
  EXPECT_EQ(rig.note->get_sample_pos(), 0.5);
  EXPECT_EQ(rig.note->get_track_index(), 2);
  EXPECT_FALSE(rig.note->is_stretch_enabled());
  EXPECT_EQ(&rig.note->get_stretched_sample(), rig.sample);
  EXPECT_EQ(&rig.note->get_original_sample(), rig.original);
}

TEST(TapeContent, ShortTapeNoteRecordsKeepTheirEarlierFields) {
  NoteTape::RawData full;
  full._position = 1.0;
  full._duration = 2.0;
  full._sample_ref = 77;
  full._sample_pos = 3.0;
  full._track_index = 5;
  full._origin_sample_ref = 78;
  full._stretch_flag = true;
  std::vector<std::uint8_t> bytes = written(full);
  bytes.resize(8 + 8 + 8 + 4);
  NoteTape::RawData part;
  part._sample_pos = -1.0;
  part._stretch_flag = false;
  kiv::util::BinaryStreamInput in(bytes);
  EXPECT_EQ(part.read(in), 0);
  EXPECT_EQ(part._sample_ref, 77);
  EXPECT_EQ(part._sample_pos, -1.0);
  EXPECT_FALSE(part._stretch_flag);
  // Any non-zero byte is true.
  bytes = written(full);
  bytes[48] = 0x40;
  kiv::util::BinaryStreamInput again(bytes);
  NoteTape::RawData flag;
  flag.read(again);
  EXPECT_TRUE(flag._stretch_flag);
}

TEST(TapeContent, AClassRecordRecreatesItsTapeNoteInAnotherClass) {
  ContentRig rig;
  rig.client.session([&](Root &) {
    rig.tape_class->ext_set_name("Take");
    rig.note->ext_set_sample_pos(0.25);
  });
  const PatternClassTape::RawData raw(*rig.tape_class);
  ASSERT_EQ(raw._note_tape_list.size(), 1U);
  const std::vector<std::uint8_t> bytes = written(raw);
  PatternClassTape::RawData back;
  kiv::util::BinaryStreamInput in(bytes);
  EXPECT_EQ(back.read(in), 0);
  ASSERT_EQ(back._note_tape_list.size(), 1U);
  EXPECT_EQ(back._note_tape_list.front()._sample_pos, 0.25);

  PatternClassTape *copy = nullptr;
  rig.client.session([&](Root &) {
    copy = &dynamic_cast<PatternClassTape &>(*rig.tape->ext_add_pattern_class());
    copy->ext_set(back);
  });
  EXPECT_EQ(copy->_name.to_string(), "Take");
  EXPECT_EQ(&copy->get_stretched_sample(), rig.sample);
  EXPECT_EQ(&copy->get_original_sample(), rig.original);
  EXPECT_EQ(copy->get_note_tape().get_sample_pos(), 0.25);
}

TEST(TapeContent, AClassRecordWithADanglingSampleChangesNothing) {
  ContentRig rig;
  PatternClassTape::RawData raw(*rig.tape_class);
  raw._name = "Other";
  raw._note_tape_list.front()._origin_sample_ref = 99999999;
  PatternClassTape *copy = nullptr;
  rig.client.session([&](Root &) { copy = &dynamic_cast<PatternClassTape &>(*rig.tape->ext_add_pattern_class()); });
  kiv::test::LogCapture cap;
  rig.client.session([&](Root &) { EXPECT_THROW(copy->ext_set(raw), std::bad_cast); });
  EXPECT_EQ(logged_level(cap, "Sample::use () : bad cast"), kiv::odbg::Debugger::Level_PANIC);
  EXPECT_NE(copy->_name.to_string(), "Other");
  EXPECT_TRUE(copy->use_note_tape_coll().empty());
}

TEST(TapeContent, ACountBeyondTheBytesAllocatesNothing) {
  std::vector<std::uint8_t> bytes = written(PatternClassTape::RawData());
  // The last four bytes are the tape-note count.
  bytes[bytes.size() - 4] = 0x7F;
  bytes[bytes.size() - 1] = 0xFF;
  PatternClassTape::RawData back;
  kiv::util::BinaryStreamInput in(bytes);
  EXPECT_EQ(back.read(in), 0);
  EXPECT_TRUE(back._note_tape_list.empty());
}

TEST(TapeContent, ATapeGroupLastsUntilItsLatestRegionEnds) {
  ContentRig rig;
  rig.client.session([&](Root &) {
    rig.note->_position = 2.0;
    rig.note->_duration = 6.5;
  });
  const auto &group = dynamic_cast<const TemporalEventGroupTapeNote &>(rig.tape_class->_temporal_event_group_coll.front());
  EXPECT_EQ(group.get_duration(), 8.5);
}

} // namespace
