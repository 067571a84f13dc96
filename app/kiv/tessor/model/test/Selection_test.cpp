// A user's selection: co-selection groups counted per kind, selecting,
// toggling and replacing, its readers and the plug-ins' current events.

#include "ModelTestKit.h"
#include "ContentRig.h"

#include "kiv/tessor/model/AutomationCurve.h"
#include "kiv/tessor/model/AutomationPoint.h"
#include "kiv/tessor/model/ClientData.h"
#include "kiv/tessor/model/MidiEvent.h"
#include "kiv/tessor/model/NoteKbd.h"
#include "kiv/tessor/model/NoteTape.h"
#include "kiv/tessor/model/PatternClassKbd.h"
#include "kiv/tessor/model/PatternClassTape.h"
#include "kiv/tessor/model/PatternInstanceKbd.h"
#include "kiv/tessor/model/Plugin.h"
#include "kiv/tessor/model/PluginScope.h"
#include "kiv/tessor/model/Rack.h"
#include "kiv/tessor/model/RackAudioOutput.h"
#include "kiv/tessor/model/Selection.h"
#include "kiv/tessor/model/Tape.h"
#include "kiv/tessor/model/Track.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/vorl/object/Args.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ContentRig;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;
using kiv::vorl::Args;
using Objects = std::vector<const kiv::vorl::Object *>;

// A project with its output rack, a synth with two tracks, three notes, a
// MIDI event and an automation point in one class, two instances, and a
// tape with two audio patterns.
struct SelDoc {
  RecordingSlot slot;
  ModelClient client{slot};
  ClientData *self = nullptr;
  RackAudioOutput *output = nullptr;
  Rack *rack = nullptr;
  Plugin *synth = nullptr;
  std::vector<Track *> tracks;
  PatternClassKbd *pattern_class = nullptr;
  std::vector<NoteKbd *> notes;
  MidiEvent *midi_event = nullptr;
  AutomationPoint *point = nullptr;
  std::vector<PatternInstance *> instances;
  Tape *tape = nullptr;
  std::vector<NoteTape *> tape_notes;

  SelDoc() {
    client.session([&](Root &root) {
      root.ext_init();
      self = &*root.ext_add_client_data();
      output = dynamic_cast<RackAudioOutput *>(&root._rack_arr.front());
      Args none;
      rack = &*root._rack_arr.insert(root._rack_arr.end(), none);
      Args args;
      args.push(std::string("Synth")).push(std::string("X#Synth"));
      synth = &*rack->_plugin_arr.insert(rack->_plugin_arr.end(), args);
      for (int i = 0; i < 2; ++i) {
        tracks.push_back(&*synth->ext_insert_track(3.0, false));
      }
      pattern_class = &dynamic_cast<PatternClassKbd &>(*synth->ext_add_pattern_class());
      for (int i = 0; i < 3; ++i) {
        notes.push_back(&dynamic_cast<NoteKbd &>(*pattern_class->ext_add_note(1.0 + i, 1.0, 60 + i, 0.5)));
      }
      const std::uint8_t cc[3] = {0xB0, 1, 2};
      midi_event = &dynamic_cast<MidiEvent &>(*pattern_class->ext_add_midi_event(MidiEvent::RawData(0.5, cc, 3)));
      AutomationCurve &curve = pattern_class->ext_use_automation_curve(PluginScope_MAIN, 0);
      point = &dynamic_cast<AutomationPoint &>(*curve.ext_add_point(0.25, 0.5, kiv::lurn::ParamPoint::Type_CURVE));
      for (int i = 0; i < 2; ++i) {
        instances.push_back(&dynamic_cast<PatternInstance &>(
            *tracks[0]->ext_add_pattern_instance(*pattern_class, 4.0 * i + 2.0, 4.0, 0.0, 0.0)));
      }
      Args tape_args;
      tape_args.push(std::string("Tape")).push(std::string(Rack::TAPE_DSP_ID));
      tape = &dynamic_cast<Tape &>(*rack->_plugin_arr.insert<Tape>(rack->_plugin_arr.end(), tape_args));
      Sample &sample = ContentRig::add_sample(root, 44100);
      for (int i = 0; i < 2; ++i) {
        auto &tape_class = dynamic_cast<PatternClassTape &>(*tape->ext_add_pattern_class());
        tape_notes.push_back(&tape_class.ext_set_samples(sample, sample));
      }
    });
  }

  Selection &selection() { return self->use_selection_sequence(); }
  Objects selected() {
    const auto objects = selection().get_objects();
    return Objects(objects.begin(), objects.end());
  }
  std::set<const kiv::vorl::Object *> selected_set() {
    const auto objects = selection().get_objects();
    return std::set<const kiv::vorl::Object *>(objects.begin(), objects.end());
  }
  void select(const kiv::vorl::Object &object, bool toggle_flag) {
    client.input([&](Root &) { selection().tx_select(object, toggle_flag); });
  }
  void ext_select(const Objects &objects, bool toggle_flag) {
    client.session([&](Root &) { selection().ext_select(objects, toggle_flag); });
  }
  std::string label() {
    std::string text;
    client.use_root().get_undo_annotation(text);
    return text;
  }
};

TEST(SelectionAccepts, AnEmptySelectionAcceptsAnythingAndRacksRefuseTheOutputRack) {
  SelDoc doc;
  Selection &selection = doc.self->use_selection_plugin_rack();
  ASSERT_NE(doc.output, nullptr);
  EXPECT_TRUE(selection.accepts(*doc.output));
  EXPECT_TRUE(selection.accepts<Rack>());
  EXPECT_TRUE(selection.accepts<Note>());
  doc.client.input([&](Root &) { selection.tx_select(*doc.rack, false); });
  EXPECT_TRUE(selection.contains<Rack>());
  EXPECT_TRUE(selection.accepts(*doc.rack));
  EXPECT_TRUE(selection.accepts<Rack>());
  EXPECT_FALSE(selection.accepts(*doc.output));
  EXPECT_FALSE(selection.accepts<Plugin>());
  EXPECT_FALSE(selection.accepts(*doc.synth));
  EXPECT_FALSE(selection.contains<Plugin>());
}

TEST(SelectionAccepts, EachGroupAcceptsItsOwnKindsByTheCounters) {
  SelDoc doc;
  doc.select(*doc.instances[0], false);
  Selection &selection = doc.selection();
  EXPECT_TRUE(selection.contains<PatternInstance>());
  EXPECT_TRUE(selection.accepts<Sticky>());
  EXPECT_TRUE(selection.accepts<Tempo>());
  EXPECT_TRUE(selection.accepts<Signature>());
  EXPECT_FALSE(selection.accepts<Note>());
  EXPECT_FALSE(selection.accepts<Track>());
  doc.select(*doc.point, false);
  EXPECT_FALSE(selection.contains<PatternInstance>());
  EXPECT_TRUE(selection.contains<AutomationPoint>());
  EXPECT_FALSE(selection.contains<Note>());
  EXPECT_TRUE(selection.accepts<Note>());
  EXPECT_TRUE(selection.accepts<MidiEvent>());
  EXPECT_TRUE(selection.accepts(*doc.tape_notes[0]));
  EXPECT_FALSE(selection.accepts<PatternInstance>());
  doc.select(*doc.tape_notes[0], false);
  EXPECT_TRUE(selection.contains<Note>());
  EXPECT_FALSE(selection.contains<NoteKbd>());
  doc.client.input([&](Root &) { selection.tx_clear(); });
  EXPECT_TRUE(selection.use().empty());
  EXPECT_FALSE(selection.contains<Note>());
}

TEST(SelectionSelect, ANoteReplacesInstancesAndTogglingAnInstanceAddsThenRemovesIt) {
  SelDoc doc;
  const std::string label_before = doc.label();
  doc.select(*doc.instances[0], false);
  doc.select(*doc.notes[0], false);
  EXPECT_EQ(doc.selected(), (Objects{doc.notes[0]}));
  doc.select(*doc.instances[0], false);
  doc.select(*doc.notes[1], true);
  EXPECT_EQ(doc.selected(), (Objects{doc.notes[1]})) << "a note is not accepted among instances";
  doc.select(*doc.instances[0], false);
  doc.select(*doc.instances[1], true);
  EXPECT_EQ(doc.selected_set(), (std::set<const kiv::vorl::Object *>{doc.instances[0], doc.instances[1]}));
  doc.select(*doc.instances[1], true);
  EXPECT_EQ(doc.selected(), (Objects{doc.instances[0]}));
  EXPECT_EQ(doc.label(), label_before) << "selecting is never an undo step";
}

TEST(SelectionSelect, APlainClickOnASelectedObjectKeepsTheOthers) {
  SelDoc doc;
  doc.ext_select({doc.notes[0], doc.notes[1], doc.notes[2]}, false);
  doc.select(*doc.notes[1], false);
  EXPECT_EQ(doc.selected_set().size(), 3U);
  doc.client.session([&](Root &) { doc.selection().tx_select(*doc.tracks[0], false); });
  EXPECT_EQ(doc.selected_set().size(), 3U) << "nothing while a session is open";
}

TEST(SelectionSelect, ExtSelectKeepsTheEventsOfARangeAndDropsTheTrack) {
  SelDoc doc;
  doc.ext_select({doc.notes[0], doc.notes[1], doc.notes[2], doc.midi_event, doc.tracks[0]}, false);
  EXPECT_EQ(doc.selected_set(), (std::set<const kiv::vorl::Object *>{doc.notes[0], doc.notes[1], doc.notes[2],
                                                                      doc.midi_event}));
  EXPECT_TRUE(doc.selection().contains<MidiEvent>());
  EXPECT_FALSE(doc.selection().contains<Track>());
}

TEST(SelectionSelect, TogglingTheWholeSelectionEmptiesItAndAnUnacceptedObjectReplacesIt) {
  SelDoc doc;
  doc.ext_select({doc.notes[0], doc.notes[1]}, false);
  doc.ext_select({doc.notes[1], doc.notes[0]}, true);
  EXPECT_TRUE(doc.selected().empty());
  doc.ext_select({doc.notes[0], doc.notes[1]}, false);
  doc.ext_select({doc.notes[2], doc.tracks[1]}, true);
  EXPECT_EQ(doc.selected(), (Objects{doc.notes[2]})) << "falls back to replacing, kept to the first group";
}

TEST(SelectionSelect, TwoTapeNotesAreSelectedTogether) {
  SelDoc doc;
  doc.ext_select({doc.tape_notes[0], doc.tape_notes[1]}, false);
  EXPECT_EQ(doc.selected_set().size(), 2U);
  doc.ext_select({doc.tape_notes[1]}, true);
  doc.ext_select({doc.tape_notes[1]}, true);
  EXPECT_EQ(doc.selected_set().size(), 2U);
  doc.client.input([&](Root &) { doc.selection().tx_clear(); });
  doc.ext_select({doc.tape_notes[0], doc.tape_notes[1]}, true);
  EXPECT_EQ(doc.selected_set().size(), 2U);
}

TEST(SelectionSelect, ReplacingWithAListThatHoldsAnObjectTwiceSelectsItOnce) {
  SelDoc doc;
  doc.client.session([&](Root &) {
    doc.selection().ext_replace(Objects{doc.notes[0], doc.tracks[0], doc.notes[0], nullptr});
  });
  EXPECT_EQ(doc.selection().use().size(), 2U) << "no co-selection check";
  EXPECT_TRUE(doc.selection().contains<Track>());
  EXPECT_TRUE(doc.selection().contains<NoteKbd>());
}

TEST(SelectionCounters, ContainsTrackStaysFalseInsideTheTransaction) {
  SelDoc doc;
  bool inside = true;
  bool found = false;
  doc.client.session([&](Root &) {
    doc.selection().ext_replace(*doc.tracks[0]);
    inside = doc.selection().contains<Track>();
    found = doc.selection().contains(*doc.tracks[0]);
  });
  EXPECT_FALSE(inside);
  EXPECT_TRUE(found) << "the collection already holds it";
  EXPECT_TRUE(doc.selection().contains<Track>());
  // An element pointed at another kind is counted again.
  doc.client.session([&](Root &) { doc.selection().ext_replace(Objects{doc.rack}); });
  EXPECT_FALSE(doc.selection().contains<Track>());
  EXPECT_TRUE(doc.selection().contains<Rack>());
}

TEST(SelectionCounters, AnElementRemovedWithItsObjectStillUncounts) {
  SelDoc doc;
  doc.select(*doc.instances[1], false);
  doc.client.session([&](Root &) { doc.instances[1]->erase_from_parent(); });
  EXPECT_TRUE(doc.selected().empty()) << "a dangling element is skipped";
  EXPECT_EQ(doc.selection().use().size(), 1U);
  doc.select(*doc.tracks[1], false);
  EXPECT_FALSE(doc.selection().contains<PatternInstance>());
  EXPECT_TRUE(doc.selection().contains<Track>());
  EXPECT_FALSE(doc.selection().accepts<Sticky>());
}

TEST(SelectionReaders, PositionMinOfTracksOnlyIsTheFloatTwoE34) {
  SelDoc doc;
  EXPECT_EQ(doc.selection().get_position_min(), 1.9999999580429536e34);
  doc.ext_select({doc.tracks[0], doc.tracks[1]}, false);
  EXPECT_EQ(doc.selection().get_position_min(), 1.9999999580429536e34);
  doc.ext_select({doc.notes[2], doc.notes[1]}, false);
  EXPECT_EQ(doc.selection().get_position_min(), 2.0);
}

TEST(SelectionReaders, FindAndTheReferenceSetSkipDanglingElements) {
  SelDoc doc;
  doc.ext_select({doc.instances[0], doc.instances[1]}, false);
  EXPECT_NE(doc.selection().find(*doc.instances[0]), doc.selection().use().end());
  EXPECT_EQ(doc.selection().find(*doc.tracks[0]), doc.selection().use().end());
  const std::int64_t kept = doc.instances[0]->get_ref();
  doc.client.session([&](Root &) { doc.instances[1]->erase_from_parent(); });
  EXPECT_EQ(doc.selection().get_object_ref_set(), (std::set<std::int64_t>{kept}));
  for (const ObjectRef &element : doc.selection().use()) {
    EXPECT_NE(element.get_object_ref(), 0);
    EXPECT_EQ(element.get_object_ptr<Track>(), nullptr);
  }
}

TEST(SelectionCurrentEvent, TheFirstNoteOrMidiEventElseTheFirstPointBecomesCurrent) {
  SelDoc doc;
  doc.ext_select({doc.point}, false);
  EXPECT_EQ(doc.synth->get_current_event_ptr(), doc.point);
  doc.ext_select({doc.point, doc.notes[2], doc.midi_event}, false);
  const TemporalEvent *current = doc.synth->get_current_event_ptr();
  // The selection's own order: by the events' references.
  const kiv::vorl::Object *first = nullptr;
  for (const kiv::vorl::Object *object : doc.selected()) {
    if (object != doc.point) {
      first = object;
      break;
    }
  }
  EXPECT_EQ(current, first);
  doc.ext_select({doc.instances[0]}, false);
  EXPECT_EQ(doc.synth->get_current_event_ptr(), current) << "a plug-in without selected events keeps its event";
}

TEST(SelectionCurrentEvent, AddingANoteOrAPointLeavesItAsTheWholeSelection) {
  SelDoc doc;
  doc.ext_select({doc.notes[0], doc.notes[1]}, false);
  kiv::vorl::Object *added = nullptr;
  doc.client.input([&](Root &) { added = &*doc.pattern_class->tx_add_note(7.0, 1.0, 70, 0.5); });
  EXPECT_EQ(doc.selected(), (Objects{added}));
  AutomationCurve &curve = *doc.point->get_ancestor_ptr<AutomationCurve>();
  doc.client.input([&](Root &) { added = &*curve.tx_add_point(3.0, 0.25, kiv::lurn::ParamPoint::Type_CURVE); });
  EXPECT_EQ(doc.selected(), (Objects{added}));
}

TEST(SelectionSignals, StartAndEndCarryThePatternClassAsEightBytes) {
  SelDoc doc;
  kiv::tessor::model::test::take_signals(doc.slot);
  doc.selection().set_pattern_class_ref(0x0102030405060708);
  doc.client.input([&](Root &) {
    doc.selection().signal_start();
    doc.selection().signal_end();
  });
  const auto signals = kiv::tessor::model::test::take_signals(doc.slot);
  ASSERT_EQ(signals.size(), 2U);
  EXPECT_EQ(signals[0]._type, static_cast<std::uint32_t>(Selection::Signal_START));
  EXPECT_EQ(signals[1]._type, static_cast<std::uint32_t>(Selection::Signal_END));
  EXPECT_EQ(signals[0]._ref, doc.selection().get_ref());
  EXPECT_EQ(signals[1]._payload, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

} // namespace
