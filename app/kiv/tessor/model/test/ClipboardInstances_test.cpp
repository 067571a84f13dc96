// Copying, pasting and deleting what the user selected: pattern instances
// moved to the cursor's track and time, the focused selection deleted as one
// step, and the plug-in rack selection following the sequencer's.

#include "ModelTestKit.h"

#include "kiv/tessor/model/AutomationCurve.h"
#include "kiv/tessor/model/AutomationPoint.h"
#include "kiv/tessor/model/MidiEvent.h"
#include "kiv/tessor/model/NoteKbd.h"
#include "kiv/tessor/model/NoteTape.h"
#include "kiv/tessor/model/PatternClassKbd.h"
#include "kiv/tessor/model/PatternClassTape.h"
#include "kiv/tessor/model/SampleInfo.h"
#include "kiv/tessor/model/Tape.h"
#include "kiv/tessor/model/PatternInstanceKbd.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ObjectMold.h"
#include "kiv/vorl/object/PasteBoard.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;
using kiv::vorl::Args;

// One plug-in with eight tracks (numbers 0 to 7), instances on tracks 2 and 4
// late in the song.
struct InstDoc {
  RecordingSlot slot;
  ModelClient client{slot};
  ClientData *self = nullptr;
  Plugin *plugin = nullptr;
  std::vector<Track *> tracks;
  PatternClass *pattern = nullptr;
  PatternInstance *on_2 = nullptr;
  PatternInstance *on_4 = nullptr;

  InstDoc() {
    client.session([&](Root &root) {
      self = &*root.ext_add_client_data();
      Args none;
      Rack &rack = *root._rack_arr.insert(root._rack_arr.end(), none);
      Args args;
      args.push(std::string("Synth")).push(std::string("X#Synth"));
      plugin = &*rack._plugin_arr.insert(rack._plugin_arr.end(), args);
      for (int i = 0; i < 8; ++i) {
        tracks.push_back(&*plugin->ext_insert_track(3.0, false));
      }
      pattern = &*plugin->ext_add_pattern_class();
      on_2 = &dynamic_cast<PatternInstance &>(*tracks[2]->ext_add_pattern_instance(*pattern, 12000.0, 4.0, 0.0, 0.0));
      on_4 = &dynamic_cast<PatternInstance &>(*tracks[4]->ext_add_pattern_instance(*pattern, 12004.0, 4.0, 0.0, 0.0));
    });
    std::int64_t nbr = 0;
    client.use_root().cache_track_nbr(nbr);
  }
  // The class snapshots of a copy belong to whoever clears the board.
  ~InstDoc() {
    Selection::cleanup_pasteboard_data();
    kiv::vorl::PasteBoard::use_instance().clear();
  }
  InstDoc(const InstDoc &) = delete;
  InstDoc &operator=(const InstDoc &) = delete;

  Root &root() { return client.use_root(); }

  std::vector<std::pair<int, double>> placed() {
    std::vector<std::pair<int, double>> list;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
      for (TemporalEvent &event : tracks[i]->_temporal_event_coll) {
        list.emplace_back(static_cast<int>(i), static_cast<double>(event._position));
      }
    }
    std::sort(list.begin(), list.end());
    return list;
  }

  std::string label() {
    std::string text;
    root().get_undo_annotation(text);
    return text;
  }

  void copy_both() {
    client.session([&](Root &) {
      self->use_selection_sequence().ext_replace({on_2, on_4});
      self->ext_set_focus_region(ClientData::FocusRegion_SEQUENCE);
    });
    self->copy_selection();
  }

  void cursor(int track, double x) {
    client.session([&](Root &) {
      self->use_view_sequence_info()._cursor_track_ref = tracks[static_cast<std::size_t>(track)];
      self->use_view_sequence_info()._cursor_x = x;
    });
  }
};

TEST(ClipboardPaste, InstancesFromTracksTwoAndFourLandOnFiveAndSevenAtTheCursor) {
  InstDoc doc;
  doc.copy_both();
  const kiv::vorl::PasteBoard &board = kiv::vorl::PasteBoard::use_instance();
  EXPECT_EQ(std::distance(board.begin(), board.end()), 2);
  doc.cursor(5, 1.0);
  doc.client.input([&](Root &) { doc.self->tx_paste(false); });
  EXPECT_EQ(doc.label(), "Paste Pattern Instances");
  // Copied after beat 10000 and still at the cursor, not 2000 beats past it.
  EXPECT_EQ(doc.placed(), (std::vector<std::pair<int, double>>{{2, 12000.0}, {4, 12004.0}, {5, 1.0}, {7, 5.0}}));
  EXPECT_EQ(doc.self->use_selection_sequence().get_objects().size(), 2u);
  EXPECT_FALSE(doc.self->use_selection_sequence().contains(*doc.on_2));
  EXPECT_EQ(doc.plugin->_pattern_class_coll.size(), 3u) << "unlinked: each plays a copy";
  // Linked: they share the class.
  doc.cursor(5, 100.0);
  doc.client.input([&](Root &) { doc.self->tx_paste(true); });
  EXPECT_EQ(doc.plugin->_pattern_class_coll.size(), 3u);
  EXPECT_EQ(doc.placed().size(), 6u);
}

TEST(ClipboardPaste, ALinkedInstanceWhoseClassIsGoneGetsANewOne) {
  InstDoc doc;
  doc.client.session([&](Root &) { doc.self->use_selection_sequence().ext_replace(*doc.on_2); });
  doc.self->copy_selection();
  doc.client.session([&](Root &) {
    doc.tracks[2]->_temporal_event_coll.clear();
    doc.tracks[4]->_temporal_event_coll.clear();
    doc.plugin->_pattern_class_coll.clear();
  });
  doc.cursor(2, 0.0);
  doc.client.input([&](Root &) { doc.self->tx_paste(true); });
  EXPECT_EQ(doc.label(), "Paste Pattern Instance");
  ASSERT_EQ(doc.placed(), (std::vector<std::pair<int, double>>{{2, 0.0}}));
  auto &pasted = dynamic_cast<PatternInstance &>(*doc.tracks[2]->_temporal_event_coll.begin());
  EXPECT_NE(static_cast<PatternClass *>(pasted._class_ref), nullptr);
  EXPECT_EQ(doc.plugin->_pattern_class_coll.size(), 1u);
}

TEST(ClipboardPaste, APastedInstanceCutsWhatItCovers) {
  InstDoc doc;
  doc.client.session([&](Root &) { doc.self->use_selection_sequence().ext_replace(*doc.on_4); });
  doc.self->copy_selection();
  doc.cursor(2, 12002.0);
  doc.client.input([&](Root &) { doc.self->tx_paste(true); });
  EXPECT_EQ(doc.placed(), (std::vector<std::pair<int, double>>{{2, 12000.0}, {2, 12002.0}, {4, 12004.0}}));
  EXPECT_EQ(static_cast<double>(doc.on_2->_duration), 2.0);
}

TEST(ClipboardPaste, AnInstanceWhoseTrackIsGoneIsSkipped) {
  InstDoc doc;
  doc.copy_both();
  doc.client.session([&](Root &) {
    auto &tracks = doc.plugin->use_track_arr();
    tracks.erase(tracks.find(*doc.tracks[4]));
  });
  doc.tracks.erase(doc.tracks.begin() + 4);
  doc.cursor(0, 0.0);
  doc.client.input([&](Root &) { doc.self->tx_paste(false); });
  EXPECT_EQ(doc.label(), "Paste Pattern Instance");
  EXPECT_EQ(doc.placed(), (std::vector<std::pair<int, double>>{{0, 0.0}, {2, 12000.0}}));
}

TEST(ClipboardSelections, DeletingTheFocusedSelectionIsOneStep) {
  InstDoc doc;
  doc.client.session([&](Root &) {
    doc.self->use_selection_sequence().ext_replace({doc.on_2, doc.tracks[2], doc.on_4});
    doc.self->ext_set_focus_region(ClientData::FocusRegion_SEQUENCE);
  });
  doc.client.input([&](Root &) { doc.self->tx_delete_selection(); });
  EXPECT_EQ(doc.label(), "Delete Selection");
  EXPECT_EQ(doc.plugin->use_track_arr().size(), 7u) << "the instance inside went with its track";
  EXPECT_TRUE(doc.tracks[4]->_temporal_event_coll.empty());
  std::string label;
  doc.client.input([&](Root &) { doc.self->undo(label); });
  EXPECT_EQ(label, "Delete Selection");
  EXPECT_EQ(doc.plugin->use_track_arr().size(), 8u);
}

TEST(ClipboardSelections, AFocusOutsideTheFourRegionsDeletesNothing) {
  InstDoc doc;
  doc.client.session([&](Root &) {
    doc.self->use_selection_sequence().ext_replace(*doc.on_2);
    doc.self->ext_set_focus_region(ClientData::NBR_FocusRegion_TOTAL);
  });
  kiv::test::LogCapture log;
  doc.client.input([&](Root &) { doc.self->tx_delete_selection(); });
  EXPECT_TRUE(log.contains("ClientData::tx_delete_selection 4"));
  EXPECT_EQ(doc.placed().size(), 2u);
  EXPECT_EQ(doc.label(), "");
  // Replicate changes nothing either.
  doc.client.input([&](Root &) { doc.self->tx_replicate(); });
  EXPECT_EQ(doc.placed().size(), 2u);
}

TEST(ClipboardSelections, ThePluginRackSelectionFollowsTheSequencers) {
  InstDoc doc;
  doc.client.session([&](Root &) { doc.self->use_selection_sequence().ext_replace({doc.on_2, doc.tracks[3]}); });
  doc.client.input([&](Root &) { doc.self->update_selection_plugin_rack_to_match_selection_sequence(); });
  EXPECT_EQ(doc.self->use_selection_plugin_rack().get_object_ref_set(), std::set<std::int64_t>{doc.plugin->get_ref()});
  // Only other objects selected: kept.
  doc.client.session([&](Root &) { doc.self->use_selection_sequence().ext_replace(*doc.pattern); });
  doc.client.input([&](Root &) { doc.self->update_selection_plugin_rack_to_match_selection_sequence(); });
  EXPECT_EQ(doc.self->use_selection_plugin_rack().get_object_ref_set().size(), 1u);
  // Nothing selected: cleared.
  doc.client.session([&](Root &) { doc.self->use_selection_sequence().ext_clear(); });
  doc.client.input([&](Root &) { doc.self->update_selection_plugin_rack_to_match_selection_sequence(); });
  EXPECT_TRUE(doc.self->use_selection_plugin_rack().get_object_ref_set().empty());
}

// The notes of a class, as (position, index) pairs in order.
std::vector<std::pair<double, std::int64_t>> notes_of(const PatternClass &pattern_class) {
  std::vector<std::pair<double, std::int64_t>> list;
  for (const TemporalEventGroup &group : pattern_class._temporal_event_group_coll) {
    for (const TemporalEvent &event : group._temporal_event_coll) {
      if (const auto *note = dynamic_cast<const NoteKbd *>(&event)) {
        list.emplace_back(note->_position, note->_index);
      }
    }
  }
  std::sort(list.begin(), list.end());
  return list;
}

TEST(ClipboardPaste, AnUnlinkedPastePlaysTheClassAsItWasCopied) {
  InstDoc doc;
  doc.client.session([&](Root &) {
    doc.pattern->ext_set_name("Riff");
    dynamic_cast<PatternClassKbd &>(*doc.pattern).ext_add_note(0.0, 1.0, 60, 0.5);
    dynamic_cast<PatternClassKbd &>(*doc.pattern).ext_add_note(1.0, 1.0, 67, 0.5);
    dynamic_cast<PatternClassKbd &>(*doc.pattern)
        .ext_add_midi_event(MidiEvent::RawData(0.5, std::vector<std::uint8_t>{0xb0, 7, 100}.data(), 3));
    auto &curve = doc.pattern->ext_use_automation_curve(PluginScope_MAIN, 2);
    curve.ext_add_point(AutomationPoint::RawData(0.0, 0.5, kiv::lurn::ParamPoint::Type_CURVE));
  });
  doc.client.session([&](Root &) { doc.self->use_selection_sequence().ext_replace(*doc.on_2); });
  doc.self->copy_selection();
  // Edits after the copy do not reach the paste.
  doc.client.session([&](Root &) {
    doc.pattern->ext_set_name("Changed");
    dynamic_cast<PatternClassKbd &>(*doc.pattern).ext_add_note(2.0, 1.0, 72, 0.5);
  });
  doc.cursor(0, 0.0);
  doc.client.input([&](Root &) { doc.self->tx_paste(false); });
  auto &pasted = dynamic_cast<PatternInstance &>(*doc.tracks[0]->_temporal_event_coll.begin());
  PatternClass *copy = pasted._class_ref;
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, doc.pattern);
  EXPECT_EQ(copy->_name.to_string(), "Riff");
  EXPECT_EQ(notes_of(*copy), (std::vector<std::pair<double, std::int64_t>>{{0.0, 60}, {1.0, 67}}));
  std::vector<std::uint8_t> midi_bytes;
  std::size_t curve_points = 0;
  for (TemporalEventGroup &group : copy->_temporal_event_group_coll) {
    for (TemporalEvent &event : group._temporal_event_coll) {
      if (auto *midi_event = dynamic_cast<MidiEvent *>(&event)) {
        midi_bytes = midi_event->_data.get();
      } else if (dynamic_cast<AutomationPoint *>(&event) != nullptr) {
        ++curve_points;
        EXPECT_TRUE(dynamic_cast<AutomationCurve &>(group).matches("X#Synth", PluginScope_MAIN, 2));
      }
    }
  }
  EXPECT_EQ(midi_bytes, (std::vector<std::uint8_t>{0xb0, 7, 100, 0}));
  EXPECT_EQ(curve_points, 1u);
}

TEST(ClipboardPaste, ALinkedInstanceWhoseClassIsGoneGetsTheCopiedContent) {
  InstDoc doc;
  doc.client.session([&](Root &) {
    doc.pattern->ext_set_name("Gone");
    dynamic_cast<PatternClassKbd &>(*doc.pattern).ext_add_note(0.5, 1.0, 64, 0.5);
  });
  doc.client.session([&](Root &) { doc.self->use_selection_sequence().ext_replace(*doc.on_2); });
  doc.self->copy_selection();
  doc.client.session([&](Root &) {
    doc.tracks[2]->_temporal_event_coll.clear();
    doc.tracks[4]->_temporal_event_coll.clear();
    doc.plugin->_pattern_class_coll.clear();
  });
  doc.cursor(2, 0.0);
  doc.client.input([&](Root &) { doc.self->tx_paste(true); });
  ASSERT_EQ(doc.plugin->_pattern_class_coll.size(), 1u);
  const PatternClass &copy = *doc.plugin->_pattern_class_coll.begin();
  EXPECT_EQ(copy._name.to_string(), "Gone");
  EXPECT_EQ(notes_of(copy), (std::vector<std::pair<double, std::int64_t>>{{0.5, 64}}));
}

TEST(ClipboardPaste, CleaningTheBoardFreesTheSnapshotsOfACopy) {
  InstDoc doc;
  doc.copy_both();
  const kiv::vorl::PasteBoard &board = kiv::vorl::PasteBoard::use_instance();
  for (const auto &mold_sptr : board) {
    EXPECT_NE(mold_sptr->get_data<PatternClassKbd::RawData>(), nullptr);
    EXPECT_EQ(mold_sptr->get_data<PatternClassTape::RawData>(), nullptr);
  }
  Selection::cleanup_pasteboard_data();
  for (const auto &mold_sptr : board) {
    EXPECT_EQ(mold_sptr->get_data<PatternClassKbd::RawData>(), nullptr);
  }
  // Without its snapshot an unlinked paste still makes a class of its own.
  doc.cursor(0, 0.0);
  doc.client.input([&](Root &) { doc.self->tx_paste(false); });
  EXPECT_EQ(doc.plugin->_pattern_class_coll.size(), 3u);
  // A second copy frees the first's snapshots before clearing.
  doc.copy_both();
  doc.copy_both();
  EXPECT_EQ(std::distance(board.begin(), board.end()), 2);
}

std::vector<const kiv::vorl::Object *> selected_of(const Selection &selection) {
  const auto objects = selection.get_objects();
  return std::vector<const kiv::vorl::Object *>(objects.begin(), objects.end());
}

TEST(ClipboardSelections, SelectingKeepsOneGroupAndTogglingFlipsWithinIt) {
  InstDoc doc;
  Selection &selection = doc.self->use_selection_sequence();
  const std::string label_before = doc.label();
  auto select = [&](std::vector<const kiv::vorl::Object *> objects, bool toggle_flag) {
    doc.client.input([&](Root &) { selection.tx_select(objects, toggle_flag); });
    return selected_of(selection);
  };
  using Objects = std::vector<const kiv::vorl::Object *>;
  // The track does not go with the instance before it.
  EXPECT_EQ(select({doc.on_2, doc.tracks[3], doc.on_4, doc.on_2}, false), (Objects{doc.on_2, doc.on_4}));
  EXPECT_EQ(select({doc.on_4}, true), (Objects{doc.on_2}));
  // A track is not accepted among instances: it replaces them.
  EXPECT_EQ(select({doc.tracks[1]}, true), (Objects{doc.tracks[1]}));
  const Objects flipped = select({doc.tracks[1], doc.tracks[2]}, true);
  EXPECT_EQ(flipped, (Objects{doc.tracks[2]}));
  EXPECT_EQ(doc.label(), label_before) << "selecting is never an undo step";
  doc.client.session([&](Root &) { selection.tx_select({doc.on_2}, false); });
  EXPECT_EQ(selected_of(selection), (Objects{doc.tracks[2]})) << "nothing while a session is open";
}

TEST(ClipboardSelections, AnEmptySelectionAcceptsAnythingAndGroupsGoByExactClass) {
  InstDoc doc;
  Selection &selection = doc.self->use_selection_plugin_rack();
  Rack &rack = *doc.plugin->get_ancestor_ptr<Rack>();
  EXPECT_TRUE(selection.accepts(*doc.plugin));
  EXPECT_TRUE(selection.accepts(*doc.pattern)) << "even a class that is never selected with anything";
  doc.client.input([&](Root &) { selection.tx_select({doc.plugin}, false); });
  EXPECT_TRUE(selection.accepts(*doc.plugin));
  EXPECT_FALSE(selection.accepts(rack));
  EXPECT_FALSE(selection.accepts(*doc.pattern));
  EXPECT_TRUE(Selection::match(*doc.on_2, *doc.on_4));
  EXPECT_FALSE(Selection::match(*doc.on_2, *doc.tracks[2]));
  EXPECT_FALSE(Selection::match(*doc.plugin, rack));
  EXPECT_FALSE(Selection::match(*doc.pattern, *doc.pattern));
}

TEST(ClipboardSelections, ThePluginRackSelectionTakesEachPluginOnce) {
  InstDoc doc;
  doc.client.session([&](Root &) { doc.self->use_selection_sequence().ext_replace({doc.on_2, doc.on_4}); });
  doc.client.input([&](Root &) { doc.self->update_selection_plugin_rack_to_match_selection_sequence(); });
  EXPECT_EQ(selected_of(doc.self->use_selection_plugin_rack()), (std::vector<const kiv::vorl::Object *>{doc.plugin}));
  EXPECT_EQ(doc.self->use_selection_plugin_rack()._coll.size(), 1u);
}

// A tape with two tracks; on the first, an audio pattern playing a sample
// (stretched from an original) from beat 8.
struct TapeDoc {
  RecordingSlot slot;
  ModelClient client{slot};
  ClientData *self = nullptr;
  Tape *tape = nullptr;
  std::vector<Track *> tracks;
  Sample *sample = nullptr;
  Sample *original = nullptr;
  PatternInstance *instance = nullptr;

  TapeDoc() {
    client.session([&](Root &root) {
      self = &*root.ext_add_client_data();
      Args none;
      Rack &rack = *root._rack_arr.insert(root._rack_arr.end(), none);
      Args args;
      args.push(std::string("Tape")).push(std::string(Rack::TAPE_DSP_ID));
      tape = &dynamic_cast<Tape &>(*rack._plugin_arr.insert<Tape>(rack._plugin_arr.end(), args));
      for (int i = 0; i < 2; ++i) {
        tracks.push_back(&*tape->ext_insert_track(3.0, false));
      }
      SampleInfo info;
      info._nbr_sample = 44100;
      info._sample_rate = 44100.0;
      info._chn_cnt = 1;
      sample = &*root.ext_add_sample(info);
      original = &*root.ext_add_sample(info);
      auto &pattern_class = dynamic_cast<PatternClassTape &>(*tape->ext_add_pattern_class());
      pattern_class.ext_set_name("Take");
      NoteTape &note = pattern_class.ext_set_samples(*sample, *original);
      note._duration = 10000.0;
      note._sample_pos = 0.25;
      instance = &dynamic_cast<PatternInstance &>(*tracks[0]->ext_add_pattern_instance(pattern_class, 8.0, 2.0, 0.0, 0.0));
    });
    client.session([&](Root &) {
      self->use_selection_sequence().ext_replace(*instance);
      self->ext_set_focus_region(ClientData::FocusRegion_SEQUENCE);
      self->use_view_sequence_info()._cursor_track_ref = tracks[1];
      self->use_view_sequence_info()._cursor_x = 4.0;
    });
    self->copy_selection();
  }
  ~TapeDoc() {
    Selection::cleanup_pasteboard_data();
    kiv::vorl::PasteBoard::use_instance().clear();
  }
  TapeDoc(const TapeDoc &) = delete;
  TapeDoc &operator=(const TapeDoc &) = delete;

  // The tape notes of the class of the instance on the second track.
  std::vector<NoteTape *> pasted_notes(PatternClass *&pattern_class) {
    std::vector<NoteTape *> notes;
    auto it = tracks[1]->_temporal_event_coll.begin();
    if (it.is_end()) {
      return notes;
    }
    pattern_class = dynamic_cast<PatternInstance &>(*it)._class_ref;
    for (TemporalEventGroup &group : pattern_class->_temporal_event_group_coll) {
      for (TemporalEvent &event : group._temporal_event_coll) {
        if (auto *note = dynamic_cast<NoteTape *>(&event)) {
          notes.push_back(note);
        }
      }
    }
    return notes;
  }
};

TEST(ClipboardPaste, AnUnlinkedTapeInstancePlaysACopyOfItsTapeNote) {
  TapeDoc doc;
  doc.client.input([&](Root &) { doc.self->tx_paste(false); });
  PatternClass *pattern_class = nullptr;
  const auto notes = doc.pasted_notes(pattern_class);
  ASSERT_NE(pattern_class, nullptr);
  EXPECT_NE(pattern_class, static_cast<PatternClass *>(doc.instance->_class_ref));
  EXPECT_NE(dynamic_cast<PatternClassTape *>(pattern_class), nullptr);
  EXPECT_EQ(pattern_class->_name.to_string(), "Take");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(static_cast<Sample *>(notes[0]->_sample_ref), doc.sample);
  EXPECT_EQ(static_cast<Sample *>(notes[0]->_original_sample_ref), doc.original);
  EXPECT_EQ(static_cast<double>(notes[0]->_sample_pos), 0.25);
  EXPECT_EQ(static_cast<double>(notes[0]->_duration), 10000.0);
}

TEST(ClipboardPaste, ATapeNoteWhoseSampleIsGoneIsLeftOutOfThePaste) {
  TapeDoc doc;
  doc.client.session([&](Root &root) { root._sample_coll.erase(root._sample_coll.find(*doc.original)); });
  kiv::test::LogCapture log;
  doc.client.input([&](Root &) { doc.self->tx_paste(false); });
  EXPECT_TRUE(log.contains("PatternClassTape::ext_set(): A tape note's sample is gone."));
  PatternClass *pattern_class = nullptr;
  EXPECT_TRUE(doc.pasted_notes(pattern_class).empty());
  ASSERT_NE(pattern_class, nullptr) << "the instance is pasted with an empty class";
  EXPECT_EQ(pattern_class->_name.to_string(), "Take");
}

} // namespace
