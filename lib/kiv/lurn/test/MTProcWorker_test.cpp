#include "MTProcTestMgr.h"
#include "ProcTestNodes.h"

#include "kiv/lurn/AudioProcSupport.h"
#include "kiv/lurn/AudioProcTaskData.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using kiv::lurn::AudioProcSupport;
using kiv::lurn::AudioProcTaskData;
using kiv::lurn::MTProcSync;
using namespace kiv::lurn::test;

constexpr long BLOCK = 128;

class Rig {
public:
  void prepare(MTProcTestMgr &mgr) {
    _g.set_cb(&_aps);
    _aps.prepare(_g, _g._devs, _g._graph);
    mgr.prepare_for(_aps);
  }
  TestGraph _g;
  AudioProcSupport _aps;
};

int count_threads_named(const std::string &name) {
  int count = 0;
  DIR *dir = opendir("/proc/self/task");
  if (dir == nullptr) {
    return -1;
  }
  while (dirent *entry = readdir(dir)) {
    if (entry->d_name[0] == '.') {
      continue;
    }
    std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
    std::string line;
    std::getline(comm, line);
    count += (line == name) ? 1 : 0;
  }
  closedir(dir);
  return count;
}

TEST(MTProcWorker, TaskRecordsCarryTheirFourFields) {
  AudioProcSupport aps;
  AudioProcTaskData task;
  EXPECT_EQ(task.get_dev_index(), -1);
  task.init(aps, nullptr, 7, 256);
  AudioProcTaskData copy(task);
  EXPECT_EQ(&copy.use_audio_proc_support(), &aps);
  EXPECT_EQ(copy.use_data_core(), nullptr);
  EXPECT_EQ(copy.get_dev_index(), 7);
  EXPECT_EQ(copy.get_nbr_spl(), 256);
}

TEST(MTProcWorker, SemaphoreWaitsRunOutAndReleasesAreTaken) {
  kiv::test::Watchdog wd(60.0, "MTProcSync waits");
  MTProcSync sync;
  sync.worker_add_task_post(2);
  EXPECT_FALSE(sync.worker_wait());
  EXPECT_FALSE(sync.worker_wait());
  EXPECT_TRUE(sync.worker_wait());
  sync.worker_wake_up(1);
  EXPECT_FALSE(sync.worker_wait());
  sync.worker_add_task_post(0);
  EXPECT_TRUE(sync.worker_wait());
  sync.mgr_signal();
  EXPECT_FALSE(sync.mgr_wait());
  EXPECT_TRUE(sync.mgr_wait());
}

// A waiter first polls, then sleeps: a wake-up given from another thread
// is taken either way, exactly once, and without one the wait still ends.
TEST(MTProcWorker, WaitsTakeWakeUpsFromOtherThreadsWhetherPollingOrAsleep) {
  kiv::test::Watchdog wd(60.0, "MTProcSync across threads");
  MTProcSync sync;
  for (int round = 0; round < 20; ++round) {
    std::atomic<int> taken{0};
    std::thread worker([&] {
      while (sync.worker_wait()) {
      }
      ++taken;
      sync.mgr_signal();
    });
    sync.worker_add_task_post(1);
    while (sync.mgr_wait()) {
    }
    worker.join();
    ASSERT_EQ(taken.load(), 1) << round;
  }
  EXPECT_TRUE(sync.worker_wait());
  EXPECT_TRUE(sync.mgr_wait());
}

TEST(MTProcWorker, OneThreadHasNoWorkerAndTouchesNoSemaphore) {
  MTProcTestMgr mgr(1);
  Rig r;
  const int a = r._g.add(std::make_unique<SourceProc>(1.0f), {}, {1});
  const int b = r._g.add(std::make_unique<GainProc>(2.0f), {1}, {1});
  r._g.connect(a, b);
  r.prepare(mgr);
  for (int i = 0; i < 5; ++i) {
    mgr.process(r._aps, BLOCK);
  }
  EXPECT_EQ(mgr.get_nbr_workers(), 0);
  EXPECT_EQ(mgr.get_nbr_sync_calls(), 0);
  EXPECT_EQ(r._g.proc(b)._nbr_calls.load(), 5);
}

TEST(MTProcWorker, AGraphWithoutSourceEndsTheCycleAtOnce) {
  kiv::test::Watchdog wd(60.0, "empty cycles");
  for (const int threads : {1, 4}) {
    MTProcTestMgr mgr(threads);
    Rig r;
    r.prepare(mgr);
    for (int i = 0; i < 20; ++i) {
      mgr.process(r._aps, BLOCK);
    }
    EXPECT_EQ(r._aps.get_nbr_buf_alloc(), 0);
  }
}

TEST(MTProcWorker, ANodeFedByTwoSourcesRunsOnceAfterTheLater) {
  kiv::test::Watchdog wd(60.0, "two sources");
  for (const int threads : {1, 2, 4}) {
    MTProcTestMgr mgr(threads);
    Rig r;
    std::atomic<int> step{0};
    const int a = r._g.add(std::make_unique<SourceProc>(1.0f), {}, {1});
    const int b = r._g.add(std::make_unique<SourceProc>(2.0f), {}, {1});
    const int c = r._g.add(std::make_unique<GainProc>(1.0f), {1, 1}, {1});
    r._g.connect(a, c, 0, 0);
    r._g.connect(b, c, 0, 1);
    for (int n : {a, b, c}) {
      r._g.proc(n)._step_counter = &step;
    }
    r.prepare(mgr);
    for (int cycle = 1; cycle <= 200; ++cycle) {
      mgr.process(r._aps, BLOCK);
      ASSERT_EQ(r._g.proc(c)._nbr_calls.load(), cycle) << threads;
      ASSERT_GT(r._g.proc(c)._last_step.load(), r._g.proc(a)._last_step.load());
      ASSERT_GT(r._g.proc(c)._last_step.load(), r._g.proc(b)._last_step.load());
    }
  }
}

// Eight chains of two gains from sources of their own, all summed by one
// recorder's adapter.
std::vector<float> run_chains(int threads, int cycles) {
  MTProcTestMgr mgr(threads);
  Rig r;
  auto rec_ptr = std::make_unique<RecorderProc>();
  RecorderProc &rec = *rec_ptr;
  const int sink = r._g.add(std::move(rec_ptr), {1}, {});
  for (int chain = 0; chain < 8; ++chain) {
    const int s = r._g.add(std::make_unique<SourceProc>(static_cast<float>(chain + 1)), {}, {2});
    const int g1 = r._g.add(std::make_unique<GainProc>(0.5f), {2}, {2});
    const int g2 = r._g.add(std::make_unique<GainProc>(static_cast<float>(chain), 3), {2}, {1});
    r._g.connect(s, g1);
    r._g.connect(g1, g2);
    r._g.connect(g2, sink, 0, 0, 0.25f);
  }
  r.prepare(mgr);
  for (int i = 0; i < cycles; ++i) {
    mgr.process(r._aps, BLOCK);
    EXPECT_EQ(r._aps.get_nbr_buf_alloc(), 0);
  }
  return rec._rec;
}

TEST(MTProcWorker, ManyThreadsGiveTheSameSamplesAsOne) {
  kiv::test::Watchdog wd(100.0, "threads against one");
  const std::vector<float> one = run_chains(1, 50);
  ASSERT_EQ(one.size(), static_cast<size_t>(50 * BLOCK));
  // sum over chains of 0.25 * k * 0.5 * (k + 1), after the 3-sample delay.
  float expect = 0.0f;
  for (int k = 0; k < 8; ++k) {
    expect += 0.25f * static_cast<float>(k) * 0.5f * static_cast<float>(k + 1);
  }
  EXPECT_FLOAT_EQ(one[2], 0.0f);
  EXPECT_FLOAT_EQ(one[3], expect);
  for (const int threads : {2, 4, 8}) {
    EXPECT_EQ(run_chains(threads, 50), one) << threads;
  }
}

// Writes every channel of its outputs, read or not, as a plug-in that
// ignores the trash flag does, and keeps the pointers it wrote. When given a
// meeting point it waits there each cycle for its partner before writing, so
// that the two run at the same time on two threads.
class WriteAllProc : public TestProc {
public:
  std::atomic<int> *_meet = nullptr;
  std::atomic<bool> _met_every_time{true};
  int _nbr_cycles = 0;
  std::set<const float *> _written;

protected:
  void do_process_audio(kiv::lurn::AudioNode &node, long nbr_spl) override {
    note_call();
    ++_nbr_cycles;
    if (_meet != nullptr) {
      const int target = 2 * _nbr_cycles;
      _meet->fetch_add(1);
      if (!kiv::test::wait_until([&] { return _meet->load() >= target; })) {
        _met_every_time = false;
      }
    }
    for (int p = 0; p < node.use_pin_list(kiv::dsp::PinDir_OUT).get_nbr_pins(); ++p) {
      auto &out = pin_data(*_cb, node, kiv::dsp::PinDir_OUT, p);
      for (int c = 0; c < out.get_nbr_chn(); ++c) {
        for (long s = 0; s < nbr_spl; ++s) {
          out.use_chn(c)[s] = static_cast<float>(s);
        }
        _written.insert(out.use_chn_ro(c));
      }
      out.set_activity(kiv::dsp::AudioDataMultiChn::Activity_NORMAL);
    }
  }
};

// Two chains whose nodes write unread channels, processed on two threads,
// their first nodes meeting every cycle: no buffer one chain writes is ever
// written by the other.
TEST(MTProcWorker, TwoChainsOnTwoThreadsNeverShareAWrittenBuffer) {
  kiv::test::Watchdog wd(100.0, "two chains");
  MTProcTestMgr mgr(2);
  Rig r;
  std::atomic<int> meet{0};
  // Chain 1: one source of two unread stereo pins. Chain 2: a source of four
  // channels, two of them unread, into a node whose mono output nobody reads.
  const int a = r._g.add(std::make_unique<WriteAllProc>(), {}, {2, 2});
  const int b = r._g.add(std::make_unique<WriteAllProc>(), {}, {4});
  const int c = r._g.add(std::make_unique<WriteAllProc>(), {2}, {1});
  r._g.connect(b, c);
  auto &pa = static_cast<WriteAllProc &>(r._g.proc(a));
  auto &pb = static_cast<WriteAllProc &>(r._g.proc(b));
  auto &pc = static_cast<WriteAllProc &>(r._g.proc(c));
  pa._meet = &meet;
  pb._meet = &meet;
  r.prepare(mgr);
  constexpr int CYCLES = 50;
  for (int cycle = 0; cycle < CYCLES; ++cycle) {
    mgr.process(r._aps, BLOCK);
    ASSERT_EQ(r._aps.get_nbr_buf_alloc(), 0);
  }
  ASSERT_EQ(meet.load(), 2 * CYCLES);
  EXPECT_TRUE(pa._met_every_time.load());
  EXPECT_TRUE(pb._met_every_time.load());
  EXPECT_EQ(pc._nbr_calls.load(), CYCLES);
  std::set<const float *> chain2 = pb._written;
  chain2.insert(pc._written.begin(), pc._written.end());
  for (const float *ptr : pa._written) {
    EXPECT_EQ(chain2.count(ptr), 0u) << "a buffer written by both chains";
  }
}

TEST(MTProcWorker, IdleWorkersAskedToExitEndAndAreJoined) {
  kiv::test::Watchdog wd(60.0, "worker exit");
  MTProcTestMgr mgr(4);
  EXPECT_EQ(mgr.get_nbr_workers(), 3);
  // Only a hang fails: 10 s is far beyond the 0.1 s wake-up.
  EXPECT_TRUE(mgr.stop(10.0));
  EXPECT_EQ(mgr.get_nbr_workers(), 0);
}

TEST(MTProcWorker, WorkersAreNamedAudioWorker) {
  kiv::test::Watchdog wd(60.0, "worker names");
  const int before = count_threads_named("Audio worker");
  MTProcTestMgr mgr(3);
  EXPECT_TRUE(kiv::test::wait_until([&] { return count_threads_named("Audio worker") == before + 2; }));
  EXPECT_TRUE(mgr.stop(10.0));
}

TEST(MTProcWorker, EveryNodeRunsOnceEvenWithMoreSourcesThanTheInitialPool) {
  kiv::test::Watchdog wd(100.0, "large graph");
  for (const int threads : {1, 4}) {
    MTProcTestMgr mgr(threads);
    Rig r;
    constexpr int NBR = 1500;
    for (int i = 0; i < NBR; ++i) {
      r._g.add(std::make_unique<SourceProc>(1.0f), {}, {1});
    }
    r.prepare(mgr);
    for (int cycle = 1; cycle <= 3; ++cycle) {
      mgr.process(r._aps, 16);
    }
    for (int i = 0; i < NBR; ++i) {
      ASSERT_EQ(r._g.proc(i)._nbr_calls.load(), 3) << i;
    }
  }
}

} // namespace
