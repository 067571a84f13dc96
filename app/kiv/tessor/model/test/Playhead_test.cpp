// A user's transport: position, play state and record arm carried by cues,
// the loop stored and undoable, and what a stop does from where it stands.

#include "ModelTestKit.h"

#include "kiv/tessor/model/ClientData.h"
#include "kiv/tessor/model/PlayheadInfo.h"
#include "kiv/util/BinaryStreamOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;
using Bytes = std::vector<std::uint8_t>;

struct TransportDoc {
  RecordingSlot slot;
  ModelClient client{slot};
  ClientData *self = nullptr;

  TransportDoc() {
    client.session([&](Root &root) { self = &*root.ext_add_client_data(); });
  }
  PlayheadInfo &playhead() { return self->use_playhead_info(); }
  void edit(const std::function<void(PlayheadInfo &)> &op) {
    client.input([&](Root &) { op(playhead()); });
  }
  void move_to(double pos) {
    edit([pos](PlayheadInfo &p) {
      ASSERT_TRUE(p.start_session_position());
      p.session_set_position(pos);
      p.commit_session_position();
    });
  }
  std::string undo_label() {
    std::string label = "<none>";
    client.use_root().get_undo_annotation(label);
    return label;
  }
};

TEST(Playhead, AStopWhileStoppedAlternatesBetweenTheCursorAndZero) {
  TransportDoc doc;
  doc.client.session([&](Root &) { doc.self->_view_sequence_info._cursor_x = 8.0; });
  std::vector<double> positions;
  for (int i = 0; i < 3; ++i) {
    doc.edit([](PlayheadInfo &p) { p.tx_stop(0.0, false); });
    positions.push_back(doc.playhead().get_position());
  }
  EXPECT_EQ(positions, (std::vector<double>{8.0, 0.0, 8.0}));
  EXPECT_TRUE(doc.playhead().is_stopped());
}

TEST(Playhead, AStopAfterTheReturnPointGoesBackToIt) {
  TransportDoc doc;
  doc.client.session([&](Root &) { doc.self->_view_sequence_info._cursor_x = 8.0; });
  doc.move_to(12.0);
  doc.edit([](PlayheadInfo &p) { p.tx_stop(0.0, false); });
  EXPECT_EQ(doc.playhead().get_position(), 8.0);
  // With the loop on, its begin is the return point.
  doc.edit([](PlayheadInfo &p) { p.tx_set_loop(2.0, 6.0); });
  doc.edit([](PlayheadInfo &p) { p.tx_stop(0.0, false); });
  EXPECT_EQ(doc.playhead().get_position(), 2.0);
  doc.edit([](PlayheadInfo &p) { p.tx_stop(0.0, false); });
  EXPECT_EQ(doc.playhead().get_position(), 0.0);
}

TEST(Playhead, AStopWhilePlayingGoesWhereThePlaybackStopped) {
  TransportDoc doc;
  doc.edit([](PlayheadInfo &p) { p.tx_play(); });
  EXPECT_TRUE(doc.playhead().is_playing());
  EXPECT_TRUE(doc.playhead().was_playing());
  doc.edit([](PlayheadInfo &p) { p.tx_stop(5.5, false); });
  EXPECT_EQ(doc.playhead().get_position(), 5.5);
  EXPECT_FALSE(doc.playhead().is_playing());
  doc.edit([](PlayheadInfo &p) { p.tx_play(); });
  doc.edit([](PlayheadInfo &p) { p.tx_stop(-3.0, false); });
  EXPECT_EQ(doc.playhead().get_position(), 0.0) << "never negative";
}

TEST(Playhead, PlayWhileRecordingDisarmsAndPlaysOnWhilePlayingFiresThePositionAgain) {
  TransportDoc doc;
  doc.move_to(3.0);
  doc.edit([](PlayheadInfo &p) { p.tx_toggle_trigger_record(); });
  doc.edit([](PlayheadInfo &p) { p.tx_play(); });
  ASSERT_TRUE(doc.playhead().is_recording());
  EXPECT_EQ(doc.playhead().get_record_state(), PlayheadInfo::RecordState_ON);
  bool position_changed = false;
  bool trigger_changed = false;
  kiv::vorl::test::FunctionObserver observer;
  observer._on_changed = [&](kiv::vorl::Object &) {
    position_changed = doc.playhead().position_changed();
    trigger_changed = doc.playhead().record_trigger_changed();
  };
  doc.client.bind(observer);
  doc.edit([](PlayheadInfo &p) { p.tx_play(); });
  EXPECT_TRUE(trigger_changed);
  EXPECT_FALSE(position_changed);
  EXPECT_TRUE(doc.playhead().is_playing());
  EXPECT_FALSE(doc.playhead().is_record_triggered());
  EXPECT_EQ(doc.playhead().get_record_state(), PlayheadInfo::RecordState_OFF);
  doc.edit([](PlayheadInfo &p) { p.tx_play(); });
  EXPECT_TRUE(position_changed);
  EXPECT_FALSE(trigger_changed);
  EXPECT_EQ(doc.playhead().get_position(), 3.0);
  static kiv::vorl::test::FunctionObserver idle;
  doc.client.bind(idle);
  EXPECT_EQ(doc.undo_label(), "<none>") << "the transport is no undo step";
}

TEST(Playhead, ACancelledTakeKeepsTheArmAndIsToldUntilPostSync) {
  TransportDoc doc;
  doc.edit([](PlayheadInfo &p) { p.tx_toggle_trigger_record(2.0); });
  EXPECT_EQ(doc.playhead().get_record_state(), PlayheadInfo::RecordState_TRIGGERED);
  EXPECT_EQ(doc.playhead().get_position(), 2.0);
  doc.edit([](PlayheadInfo &p) { p.tx_play(); });
  ASSERT_TRUE(doc.playhead().is_recording());
  bool canceled = false;
  bool armed = false;
  kiv::vorl::test::FunctionObserver observer;
  observer._on_changed = [&](kiv::vorl::Object &) {
    canceled = doc.playhead().is_record_canceled();
    armed = doc.playhead().is_record_triggered();
  };
  doc.client.bind(observer);
  doc.edit([](PlayheadInfo &p) { p.tx_stop(6.0, true); });
  EXPECT_TRUE(canceled);
  EXPECT_TRUE(armed);
  EXPECT_FALSE(doc.playhead().is_record_canceled()) << "after post_sync";
  EXPECT_TRUE(doc.playhead().is_record_triggered());
  EXPECT_EQ(doc.playhead().get_position(), 6.0);
  // Without cancelling, a stop while recording disarms.
  doc.edit([](PlayheadInfo &p) { p.tx_play(); });
  doc.edit([](PlayheadInfo &p) { p.tx_stop(7.0, false); });
  EXPECT_FALSE(canceled);
  EXPECT_FALSE(doc.playhead().is_record_triggered());
  static kiv::vorl::test::FunctionObserver idle;
  doc.client.bind(idle);
}

TEST(Playhead, SettingTheLoopOrdersItsEndsAndEqualEndsOnlyDisableIt) {
  TransportDoc doc;
  EXPECT_EQ(doc.playhead().get_loop_end_position(), 4.0);
  doc.edit([](PlayheadInfo &p) { p.tx_set_loop(8.0, 4.0); });
  EXPECT_TRUE(doc.playhead().is_loop_enabled());
  EXPECT_EQ(doc.playhead().get_loop_begin_position(), 4.0);
  EXPECT_EQ(doc.playhead().get_loop_end_position(), 8.0);
  EXPECT_EQ(doc.undo_label(), "Set Loop");
  doc.edit([](PlayheadInfo &p) { p.tx_set_loop(5.0, 5.0); });
  EXPECT_FALSE(doc.playhead().is_loop_enabled());
  EXPECT_EQ(doc.playhead().get_loop_begin_position(), 4.0);
  EXPECT_EQ(doc.playhead().get_loop_end_position(), 8.0);
  EXPECT_EQ(doc.undo_label(), "Disable Loop");
  doc.edit([](PlayheadInfo &p) { p.tx_toggle_loop(); });
  EXPECT_EQ(doc.undo_label(), "Enable Loop");
  EXPECT_TRUE(doc.playhead().is_loop_enabled());
  std::string annotation;
  std::string selection;
  doc.client.input([&](Root &root) { root.undo(annotation, selection); });
  EXPECT_FALSE(doc.playhead().is_loop_enabled()) << "loop edits are undone";
  doc.edit([](PlayheadInfo &p) { p.tx_set_loop(std::nan(""), 2.0); });
  EXPECT_EQ(doc.playhead().get_loop_begin_position(), 4.0) << "no number, no change";
}

TEST(Playhead, ALoopSessionIsLabelledByWhatItChanged) {
  struct Case {
    bool loop_on;
    std::function<void(PlayheadInfo &)> edits;
    const char *label;
  };
  const Case cases[] = {
      // Nothing the session tracks: the end moved by hand.
      {false, [](PlayheadInfo &p) { p._loop_end_pos = 9.0; }, "Loop"},
      {false, [](PlayheadInfo &p) { p.session_enable_loop(true); }, "Enable Loop"},
      {true, [](PlayheadInfo &p) { p.session_enable_loop(false); }, "Disable Loop"},
      {false,
       [](PlayheadInfo &p) {
         p.session_enable_loop(true);
         p.session_set_loop(1.0, 3.0);
       },
       "Set Loop"},
      {true, [](PlayheadInfo &p) { p.session_set_loop(2.0, 2.0); }, "Disable Loop"},
  };
  for (const Case &c : cases) {
    TransportDoc doc;
    if (c.loop_on) {
      doc.edit([](PlayheadInfo &p) { p.tx_enable_loop(true); });
    }
    doc.edit([&](PlayheadInfo &p) {
      ASSERT_TRUE(p.start_session_loop());
      c.edits(p);
      p.commit_session_loop();
    });
    EXPECT_EQ(doc.undo_label(), c.label);
  }
  TransportDoc doc;
  doc.edit([](PlayheadInfo &p) {
    ASSERT_TRUE(p.start_session_loop());
    EXPECT_FALSE(p.start_session_loop()) << "one at a time";
    p.session_set_loop(1.0, 3.0);
    p.revert_session_loop();
  });
  EXPECT_FALSE(doc.playhead().is_loop_enabled());
  EXPECT_EQ(doc.undo_label(), "<none>");
}

TEST(Playhead, APositionDragNeverGoesBelowZero) {
  TransportDoc doc;
  doc.move_to(3.0);
  doc.edit([](PlayheadInfo &p) {
    ASSERT_TRUE(p.start_session_position());
    p.session_add_to_position(-100.0);
    p.commit_session_position();
  });
  EXPECT_EQ(doc.playhead().get_position(), 0.0);
  doc.edit([](PlayheadInfo &p) {
    ASSERT_TRUE(p.start_session_position());
    p.session_set_position(9.0);
    p.revert_session_position();
  });
  EXPECT_EQ(doc.playhead().get_position(), 0.0) << "a reverted drag leaves nothing";
  EXPECT_EQ(doc.undo_label(), "<none>");
}

TEST(Playhead, TheLastOfTwoPositionsInOneChangeWins) {
  TransportDoc doc;
  doc.edit([](PlayheadInfo &p) {
    ASSERT_TRUE(p.start_session_position());
    p.session_set_position(2.0);
    p.session_set_position(5.0);
    p.commit_session_position();
  });
  EXPECT_EQ(doc.playhead().get_position(), 5.0);
}

TEST(Playhead, ShortUnknownOrOutOfRangeCueElementsAreIgnored) {
  TransportDoc doc;
  doc.move_to(4.0);
  doc.client.session([&](Root &) {
    PlayheadInfo &p = doc.playhead();
    const Bytes short_position = {0x40, 0x20};
    p._position_cue.fire(short_position.data(), static_cast<std::uint32_t>(short_position.size()));
    p._position_cue.fire(nullptr, 0);
    const std::uint8_t bad_state = 7;
    p._play_state_cue.fire(&bad_state, 1);
    p._play_state_cue.fire(nullptr, 0);
    const std::uint8_t bad_trigger = 3;
    p._record_trigger_cue.fire(&bad_trigger, 1);
    p._record_trigger_cue.fire(nullptr, 0);
  });
  EXPECT_EQ(doc.playhead().get_position(), 4.0);
  EXPECT_TRUE(doc.playhead().is_stopped());
  EXPECT_FALSE(doc.playhead().is_record_triggered());
  EXPECT_FALSE(doc.playhead().is_record_canceled());
}

TEST(Playhead, NothingMovesWhileAnotherSessionIsOpen) {
  TransportDoc doc;
  doc.client.session([&](Root &) {
    doc.playhead().tx_play();
    doc.playhead().tx_toggle_trigger_record();
    EXPECT_FALSE(doc.playhead().start_session_position());
  });
  EXPECT_TRUE(doc.playhead().is_stopped());
  EXPECT_FALSE(doc.playhead().is_record_triggered());
}

} // namespace
