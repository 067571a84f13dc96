// The local user's selections saved as text with each undo step and given
// back by undo and redo; bad and short selection texts.

#include "ModelTestKit.h"

#include "kiv/tessor/model/AutomationCurve.h"
#include "kiv/tessor/model/AutomationPoint.h"
#include "kiv/tessor/model/NoteKbd.h"
#include "kiv/tessor/model/PatternClassKbd.h"
#include "kiv/tessor/model/PatternInstanceKbd.h"
#include "kiv/tessor/model/TemporalEventGroupKbdNote.h"
#include "kiv/util/Base64.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/PasteBoard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;
using kiv::vorl::Args;

struct SelectDoc {
  RecordingSlot slot;
  ModelClient client{slot};
  ClientData *self = nullptr;
  std::vector<Rack *> racks;

  SelectDoc() {
    client.session([&](Root &root) {
      self = &*root.ext_add_client_data();
      for (int i = 0; i < 3; ++i) {
        Args none;
        racks.push_back(&*root._rack_arr.insert(root._rack_arr.end(), none));
      }
    });
  }
  void select(ClientData::SelectionType type, std::vector<const kiv::vorl::Object *> objects) {
    client.session([&](Root &) { self->use_selection(type).ext_replace(objects); });
  }
  std::set<std::int64_t> refs(ClientData::SelectionType type) {
    return self->use_selection(type).get_object_ref_set();
  }
};

std::vector<std::uint8_t> decoded(const std::string &text) {
  std::vector<std::uint8_t> bytes;
  kiv::util::Base64::decode(bytes, text);
  return bytes;
}

TEST(ClipboardSelections, TwoSequencerReferencesMakeATwentyFourByteText) {
  SelectDoc doc;
  doc.select(ClientData::SelectionType_SEQUENCE, {doc.racks[1], doc.racks[0]});
  std::string text;
  doc.self->save_selections(text);
  const std::vector<std::uint8_t> bytes = decoded(text);
  ASSERT_EQ(bytes.size(), 24u);
  EXPECT_EQ(bytes[3], 2u) << "count 0";
  std::int64_t first = 0;
  for (int i = 4; i < 12; ++i) {
    first = (first << 8) | bytes[static_cast<std::size_t>(i)];
  }
  EXPECT_EQ(first, std::min(doc.racks[0]->get_ref(), doc.racks[1]->get_ref())) << "ascending";
  EXPECT_EQ(bytes[23], 0u) << "count 1";
}

TEST(ClipboardSelections, UndoGivesBackTheSelectionsSavedWithTheStep) {
  SelectDoc doc;
  doc.select(ClientData::SelectionType_SEQUENCE, {doc.racks[0]});
  doc.select(ClientData::SelectionType_PLUGIN_RACK, {doc.racks[2]});
  doc.client.input([&](Root &) { doc.racks[1]->tx_set_display_name("Kept"); });
  // The user selects something else after the step.
  doc.select(ClientData::SelectionType_SEQUENCE, {doc.racks[1]});
  doc.select(ClientData::SelectionType_PLUGIN_RACK, {});
  std::string label;
  doc.client.input([&](Root &) { doc.self->undo(label); });
  EXPECT_EQ(label, "Change Rack Name");
  EXPECT_EQ(doc.racks[1]->get_display_name(), "");
  EXPECT_EQ(doc.refs(ClientData::SelectionType_SEQUENCE), std::set<std::int64_t>{doc.racks[0]->get_ref()});
  EXPECT_EQ(doc.refs(ClientData::SelectionType_PLUGIN_RACK), std::set<std::int64_t>{doc.racks[2]->get_ref()});
  EXPECT_TRUE(doc.self->use_selection_inspector()._coll.empty());
  doc.client.input([&](Root &) { doc.self->redo(label); });
  EXPECT_EQ(label, "Change Rack Name");
  EXPECT_EQ(doc.racks[1]->get_display_name(), "Kept");
}

TEST(ClipboardSelections, WithAnEmptyHistoryUndoCannotAndTheSelectionsStayEmpty) {
  SelectDoc doc;
  doc.select(ClientData::SelectionType_SEQUENCE, {doc.racks[0], doc.racks[1]});
  std::string label = "before";
  doc.client.input([&](Root &) { doc.self->undo(label); });
  EXPECT_EQ(label, "Cannot Undo");
  EXPECT_TRUE(doc.refs(ClientData::SelectionType_SEQUENCE).empty());
  EXPECT_TRUE(doc.refs(ClientData::SelectionType_PLUGIN_RACK).empty());
  doc.client.input([&](Root &) { doc.self->redo(label); });
  EXPECT_EQ(label, "Cannot Redo");
}

TEST(ClipboardSelections, BadShortAndStaleTextsRestoreOnlyWhatTheyHold) {
  SelectDoc doc;
  doc.select(ClientData::SelectionType_SEQUENCE, {doc.racks[0], doc.racks[2]});
  doc.select(ClientData::SelectionType_PLUGIN_RACK, {doc.racks[1]});
  std::string text;
  doc.self->save_selections(text);
  doc.client.input([&](Root &) { doc.self->tx_clear_all_selections(); });
  ASSERT_TRUE(doc.refs(ClientData::SelectionType_SEQUENCE).empty());

  doc.client.input([&](Root &) { doc.self->restore_selections(std::string("not*base64!")); });
  EXPECT_TRUE(doc.refs(ClientData::SelectionType_SEQUENCE).empty()) << "not Base64: nothing";

  // Cut inside the second reference of the sequencer set.
  std::vector<std::uint8_t> bytes = decoded(text);
  bytes.resize(4 + 8 + 4);
  std::string short_text;
  kiv::util::Base64::encode(short_text, bytes, 0, "");
  doc.client.input([&](Root &) { doc.self->restore_selections(short_text); });
  EXPECT_EQ(doc.refs(ClientData::SelectionType_SEQUENCE).size(), 1u);
  EXPECT_TRUE(doc.refs(ClientData::SelectionType_PLUGIN_RACK).empty());

  // A reference of an object gone is dropped.
  doc.client.session([&](Root &root) { root._rack_arr.erase(root._rack_arr.find(*doc.racks[2])); });
  doc.client.input([&](Root &) { doc.self->restore_selections(text); });
  EXPECT_EQ(doc.refs(ClientData::SelectionType_SEQUENCE), std::set<std::int64_t>{doc.racks[0]->get_ref()});
  EXPECT_EQ(doc.refs(ClientData::SelectionType_PLUGIN_RACK), std::set<std::int64_t>{doc.racks[1]->get_ref()});
}

TEST(ClipboardSelections, AReplacedSelectionHoldsEachObjectGivenOnce) {
  SelectDoc doc;
  const kiv::vorl::Object *a = doc.racks[0];
  const kiv::vorl::Object *b = doc.racks[1];
  const kiv::vorl::Object *c = doc.racks[2];
  struct Case {
    std::vector<const kiv::vorl::Object *> given;
    std::vector<const kiv::vorl::Object *> held;
  };
  const Case cases[] = {
      {{a, b, c}, {a, b, c}},
      {{c, a}, {c, a}},
      {{a, a, b}, {a, b}},
      {{b, a, b, c, a}, {b, a, c}},
      {{nullptr, c, nullptr, c}, {c}},
      {{}, {}},
      {{c, b, a}, {c, b, a}},
  };
  for (const Case &c_ : cases) {
    doc.select(ClientData::SelectionType_SEQUENCE, c_.given);
    std::vector<const kiv::vorl::Object *> held;
    for (const ObjectRef &element : doc.self->use_selection_sequence()._coll) {
      held.push_back(element._object_ref);
    }
    // The collection keeps its own order.
    std::vector<const kiv::vorl::Object *> want = c_.held;
    std::sort(held.begin(), held.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(held, want) << c_.given.size() << " given";
  }
}

// A keyboard pattern (class offset 1, core 8) on a track at beat 16, with
// three notes copied onto the paste board.
struct PasteDoc {
  RecordingSlot slot;
  ModelClient client{slot};
  ClientData *self = nullptr;
  Track *track = nullptr;
  PatternInstance *instance = nullptr;
  TemporalEventGroup *notes = nullptr;

  PasteDoc() {
    client.session([&](Root &root) {
      self = &*root.ext_add_client_data();
      Args none;
      Rack &rack = *root._rack_arr.insert(root._rack_arr.end(), none);
      Args plugin_args;
      plugin_args.push(std::string("Synth")).push(std::string("X#Synth"));
      Plugin &plugin = *rack._plugin_arr.insert(rack._plugin_arr.end(), plugin_args);
      track = &*plugin.ext_insert_track(3.0, false);
      PatternClass &pattern = *plugin.ext_add_pattern_class();
      notes = &*pattern._temporal_event_group_coll.begin();
      for (double position : {3.5, 2.0, 6.0}) {
        Args note_args;
        TemporalEvent &note = *notes->_temporal_event_coll.insert<NoteKbd>(note_args);
        note._position = position;
      }
      Args instance_args;
      instance_args.push(pattern.get_ref()).push(16.0).push(8.0).push(1.0).push(8.0).push(0.0).push(false);
      instance = &dynamic_cast<PatternInstance &>(*track->_temporal_event_coll.insert<PatternInstanceKbd>(instance_args));
    });
    kiv::vorl::PasteBoard &board = kiv::vorl::PasteBoard::use_instance();
    board.clear();
    for (const TemporalEvent &note : notes->_temporal_event_coll) {
      board.add(note);
    }
  }
  std::size_t note_count() { return notes->_temporal_event_coll.size(); }
};

TEST(ClipboardPaste, ThreeNotesAreOneStepSelectedWithTheEarliestUnderTheCursor) {
  PasteDoc doc;
  doc.client.input([&](Root &) { doc.self->tx_set_current_pattern_instance(*doc.instance); });
  doc.client.session([&](Root &) {
    doc.self->use_view_sequence_info()._cursor_track_ref = doc.track;
    doc.self->use_view_sequence_info()._cursor_x = 19.0;
  });
  doc.client.input([&](Root &) { doc.self->tx_paste(false); });
  ASSERT_EQ(doc.note_count(), 6u);
  std::string label;
  doc.client.use_root().get_undo_annotation(label);
  EXPECT_EQ(label, "Paste Notes");
  const auto selected = doc.self->use_selection_sequence().get_object_ref_set();
  ASSERT_EQ(selected.size(), 3u);
  std::vector<double> positions;
  for (const TemporalEvent &note : doc.notes->_temporal_event_coll) {
    if (selected.count(note.get_ref()) != 0) {
      positions.push_back(note._position);
    }
  }
  std::sort(positions.begin(), positions.end());
  // Cursor 3 beats into the instance, class offset 1: class position 4.
  EXPECT_EQ(positions, (std::vector<double>{4.0, 5.5, 8.0}));
  std::string undo_label;
  doc.client.input([&](Root &) { doc.self->undo(undo_label); });
  EXPECT_EQ(undo_label, "Paste Notes");
  EXPECT_EQ(doc.note_count(), 3u);
}

TEST(ClipboardPaste, APastedNoteKeepsItsLengthPitchAndVelocityAsCopied) {
  PasteDoc doc;
  doc.client.session([&](Root &) {
    for (TemporalEvent &event : doc.notes->_temporal_event_coll) {
      auto &note = dynamic_cast<NoteKbd &>(event);
      note._duration = 0.5 + static_cast<double>(note._position);
      note._index = 3000000000LL + static_cast<std::int64_t>(note._position * 2.0);
      note._velocity = 0.125 * static_cast<double>(note._position);
    }
  });
  kiv::vorl::PasteBoard &board = kiv::vorl::PasteBoard::use_instance();
  board.clear();
  for (const TemporalEvent &note : doc.notes->_temporal_event_coll) {
    board.add(note);
  }
  // Changed after the copy: the paste keeps what was copied.
  doc.client.session([&](Root &) {
    for (TemporalEvent &event : doc.notes->_temporal_event_coll) {
      dynamic_cast<NoteKbd &>(event)._velocity = 1.0;
    }
  });
  doc.client.input([&](Root &) { doc.self->tx_set_current_pattern_instance(*doc.instance); });
  doc.client.input([&](Root &) { doc.self->tx_paste(false); });
  const auto selected = doc.self->use_selection_sequence().get_object_ref_set();
  std::vector<std::tuple<double, double, std::int64_t, double>> pasted;
  for (const TemporalEvent &event : doc.notes->_temporal_event_coll) {
    if (selected.count(event.get_ref()) != 0) {
      const auto &note = dynamic_cast<const NoteKbd &>(event);
      pasted.emplace_back(note._position, note._duration, note._index, note._velocity);
    }
  }
  std::sort(pasted.begin(), pasted.end());
  // Copied at 2, 3.5 and 6; the earliest goes to class position 0.
  EXPECT_EQ(pasted, (std::vector<std::tuple<double, double, std::int64_t, double>>{
                        {0.0, 2.5, 3000000004LL, 0.25},
                        {1.5, 4.0, 3000000007LL, 0.4375},
                        {4.0, 6.5, 3000000012LL, 0.75},
                    }));
}

TEST(ClipboardPaste, AwayFromTheInstanceTheEarliestGoesToClassPositionZero) {
  PasteDoc doc;
  doc.client.input([&](Root &) { doc.self->tx_set_current_pattern_instance(*doc.instance); });
  doc.client.input([&](Root &) { doc.self->tx_paste(true); });
  double earliest = 1e9;
  for (const TemporalEvent &note : doc.notes->_temporal_event_coll) {
    earliest = std::min(earliest, static_cast<double>(note._position));
  }
  EXPECT_DOUBLE_EQ(earliest, 0.0);
}

TEST(ClipboardPaste, WithoutACurrentInstanceNothingHappensAndNoSessionStays) {
  PasteDoc doc;
  const std::size_t sent = doc.slot.network_txs().size();
  doc.client.input([&](Root &) { doc.self->tx_paste(false); });
  EXPECT_EQ(doc.note_count(), 3u);
  EXPECT_EQ(doc.slot.network_txs().size(), sent);
  EXPECT_FALSE(doc.self->use_session_guard().is_started());
  EXPECT_FALSE(doc.client.use_root().use_session_guard().is_started());
  kiv::vorl::PasteBoard::use_instance().clear();
  doc.client.input([&](Root &) { doc.self->tx_set_current_pattern_instance(*doc.instance); });
  doc.client.input([&](Root &) { doc.self->tx_paste(false); });
  EXPECT_EQ(doc.note_count(), 3u) << "an empty board pastes nothing";
}

// Two plug-ins: the synth's pattern A has a curve for main parameter 3 with
// points at 1 and 2; its pattern B, on the track at beat 0, has none and is
// the current instance; the other plug-in's pattern has a curve for the same
// parameter with a point at 0.5.
struct PointDoc {
  RecordingSlot slot;
  ModelClient client{slot};
  ClientData *self = nullptr;
  PatternClassKbd *class_a = nullptr;
  PatternClassKbd *class_b = nullptr;
  AutomationCurve *curve_a = nullptr;
  AutomationCurve *curve_other = nullptr;
  TemporalEvent *note_a = nullptr;
  PatternInstance *instance_b = nullptr;

  PointDoc() {
    client.session([&](Root &root) {
      self = &*root.ext_add_client_data();
      Args none;
      Rack &rack = *root._rack_arr.insert(root._rack_arr.end(), none);
      Plugin &synth = add_plugin(rack, "X#Synth");
      Plugin &other = add_plugin(rack, "Y#Other");
      Track &track = *synth.ext_insert_track(3.0, false);
      class_a = &dynamic_cast<PatternClassKbd &>(*synth.ext_add_pattern_class());
      class_b = &dynamic_cast<PatternClassKbd &>(*synth.ext_add_pattern_class());
      auto &class_other = dynamic_cast<PatternClassKbd &>(*other.ext_add_pattern_class());
      curve_a = &class_a->ext_use_automation_curve(PluginScope_MAIN, 3);
      curve_a->ext_add_point(AutomationPoint::RawData(1.0, 0.25, kiv::lurn::ParamPoint::Type_CURVE));
      curve_a->ext_add_point(AutomationPoint::RawData(2.0, 0.75, kiv::lurn::ParamPoint::Type_BREAK));
      curve_other = &class_other.ext_use_automation_curve(PluginScope_MAIN, 3);
      curve_other->ext_add_point(AutomationPoint::RawData(0.5, 0.5, kiv::lurn::ParamPoint::Type_CURVE));
      note_a = &*class_a->ext_add_note(3.0, 1.0, 60, 0.8);
      instance_b =
          &dynamic_cast<PatternInstance &>(*track.ext_add_pattern_instance(*class_b, 0.0, 8.0, 0.0, 0.0));
    });
    client.input([&](Root &) { self->tx_set_current_pattern_instance(*instance_b); });
  }

  static Plugin &add_plugin(Rack &rack, const std::string &identifier) {
    Args args;
    args.push(std::string("P")).push(identifier);
    return *rack._plugin_arr.insert(rack._plugin_arr.end(), args);
  }

  void copy(const std::vector<const kiv::vorl::Object *> &objects) {
    kiv::vorl::PasteBoard &board = kiv::vorl::PasteBoard::use_instance();
    board.clear();
    for (const kiv::vorl::Object *object : objects) {
      board.add(*object);
    }
  }

  std::vector<const kiv::vorl::Object *> points_of(const AutomationCurve &curve) {
    std::vector<const kiv::vorl::Object *> list;
    for (const TemporalEvent &point : curve._temporal_event_coll) {
      list.push_back(&point);
    }
    return list;
  }

  std::string label() {
    std::string text;
    client.use_root().get_undo_annotation(text);
    return text;
  }

  // The curves of class B for main parameter 3 under the synth's identifier.
  std::vector<AutomationCurve *> curves_b() {
    std::vector<AutomationCurve *> list;
    for (TemporalEventGroup &group : class_b->_temporal_event_group_coll) {
      auto *curve = dynamic_cast<AutomationCurve *>(&group);
      if (curve != nullptr && curve->matches("X#Synth", PluginScope_MAIN, 3)) {
        list.push_back(curve);
      }
    }
    return list;
  }
};

TEST(ClipboardPaste, AutomationPointsGoToTheirParametersCurveMadeWhenMissing) {
  PointDoc doc;
  doc.copy(doc.points_of(*doc.curve_a));
  doc.client.input([&](Root &) { doc.self->tx_paste(false); });
  EXPECT_EQ(doc.label(), "Paste Automation Points");
  const auto curves = doc.curves_b();
  ASSERT_EQ(curves.size(), 1u);
  std::vector<std::pair<double, double>> points;
  for (const TemporalEvent &event : curves[0]->_temporal_event_coll) {
    const auto &point = dynamic_cast<const AutomationPoint &>(event);
    points.emplace_back(point._position, point._value);
  }
  std::sort(points.begin(), points.end());
  // No cursor over the instance: the earliest goes to class position 0.
  EXPECT_EQ(points, (std::vector<std::pair<double, double>>{{0.0, 0.25}, {1.0, 0.75}}));
  EXPECT_EQ(doc.self->use_selection_sequence().get_objects().size(), 2u);
  EXPECT_EQ(doc.curve_a->_temporal_event_coll.size(), 2u) << "the source curve is untouched";
  // A second paste goes to the curve made by the first.
  doc.copy({doc.points_of(*doc.curve_a).front()});
  doc.client.input([&](Root &) { doc.self->tx_paste(false); });
  EXPECT_EQ(doc.label(), "Paste Automation Point");
  ASSERT_EQ(doc.curves_b().size(), 1u);
  EXPECT_EQ(doc.curves_b()[0]->_temporal_event_coll.size(), 3u);
}

TEST(ClipboardPaste, AnotherProcessorsPointsAreLeftOutOfTheCount) {
  PointDoc doc;
  std::vector<const kiv::vorl::Object *> objects{doc.note_a};
  objects.push_back(doc.points_of(*doc.curve_a).front());
  objects.push_back(doc.points_of(*doc.curve_other).front());
  doc.copy(objects);
  doc.client.input([&](Root &) { doc.self->tx_paste(false); });
  EXPECT_EQ(doc.label(), "Paste Pattern Events");
  EXPECT_EQ(doc.self->use_selection_sequence().get_objects().size(), 2u);
  EXPECT_EQ(doc.curves_b().size(), 1u);
  for (TemporalEventGroup &group : doc.class_b->_temporal_event_group_coll) {
    auto *curve = dynamic_cast<AutomationCurve *>(&group);
    EXPECT_TRUE(curve == nullptr || curve->_dsp_identifier.to_string() == "X#Synth");
  }
  // Only the foreign point: nothing pasted, an empty label.
  doc.copy(doc.points_of(*doc.curve_other));
  doc.client.input([&](Root &) { doc.self->tx_paste(false); });
  EXPECT_EQ(doc.label(), "");
  EXPECT_TRUE(doc.self->use_selection_sequence().get_objects().empty());
  kiv::vorl::PasteBoard::use_instance().clear();
}

// Plain keyboard notes paste from their copied values, read ahead of the
// inserts; whatever else lies between them on the board, each note must end
// up as the mold's own replay makes it.
TEST(ClipboardPaste, NotesFromTheirValuesEqualTheReplayOfTheirMolds) {
  enum Item { N0, N1, N2, P0, P1, FOREIGN };
  const std::vector<std::vector<Item>> boards = {
      {N0, N1, N2}, {P0, N0, N1, N2}, {N0, P0, N1, FOREIGN, N2}, {N2, N1, N0, P1}, {FOREIGN, N1}, {N1, N1},
  };
  using Values = std::tuple<double, double, std::int64_t, double>;
  for (const std::vector<Item> &items : boards) {
    SCOPED_TRACE(items.size());
    // The same document twice: one pastes, the other replays the molds.
    std::vector<Values> results[2];
    for (int road = 0; road < 2; ++road) {
      PointDoc doc;
      std::vector<const kiv::vorl::Object *> notes{doc.note_a};
      doc.client.session([&](Root &) {
        notes.push_back(&*doc.class_a->ext_add_note(5.0, 0.5, 3000000064LL, 0.3));
        notes.push_back(&*doc.class_a->ext_add_note(4.25, 2.0, -67, 0.6));
      });
      const auto points = doc.points_of(*doc.curve_a);
      std::vector<const kiv::vorl::Object *> objects;
      for (const Item item : items) {
        objects.push_back(item == P0        ? points[0]
                          : item == P1      ? points[1]
                          : item == FOREIGN ? doc.points_of(*doc.curve_other).front()
                                            : notes[static_cast<std::size_t>(item)]);
      }
      doc.copy(objects);
      TemporalEventGroup *group = nullptr;
      for (TemporalEventGroup &g : doc.class_b->_temporal_event_group_coll) {
        if (dynamic_cast<TemporalEventGroupKbdNote *>(&g) != nullptr) {
          group = &g;
        }
      }
      ASSERT_NE(group, nullptr);
      if (road == 0) {
        doc.client.input([&](Root &) { doc.self->tx_paste(false); });
      } else {
        // The replay, then the shift that puts the earliest pasted event
        // (the own curve's points count, the other processor's do not) at
        // class position 0, where no cursor lies over the instance.
        doc.client.session([&](Root &) {
          double smallest = std::numeric_limits<double>::max();
          std::vector<TemporalEvent *> pasted;
          for (const auto &mold : kiv::vorl::PasteBoard::use_instance()) {
            if (mold->is_of_type<NoteKbd>()) {
              pasted.push_back(&*group->_temporal_event_coll.paste(*mold));
              smallest = std::min(smallest, static_cast<double>(pasted.back()->_position));
            } else if (mold->get_ref() != doc.points_of(*doc.curve_other).front()->get_ref()) {
              smallest = std::min(smallest, mold->get_data_list().front()->get_value(&TemporalEvent::_position,
                                                                                      "_position"));
            }
          }
          for (TemporalEvent *event : pasted) {
            event->_position = static_cast<double>(event->_position) - smallest;
          }
        });
      }
      for (const TemporalEvent &event : group->_temporal_event_coll) {
        const auto &note = dynamic_cast<const NoteKbd &>(event);
        results[road].emplace_back(note._position, note._duration, note._index, note._velocity);
      }
      std::sort(results[road].begin(), results[road].end());
    }
    EXPECT_FALSE(results[0].empty());
    EXPECT_EQ(results[0], results[1]);
  }
  kiv::vorl::PasteBoard::use_instance().clear();
}

} // namespace
