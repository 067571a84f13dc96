#include "kiv/zarn/base/FrameKey.h"
#include "kiv/zarn/test/ViewRig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kiv::zarn {
namespace {

using test::Log;
using test::LogFrame;

struct KeyReceiver {
  void on_key(FrameKey::Event &event) {
    ++_cnt;
    _frame_ptr = &event._frame;
    _blocked_at_call_flag = event._event_ptr->is_blocked();
    _key = event._event_ptr->_key;
  }
  int _cnt = 0;
  FrameKey *_frame_ptr = nullptr;
  bool _blocked_at_call_flag = true;
  Key _key;
};

// A key frame in a real 100 × 100 view, below a frame that logs what passes
// by it.
class ZarnFrameKey : public ::testing::Test {
protected:
  ZarnFrameKey() {
    _scope.view().use_root_frame().insert_top(_key_frame);
    _key_frame.bind<KeyReceiver, &KeyReceiver::on_key>(_receiver);
  }
  ~ZarnFrameKey() override {
    if (_watch) {
      _watch->remove_from_parents();
    }
    _key_frame.remove_from_parents();
  }
  // A logging frame above the key frame.
  LogFrame &watch() {
    _watch = std::make_unique<LogFrame>(_log, "watch");
    _scope.view().use_root_frame().insert_top(*_watch);
    return *_watch;
  }
  bool press(const Key &key) { return _scope.view().key_pressed(key); }

  test::ViewScope _scope;
  Log _log;
  FrameKey _key_frame;
  KeyReceiver _receiver;
  std::unique_ptr<LogFrame> _watch;
};

TEST_F(ZarnFrameKey, APlainEscapeIsStoppedAndSignalsOnceShiftEscapeIsNotMatched) {
  _key_frame.add_key(Key(KeyCode_ESCAPE));
  EXPECT_TRUE(press(Key(KeyCode_ESCAPE)));
  EXPECT_EQ(_receiver._cnt, 1);
  EXPECT_EQ(_receiver._frame_ptr, &_key_frame);
  EXPECT_EQ(_receiver._key, Key(KeyCode_ESCAPE));
  EXPECT_FALSE(press(Key(KeyCode_ESCAPE).with_modifiers(true, false, false)));
  EXPECT_EQ(_receiver._cnt, 1);
}

TEST_F(ZarnFrameKey, HoldingTheKeyDownSignalsOnce) {
  _key_frame.add_key(Key(KeyCode_ESCAPE));
  EXPECT_TRUE(press(Key(KeyCode_ESCAPE)));
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(_scope.view().key_repeated(Key(KeyCode_ESCAPE)));
  }
  EXPECT_FALSE(_scope.view().key_released(Key(KeyCode_ESCAPE)));
  EXPECT_EQ(_receiver._cnt, 1);
}

TEST_F(ZarnFrameKey, AnEmptySetStopsNothing) {
  for (KeyCode code : {KeyCode_ESCAPE, KeyCode_RETURN}) {
    EXPECT_FALSE(press(Key(code)));
  }
  EXPECT_EQ(_receiver._cnt, 0);
}

TEST_F(ZarnFrameKey, AFrameOnTheFocusPathStoppingTheKeyKeepsTheCrumbPassFromTheKeyFrame) {
  _key_frame.add_key(Key(KeyCode_ESCAPE));
  LogFrame &focus = watch();
  focus.set_act([&](Event &event) {
    if (event._type == Event::Type_KEY_PRESSED && event._pass == Event::Pass_CRUMB) {
      focus.acquire_keyboard_focus();
    } else if (event._type == Event::Type_KEY_PRESSED && event._pass == Event::Pass_FOCUS) {
      event.block();
    }
  });
  // The first press gives the watch the focus; the key frame still takes it.
  EXPECT_TRUE(press(Key(KeyCode_ESCAPE)));
  ASSERT_EQ(_scope.view().get_keyboard_focus_frame_ptr(), &focus);
  _log.clear();
  EXPECT_TRUE(press(Key(KeyCode_ESCAPE)));
  EXPECT_EQ(_log, (Log{"watch:6/0"}));
  EXPECT_EQ(_receiver._cnt, 1);
}

TEST_F(ZarnFrameKey, AfterSetSpatialTheMatchStopsAtTheSpatialPassOnceAPress) {
  _key_frame.add_key(Key(KeyCode_ESCAPE));
  watch();
  EXPECT_TRUE(press(Key(KeyCode_ESCAPE)));
  EXPECT_EQ(_log, (Log{"watch:6/1", "watch:6/2"}));
  EXPECT_EQ(_receiver._cnt, 1);
  _log.clear();
  _key_frame.set_spatial();
  EXPECT_TRUE(press(Key(KeyCode_ESCAPE)));
  EXPECT_EQ(_log, (Log{"watch:6/1"}));
  EXPECT_EQ(_receiver._cnt, 2);
  // An unmatched key still travels through both passes.
  _log.clear();
  EXPECT_FALSE(press(Key(KeyCode_RETURN)));
  EXPECT_EQ(_log, (Log{"watch:6/1", "watch:6/2"}));
  EXPECT_EQ(_receiver._cnt, 2);
}

TEST_F(ZarnFrameKey, TheSameKeyAddedTwiceIsOneEntryAndClearKeysForgetsIt) {
  _key_frame.add_key(Key(KeyCode_RETURN));
  _key_frame.add_key(Key(KeyCode_RETURN));
  EXPECT_TRUE(press(Key(KeyCode_RETURN)));
  EXPECT_EQ(_receiver._cnt, 1);
  _key_frame.clear_keys();
  EXPECT_FALSE(press(Key(KeyCode_RETURN)));
  EXPECT_EQ(_receiver._cnt, 1);
}

TEST_F(ZarnFrameKey, TheDelegateRunsBeforeTheBlockAndNoDelegateStillBlocks) {
  _key_frame.add_key(Key(KeyCode_ESCAPE));
  EXPECT_TRUE(press(Key(KeyCode_ESCAPE)));
  EXPECT_FALSE(_receiver._blocked_at_call_flag);
  FrameKey unbound;
  unbound.add_key(Key(KeyCode_RETURN));
  _scope.view().use_root_frame().insert_top(unbound);
  EXPECT_TRUE(press(Key(KeyCode_RETURN)));
  unbound.remove_from_parents();
}

} // namespace
} // namespace kiv::zarn
