// Two users' programs on one document server: the content one user adds
// below the tracks reaches the other's replica in the same order and with
// the same durations, and an undo takes it back from both.

#include "ProgramRig.h"
#include "test_support/Wait.h"

#include "kiv/tessor/model/AutomationCurve.h"
#include "kiv/tessor/model/ClientData.h"
#include "kiv/tessor/model/NoteKbd.h"
#include "kiv/tessor/model/PatternClassKbd.h"
#include "kiv/tessor/model/Plugin.h"
#include "kiv/tessor/model/Rack.h"
#include "kiv/tessor/model/Sample.h"
#include "kiv/tessor/model/SampleInfo.h"
#include "kiv/tessor/model/Tempo.h"
#include "kiv/tessor/model/TemporalEventGroupKbdNote.h"
#include "kiv/vorl/object/Args.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ProgramRig;
using kiv::tessor::model::test::ServerRig;

// What one replica shows of the shared content, in container order.
struct Content {
  std::vector<std::pair<double, double>> notes; // position, duration
  std::vector<std::pair<double, double>> points; // position, value
  double class_duration = -1.0;
  double curve_duration = -1.0;
  std::int64_t uploaded = -1;
  double tempo = 0.0;

  bool operator==(const Content &other) const = default;
};

PatternClassKbd *find_class(Root &root) {
  for (Rack &rack : root._rack_arr) {
    for (Plugin &plugin : rack._plugin_arr) {
      for (PatternClass &pattern_class : plugin._pattern_class_coll) {
        if (auto *kbd = dynamic_cast<PatternClassKbd *>(&pattern_class)) {
          return kbd;
        }
      }
    }
  }
  return nullptr;
}

AutomationCurve *find_curve(PatternClassKbd &pattern_class) {
  for (TemporalEventGroup &group : pattern_class._temporal_event_group_coll) {
    if (auto *curve = dynamic_cast<AutomationCurve *>(&group)) {
      return curve;
    }
  }
  return nullptr;
}

Content read_content(kiv::vorl::DocumentClient &doc) {
  Content content;
  auto *root = dynamic_cast<Root *>(doc.get_root());
  PatternClassKbd *pattern_class = root != nullptr ? find_class(*root) : nullptr;
  if (pattern_class == nullptr) {
    return content;
  }
  if (TemporalEventGroupKbdNote *notes = pattern_class->get_group_kbd_note_ptr()) {
    for (const TemporalEvent &event : notes->_temporal_event_coll) {
      const auto &note = dynamic_cast<const Note &>(event);
      content.notes.emplace_back(note.get_position(), note.get_duration());
    }
  }
  if (AutomationCurve *curve = find_curve(*pattern_class)) {
    for (const TemporalEvent &event : curve->_temporal_event_coll) {
      const auto &point = dynamic_cast<const AutomationPoint &>(event);
      content.points.emplace_back(point.get_position(), static_cast<double>(point._value));
    }
    content.curve_duration = curve->get_duration();
  }
  content.class_duration = pattern_class->get_duration();
  if (!root->_sample_coll.empty()) {
    content.uploaded = root->_sample_coll.front().use_low_q_layer().get_upload_state();
  }
  if (!root->_tempo_coll.empty()) {
    content.tempo = root->_tempo_coll.front().get_tempo();
  }
  return content;
}

TEST(EventsTwoUsers, ContentAddedByOneUserReachesTheOtherAndAnUndoTakesItBackFromBoth) {
  ServerRig server;
  ProgramRig alice(server.get_port(), "alice");
  ASSERT_TRUE(alice.join());
  alice.session(0, [](Root &root) {
    static_cast<void>(root.ext_add_client_data());
    kiv::vorl::Args none;
    Rack &rack = *root._rack_arr.insert(root._rack_arr.end(), none);
    kiv::vorl::Args args;
    args.push(std::string("Synth")).push(std::string("X#Synth"));
    Plugin &synth = *rack._plugin_arr.insert(rack._plugin_arr.end(), args);
    auto &pattern_class = dynamic_cast<PatternClassKbd &>(*synth.ext_add_pattern_class());
    static_cast<void>(pattern_class.ext_use_automation_curve(PluginScope_MAIN, 0));
    kiv::vorl::Args tempo_args;
    tempo_args.push(0.0).push(120.0);
    root._tempo_coll.insert(tempo_args);
    SampleInfo info;
    info._nbr_sample = 1000;
    info._sample_rate = 44100.0;
    info._chn_cnt = 1;
    static_cast<void>(root.ext_add_sample(info));
  });
  ProgramRig bob(server.get_port(), "bob");
  ASSERT_TRUE(bob.join());
  bob.session(0, [](Root &root) { static_cast<void>(root.ext_add_client_data()); });
  ASSERT_TRUE(kiv::test::wait_until([&] {
    Content seen;
    bob.call(0, [&](kiv::vorl::DocumentClient &doc) { seen = read_content(doc); });
    return seen.tempo == 120.0 && seen.uploaded == 0;
  }));

  // Alice's edits, each its own transaction.
  const auto edit = [&](const std::function<void(Root &)> &fn) {
    alice.call(0, [&](kiv::vorl::DocumentClient &doc) {
      fn(*dynamic_cast<Root *>(doc.get_root()));
      doc.notify_post_user_inputs_tasks();
    });
  };
  edit([](Root &root) { find_class(root)->tx_add_note(4.0, 2.0, 60, 0.8); });
  edit([](Root &root) { find_curve(*find_class(root))->tx_add_point(6.5, 0.25, kiv::lurn::ParamPoint::Type_CURVE); });
  edit([](Root &root) {
    const std::vector<std::uint8_t> key(24, 7);
    SampleCompLayer &layer = root._sample_coll.front()._low_q_layer;
    layer.tx_add_block(key.data(), 24, 0, 600);
    layer.tx_add_block(key.data(), 24, 600, 400);
  });
  edit([](Root &root) { root._tempo_coll.front().tx_set_tempo(90.0); });
  edit([](Root &root) { find_class(root)->tx_add_note(1.0, 0.5, 64, 0.5); });

  // Notes go by position: the note added last comes first.
  const Content expected{{{1.0, 0.5}, {4.0, 2.0}}, {{6.5, 0.25}}, 6.5, 6.5, 1000, 90.0};
  Content at_alice;
  alice.call(0, [&](kiv::vorl::DocumentClient &doc) { at_alice = read_content(doc); });
  ASSERT_EQ(at_alice, expected);
  Content at_bob;
  ASSERT_TRUE(kiv::test::wait_until([&] {
    bob.call(0, [&](kiv::vorl::DocumentClient &doc) { at_bob = read_content(doc); });
    return at_bob == at_alice;
  })) << "bob has " << at_bob.notes.size() << " notes, " << at_bob.points.size() << " points";

  std::string annotation;
  std::string selection;
  alice.call(0, [&](kiv::vorl::DocumentClient &doc) {
    EXPECT_EQ(dynamic_cast<Root *>(doc.get_root())->undo(annotation, selection), 0);
    doc.notify_post_user_inputs_tasks();
  });
  EXPECT_EQ(annotation, "Add Note");
  const std::vector<std::pair<double, double>> left{{4.0, 2.0}};
  ASSERT_TRUE(kiv::test::wait_until([&] {
    Content a;
    Content b;
    alice.call(0, [&](kiv::vorl::DocumentClient &doc) { a = read_content(doc); });
    bob.call(0, [&](kiv::vorl::DocumentClient &doc) { b = read_content(doc); });
    return a.notes == left && b.notes == left && a == b;
  }));
}

} // namespace
