#include "kiv/mem/trans/TransactionGuardMultiple.h"
#include "kiv/mem/trans/TransactionMultiple.h"

#include "kiv/conc/trans/BufferizedObj.h"
#include "kiv/sys/Mutex.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using kiv::mem::TransactionGuardMultiple;
using kiv::mem::TransactionInterface;
using kiv::mem::TransactionMultiple;

// Calls of every test transaction, in order, from any thread.
class CallLog {
public:
  void add(const std::string &entry) {
    std::lock_guard<std::mutex> lock(_mutex);
    _entries.push_back(entry);
  }
  std::vector<std::string> entries() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _entries;
  }
  void reset() {
    std::lock_guard<std::mutex> lock(_mutex);
    _entries.clear();
  }

private:
  mutable std::mutex _mutex;
  std::vector<std::string> _entries;
};

// A transaction that records its calls as "commit a", "rollback b", ...
class RecTransaction : public TransactionInterface {
public:
  RecTransaction(CallLog &log, std::string name) : _log(log), _name(std::move(name)) {}

  void start() { _started = true; }
  bool throw_on_commit = false;

protected:
  bool do_has_transaction_started() const override { return _started; }
  void do_commit_fast() override {
    if (throw_on_commit) {
      _log.add("throw " + _name);
      throw std::runtime_error("commit of " + _name);
    }
    _log.add("commit " + _name);
    _started = false;
    _committed = true;
  }
  bool do_has_been_committed() const override { return _committed; }
  void do_rollback() override {
    _log.add("rollback " + _name);
    _started = false;
  }
  void do_clean() override {
    _log.add("clean " + _name);
    _committed = false;
  }

private:
  CallLog &_log;
  std::string _name;
  bool _started = false;
  bool _committed = false;
};

using Calls = std::vector<std::string>;

struct Fixture {
  CallLog log;
  kiv::sys::Mutex main_mutex;
  TransactionMultiple group{main_mutex};
  RecTransaction a{log, "a"};
  RecTransaction b{log, "b"};
  RecTransaction c{log, "c"};
  RecTransaction d{log, "d"};
};

TEST(TransactionMultiple, AGroupOfThreePublishesAllOnTheThirdCommit) {
  Fixture f;
  f.a.start();
  f.group.add(f.a);
  f.group.add(f.b);
  f.group.add(f.c);
  EXPECT_TRUE(f.group.has_transaction_started());
  EXPECT_FALSE(f.group.has_been_committed());

  f.group.commit_fast();
  f.group.commit_fast();
  EXPECT_TRUE(f.log.entries().empty());
  EXPECT_EQ(2, f.group.get_nbr_commits());
  EXPECT_FALSE(f.group.has_been_committed());

  f.group.commit_fast();
  EXPECT_EQ((Calls{"commit a", "commit b", "commit c"}), f.log.entries());
  EXPECT_TRUE(f.group.has_been_committed());

  f.group.clean();
  EXPECT_EQ((Calls{"commit a", "commit b", "commit c", "clean a", "clean b", "clean c"}), f.log.entries());
  EXPECT_EQ(0, f.group.get_nbr_trans());
  EXPECT_EQ(0, f.group.get_nbr_commits());
}

TEST(TransactionMultiple, AnEmptyGroupCountsAsCommittedAndNotStarted) {
  Fixture f;
  EXPECT_TRUE(f.group.has_been_committed());
  EXPECT_FALSE(f.group.has_transaction_started());
  f.group.clean();
  f.group.rollback();
  EXPECT_EQ(0, f.group.get_nbr_commits());
  EXPECT_TRUE(f.log.entries().empty());
}

TEST(TransactionMultiple, MembersAlreadyCommittedAreNotCommittedAgain) {
  Fixture f;
  f.group.add(f.a);
  f.group.add(f.b);
  f.a.commit_fast(); // published on its own earlier
  f.log.reset();
  f.group.commit_fast();
  f.group.commit_fast();
  EXPECT_EQ((Calls{"commit b"}), f.log.entries());
}

TEST(TransactionMultiple, ReAddingAMemberMovesItToTheEndAndTakesBackOneCommit) {
  Fixture f;
  f.group.add(f.a);
  f.group.add(f.b);
  f.group.add(f.c);
  f.group.commit_fast();
  f.group.commit_fast();
  f.group.add(f.a);
  EXPECT_EQ(3, f.group.get_nbr_trans());
  EXPECT_EQ(1, f.group.get_nbr_commits());
  EXPECT_TRUE(f.group.has(f.a));
  EXPECT_FALSE(f.group.has(f.d));

  f.group.commit_fast();
  EXPECT_TRUE(f.log.entries().empty());
  f.group.commit_fast();
  EXPECT_EQ((Calls{"commit b", "commit c", "commit a"}), f.log.entries());
}

TEST(TransactionMultiple, ReAddingWithNoCommitCountedKeepsTheCountAtZero) {
  Fixture f;
  f.group.add(f.a);
  f.group.add(f.a);
  EXPECT_EQ(1, f.group.get_nbr_trans());
  EXPECT_EQ(0, f.group.get_nbr_commits());
  f.group.commit_fast();
  EXPECT_EQ((Calls{"commit a"}), f.log.entries());
}

TEST(TransactionMultiple, CleanBelowAFullCountChangesNothing) {
  Fixture f;
  kiv::sys::Mutex extra;
  f.group.add(f.a);
  f.group.add(f.b);
  f.group.add_mutex(extra);
  f.group.commit_fast();
  f.group.clean();
  EXPECT_TRUE(f.log.entries().empty());
  EXPECT_EQ(2, f.group.get_nbr_trans());
  EXPECT_EQ(1, f.group.get_nbr_commits());
  EXPECT_TRUE(f.group.has(extra));
}

TEST(TransactionMultiple, RollbackUndoesTheCountedMembersAndOneMoreNewestFirst) {
  Fixture f;
  kiv::sys::Mutex extra;
  f.group.add(f.a);
  f.group.add(f.b);
  f.group.add(f.c);
  f.group.add_mutex(extra);
  f.group.commit_fast();
  f.group.rollback();
  EXPECT_EQ((Calls{"rollback c", "rollback b"}), f.log.entries());
  EXPECT_EQ(1, f.group.get_nbr_trans());
  EXPECT_EQ(0, f.group.get_nbr_commits());
  EXPECT_FALSE(f.group.has(extra));
}

TEST(TransactionMultiple, ARollbackShortOfMembersStopsAtAnEmptyList) {
  Fixture f;
  f.group.add(f.a);
  f.group.add(f.b);
  f.group.add_no_check(f.c);
  f.group.commit_fast();
  f.group.commit_fast();
  f.group.add(f.c); // the count drops to 1, three members remain
  f.group.commit_fast();
  f.group.rollback(); // three steps over three members
  f.group.rollback(); // one step over none
  EXPECT_EQ((Calls{"rollback c", "rollback b", "rollback a"}), f.log.entries());
  EXPECT_EQ(0, f.group.get_nbr_trans());
}

TEST(TransactionMultiple, ExtraMutexesAreLockedBeforeTheMainOneAndAllAreReleased) {
  Fixture f;
  kiv::sys::Mutex extra_1;
  kiv::sys::Mutex extra_2;
  f.group.add(f.a);
  f.group.add_mutex(extra_1);
  f.group.add_mutex(extra_2);
  EXPECT_TRUE(f.group.has(extra_2));
  f.group.commit_fast();
  EXPECT_EQ((Calls{"commit a"}), f.log.entries());
  // Every mutex is free again: this thread can take each once.
  for (const kiv::sys::Mutex *m : {&f.main_mutex, &extra_1, &extra_2}) {
    m->lock();
    m->unlock();
  }
}

// A thread holds one mutex of the group until the committing thread has
// started its commit; every publication must come after the release.
void check_gate(bool hold_main) {
  kiv::test::Watchdog watchdog("the gate test");
  Fixture f;
  kiv::sys::Mutex extra;
  f.group.add(f.a);
  f.group.add(f.b);
  f.group.add(f.c);
  f.group.add_mutex(extra);
  f.group.commit_fast();
  f.group.commit_fast();

  const kiv::sys::Mutex &gate = hold_main ? f.main_mutex : extra;
  std::atomic<bool> held{false};
  std::atomic<bool> committing{false};
  std::thread holder([&] {
    gate.lock();
    held = true;
    EXPECT_TRUE(kiv::test::wait_until([&] { return committing.load(); }));
    f.log.add("released");
    gate.unlock();
  });
  ASSERT_TRUE(kiv::test::wait_until([&] { return held.load(); }));
  std::thread committer([&] {
    committing = true;
    f.group.commit_fast();
  });
  committer.join();
  holder.join();
  EXPECT_EQ((Calls{"released", "commit a", "commit b", "commit c"}), f.log.entries());
}

TEST(TransactionMultiple, NothingIsPublishedWhileAnotherThreadHoldsTheMainMutex) { check_gate(true); }

TEST(TransactionMultiple, NothingIsPublishedWhileAnotherThreadHoldsTheFirstExtraMutex) { check_gate(false); }

TEST(TransactionMultiple, AThrowingMemberRollsBackTheRestAndTheCountIsWhatWasPublished) {
  Fixture f;
  kiv::sys::Mutex extra;
  f.group.add(f.a);
  f.group.add(f.b);
  f.group.add(f.c);
  f.group.add(f.d);
  f.group.add_mutex(extra);
  f.b.throw_on_commit = true;
  f.group.commit_fast();
  f.group.commit_fast();
  f.group.commit_fast();
  EXPECT_THROW(f.group.commit_fast(), std::runtime_error);
  EXPECT_EQ((Calls{"commit a", "throw b", "rollback d", "rollback c", "rollback b"}), f.log.entries());
  EXPECT_EQ(1, f.group.get_nbr_trans());
  EXPECT_EQ(1, f.group.get_nbr_commits());
  EXPECT_TRUE(f.group.has(f.a));
  EXPECT_TRUE(f.group.has_been_committed());
  for (const kiv::sys::Mutex *m : {&f.main_mutex, &extra}) {
    m->lock();
    m->unlock();
  }
  f.group.clean();
  EXPECT_EQ("clean a", f.log.entries().back());
  EXPECT_EQ(0, f.group.get_nbr_trans());
}

TEST(TransactionMultiple, AMutexThatCannotBeTakenRollsBackEveryMemberAndReleasesTheOthers) {
  Fixture f;
  kiv::sys::Mutex extra;
  f.group.add(f.a);
  f.group.add(f.b);
  f.group.add_mutex(extra);
  f.group.add_mutex(f.main_mutex); // taken again after the extras: refused
  f.group.commit_fast();
  EXPECT_THROW(f.group.commit_fast(), std::runtime_error);
  EXPECT_EQ((Calls{"rollback b", "rollback a"}), f.log.entries());
  EXPECT_EQ(0, f.group.get_nbr_trans());
  EXPECT_EQ(0, f.group.get_nbr_commits());
  for (const kiv::sys::Mutex *m : {&f.main_mutex, &extra}) {
    m->lock();
    m->unlock();
  }
}

TEST(TransactionMultipleGuard, CommitCountsOneCommitPerMemberAddedSinceTheGuard) {
  Fixture f;
  {
    TransactionGuardMultiple guard(f.group);
    f.group.add(f.a);
    f.group.add(f.b);
    guard.commit_fast();
    EXPECT_EQ((Calls{"commit a", "commit b"}), f.log.entries());
  }
  EXPECT_EQ((Calls{"commit a", "commit b", "clean a", "clean b"}), f.log.entries());
  EXPECT_EQ(0, f.group.get_nbr_trans());
}

TEST(TransactionMultipleGuard, AGuardLeftWithoutCommitRollsBackOnlyWhatWasAddedAfterItNewestFirst) {
  Fixture f;
  f.group.add(f.a);
  {
    TransactionGuardMultiple guard(f.group);
    f.group.add(f.b);
    f.group.add(f.c);
  }
  EXPECT_EQ((Calls{"rollback c", "rollback b"}), f.log.entries());
  EXPECT_EQ(1, f.group.get_nbr_trans());
  EXPECT_TRUE(f.group.has(f.a));
}

TEST(TransactionMultipleGuard, AnExceptionThroughTheScopeRollsBack) {
  Fixture f;
  EXPECT_THROW(
      {
        TransactionGuardMultiple guard(f.group);
        f.group.add(f.a);
        throw std::runtime_error("edit failed");
      },
      std::runtime_error);
  EXPECT_EQ((Calls{"rollback a"}), f.log.entries());
  EXPECT_EQ(0, f.group.get_nbr_trans());
}

TEST(TransactionMultipleGuard, AnOuterGuardFailingAfterAnInnerCommitLeavesTheGroupEmpty) {
  Fixture f;
  {
    TransactionGuardMultiple outer(f.group);
    f.group.add(f.a);
    {
      TransactionGuardMultiple inner(f.group);
      f.group.add(f.b);
      f.group.add(f.c);
      inner.commit_fast();
    }
    EXPECT_TRUE(f.log.entries().empty());
    EXPECT_EQ(2, f.group.get_nbr_commits());
  }
  EXPECT_EQ((Calls{"rollback c", "rollback b", "rollback a"}), f.log.entries());
  EXPECT_EQ(0, f.group.get_nbr_trans());
  EXPECT_EQ(0, f.group.get_nbr_commits());
}

TEST(TransactionMultipleGuard, NestedGuardsPublishOnTheOuterCommit) {
  Fixture f;
  {
    TransactionGuardMultiple outer(f.group);
    f.group.add(f.a);
    {
      TransactionGuardMultiple inner(f.group);
      f.group.add(f.b);
      inner.commit_fast();
    }
    EXPECT_TRUE(f.log.entries().empty());
    outer.commit_fast();
  }
  EXPECT_EQ((Calls{"commit a", "commit b", "clean a", "clean b"}), f.log.entries());
}

TEST(TransactionMultipleGuard, AFailedCommitCleansWhatWasPublishedAndPassesTheExceptionOn) {
  Fixture f;
  f.b.throw_on_commit = true;
  EXPECT_THROW(
      {
        TransactionGuardMultiple guard(f.group);
        f.group.add(f.a);
        f.group.add(f.b);
        guard.commit_fast();
      },
      std::runtime_error);
  EXPECT_EQ((Calls{"commit a", "throw b", "rollback b", "clean a"}), f.log.entries());
  EXPECT_EQ(0, f.group.get_nbr_trans());
}

// Real members: two double-buffered objects published as one step.
TEST(TransactionMultipleGuard, BufferizedObjectsArePublishedTogether) {
  kiv::sys::Mutex main_mutex;
  TransactionMultiple group(main_mutex);
  kiv::conc::BufferizedObj<std::vector<int>> x;
  kiv::conc::BufferizedObj<std::string> y;
  {
    TransactionGuardMultiple guard(group);
    x.use_for_mod().push_back(5);
    group.add(x);
    y.use_for_mod() = "new";
    group.add(y);
    EXPECT_TRUE(x.use_safe().empty());
    EXPECT_EQ("", y.use_safe());
    guard.commit_fast();
    EXPECT_EQ(std::vector<int>{5}, x.use_safe());
    EXPECT_EQ("new", y.use_safe());
  }
  EXPECT_FALSE(x.has_been_committed());
  {
    TransactionGuardMultiple guard(group);
    x.use_for_mod().push_back(6);
    group.add(x);
  }
  EXPECT_EQ(std::vector<int>{5}, x.use_safe());
  EXPECT_FALSE(x.has_transaction_started());
}

} // namespace
