#include "kiv/zarn/DisplayClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kiv::zarn {
namespace {

struct Record {
  std::string what;
  int id;
  double time;
  bool operator==(const Record &other) const = default;
};

using Log = std::vector<Record>;

class RecordingListener : public ClockListener {
public:
  void set(Log &log, int id) {
    _log_ptr = &log;
    _id = id;
  }
  void init(double time) override { _log_ptr->push_back({"init", _id, time}); }
  void tick(double time) override {
    _log_ptr->push_back({"tick", _id, time});
    if (on_tick) {
      on_tick();
    }
  }
  std::function<void()> on_tick;

private:
  Log *_log_ptr = nullptr;
  int _id = 0;
};

// Listeners in one array, so that their addresses ascend with their index.
class ClockRig {
public:
  ClockRig() {
    for (int i = 0; i < 4; ++i) {
      listeners[i].set(log, i);
    }
  }
  std::vector<int> ticked_ids() const {
    std::vector<int> ids;
    for (const Record &record : log) {
      if (record.what == "tick") {
        ids.push_back(record.id);
      }
    }
    return ids;
  }
  Clock clock;
  Log log;
  RecordingListener listeners[4];
};

TEST(ZarnDisplayClock, StagesAreTickedInAscendingOrderWhateverTheRegistrationOrder) {
  ClockRig rig;
  rig.clock.add(rig.listeners[0], 10);
  rig.clock.add(rig.listeners[1], 0);
  rig.clock.add(rig.listeners[2], 1);
  rig.clock.tick(2.0);
  EXPECT_EQ(rig.ticked_ids(), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(rig.log.front(), (Record{"tick", 1, 2.0}));
  EXPECT_DOUBLE_EQ(rig.clock.get_time(), 2.0);
}

TEST(ZarnDisplayClock, ListenersOfOneStageAreCalledByAscendingAddress) {
  ClockRig rig;
  rig.clock.add(rig.listeners[3], 0);
  rig.clock.add(rig.listeners[0], 0);
  rig.clock.add(rig.listeners[2], 0);
  rig.clock.tick(1.0);
  EXPECT_EQ(rig.ticked_ids(), (std::vector<int>{0, 2, 3}));
}

TEST(ZarnDisplayClock, AddingTwiceToOneStageKeepsOneEntry) {
  ClockRig rig;
  rig.clock.add(rig.listeners[0], 0);
  rig.clock.add(rig.listeners[0], 0);
  rig.clock.tick(1.0);
  EXPECT_EQ(rig.ticked_ids(), (std::vector<int>{0}));
}

TEST(ZarnDisplayClock, ListenerInTwoStagesLeavesTheLowestFirst) {
  ClockRig rig;
  rig.clock.add(rig.listeners[0], 5);
  rig.clock.add(rig.listeners[0], 1);
  rig.clock.add(rig.listeners[1], 3);
  rig.clock.tick(1.0);
  EXPECT_EQ(rig.ticked_ids(), (std::vector<int>{0, 1, 0}));
  rig.log.clear();
  rig.clock.remove(rig.listeners[0]);
  rig.clock.tick(2.0);
  EXPECT_EQ(rig.ticked_ids(), (std::vector<int>{1, 0}));
}

TEST(ZarnDisplayClock, ListenerRemovingItselfIsNotCalledAgain) {
  ClockRig rig;
  rig.clock.add(rig.listeners[0], 0);
  rig.clock.add(rig.listeners[1], 0);
  rig.listeners[0].on_tick = [&rig] { rig.clock.remove(rig.listeners[0]); };
  rig.clock.tick(1.0);
  rig.clock.tick(2.0);
  EXPECT_EQ(rig.ticked_ids(), (std::vector<int>{0, 1, 1}));
}

TEST(ZarnDisplayClock, ListenerRemovedByAnEarlierStageIsSkippedInThatPass) {
  ClockRig rig;
  rig.clock.add(rig.listeners[0], 0);
  rig.clock.add(rig.listeners[1], 10);
  rig.clock.add(rig.listeners[2], 10);
  rig.listeners[0].on_tick = [&rig] {
    rig.clock.remove(rig.listeners[1]);
    rig.listeners[0].on_tick = nullptr;
  };
  rig.clock.tick(1.0);
  EXPECT_EQ(rig.ticked_ids(), (std::vector<int>{0, 2}));
  rig.log.clear();
  rig.clock.tick(2.0);
  EXPECT_EQ(rig.ticked_ids(), (std::vector<int>{0, 2}));
}

TEST(ZarnDisplayClock, ListenerAddedDuringATickGetsInitAtItsEndAndTicksNextTime) {
  ClockRig rig;
  rig.clock.init(0.5);
  rig.clock.add(rig.listeners[1], 0);
  rig.listeners[1].on_tick = [&rig] {
    rig.clock.add(rig.listeners[0], 0);
    rig.listeners[1].on_tick = nullptr;
  };
  rig.log.clear();
  rig.clock.tick(1.0);
  EXPECT_EQ(rig.log, (Log{{"tick", 1, 1.0}, {"init", 0, 1.0}}));
  rig.log.clear();
  rig.clock.tick(2.0);
  EXPECT_EQ(rig.log, (Log{{"tick", 0, 2.0}, {"tick", 1, 2.0}}));
}

TEST(ZarnDisplayClock, AddedAndRemovedInOnePassStaysOut) {
  ClockRig rig;
  rig.clock.init(0.0);
  rig.clock.add(rig.listeners[1], 0);
  rig.listeners[1].on_tick = [&rig] {
    rig.clock.add(rig.listeners[2], 0);
    rig.clock.remove(rig.listeners[2]);
    rig.listeners[1].on_tick = nullptr;
  };
  rig.clock.tick(1.0);
  rig.clock.tick(2.0);
  EXPECT_EQ(rig.ticked_ids(), (std::vector<int>{1, 1}));
}

TEST(ZarnDisplayClock, ListenerAddedAfterInitGetsInitWithTheCurrentTime) {
  ClockRig rig;
  rig.clock.init(3.25);
  rig.clock.add(rig.listeners[0], 1);
  EXPECT_EQ(rig.log, (Log{{"init", 0, 3.25}}));
}

TEST(ZarnDisplayClock, ListenersAddedBeforeInitGetTheirInitFromIt) {
  ClockRig rig;
  rig.clock.add(rig.listeners[2], 1);
  rig.clock.add(rig.listeners[0], 0);
  EXPECT_TRUE(rig.log.empty());
  EXPECT_FALSE(rig.clock.is_inited());
  rig.clock.init(4.0);
  EXPECT_EQ(rig.log, (Log{{"init", 0, 4.0}, {"init", 2, 4.0}}));
  // A restart initialises every listener again.
  rig.log.clear();
  rig.clock.init(9.0);
  EXPECT_EQ(rig.log, (Log{{"init", 0, 9.0}, {"init", 2, 9.0}}));
}

TEST(ZarnDisplayClock, RemovingAnUnknownListenerChangesNothing) {
  ClockRig rig;
  rig.clock.add(rig.listeners[0], 0);
  rig.clock.remove(rig.listeners[3]);
  rig.clock.tick(1.0);
  EXPECT_EQ(rig.ticked_ids(), (std::vector<int>{0}));
}

TEST(ZarnDisplayClock, TheProcessClockIsOneInstance) {
  EXPECT_EQ(&Clock::use_instance(), &Clock::use_instance());
}

} // namespace
} // namespace kiv::zarn
