// The display transactions and the animator beside their peers in the same
// run:
// - 100,000 float assignments recorded, sent and run (100 transactions of
//   1,000), next to calling the same do_stop and do_push directly on the
//   video side (target: within 2x);
// - 10,000 animating floats ticked by the animator, next to ticking the same
//   properties from a plain vector of pointers (target: within 1.5x).
// Every run checks the values the properties reached. The video side is
// driven from the benchmark's own thread, the one that made the master.

#include "kiv/zark/Animator.h"
#include "kiv/zark/TypeFloat.h"
#include "kiv/zark/private/TransactionMaster.h"
#include "kiv/zarn/DisplayClock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using kiv::zark::Animatable;
using kiv::zark::Animator;
using kiv::zark::TransactionMaster;
using kiv::zark::TypeFloat;

constexpr int k_nbr_assigned_props = 1000;
// Rounds of one assignment per property, each sent and run as one
// transaction (as after one batch of GUI events): 100,000 in all.
constexpr int k_nbr_rounds = 100;
constexpr double k_max_assign_ratio = 2.0;
constexpr int k_nbr_animated_props = 10000;
constexpr double k_max_tick_ratio = 1.5;

// Stands for a primitive: keeps nothing, counts changes.
class Owner {
public:
  void add_animatable(Animatable & /*animatable*/) {}
  void remove_animatable(Animatable & /*animatable*/) {}
  void changed() { ++_nbr_changes; }
  long _nbr_changes = 0;
};

using Prop = TypeFloat<Owner>;

std::vector<std::unique_ptr<Prop>> make_props(Owner &owner, int nbr) {
  std::vector<std::unique_ptr<Prop>> prop_arr;
  prop_arr.reserve(nbr);
  for (int i = 0; i < nbr; ++i) {
    prop_arr.push_back(std::make_unique<Prop>(owner, &Owner::changed));
  }
  return prop_arr;
}

// Brings every property to rest on the video side (frees the animator of
// them) before they go.
void settle(std::vector<std::unique_ptr<Prop>> &prop_arr) {
  for (auto &prop_ptr : prop_arr) {
    prop_ptr->do_stop();
  }
  Animator::use_instance().tick(Animator::use_instance().get_time());
}

bool all_equal(const std::vector<std::unique_ptr<Prop>> &prop_arr, float val) {
  for (const auto &prop_ptr : prop_arr) {
    if (prop_ptr->get_cur_value() != val) {
      return false;
    }
  }
  return true;
}

void BM_ZarkAssign100000Floats_vs_direct_calls(benchmark::State &state) {
  auto &master = TransactionMaster::use_instance();
  auto &animator = Animator::use_instance();
  kiv::zarn::Clock::use_instance().init(0.0);
  Owner owner;
  auto prop_arr = make_props(owner, k_nbr_assigned_props);
  // The fastest iteration of each side: other load on the machine falls on
  // the slower ones.
  double recorded_s = 1e9;
  double direct_s = 1e9;
  double time = 0;
  float val = 0;
  bool ok_flag = true;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < k_nbr_rounds; ++r) {
      val += 1.f;
      for (auto &prop_ptr : prop_arr) {
        *prop_ptr = val;
      }
      master.send();
      master.receive();
    }
    const auto t1 = std::chrono::steady_clock::now();
    time += 0.01;
    animator.tick(time);
    ok_flag = ok_flag && all_equal(prop_arr, val) && master.use_main_thread_transaction().empty();

    const auto t2 = std::chrono::steady_clock::now();
    for (int r = 0; r < k_nbr_rounds; ++r) {
      val += 1.f;
      for (auto &prop_ptr : prop_arr) {
        prop_ptr->do_stop();
        prop_ptr->do_push(val, prop_ptr->get_transition_time(), prop_ptr->get_transition_function());
      }
    }
    const auto t3 = std::chrono::steady_clock::now();
    time += 0.01;
    animator.tick(time);
    ok_flag = ok_flag && all_equal(prop_arr, val);
    recorded_s = std::min(recorded_s, std::chrono::duration<double>(t1 - t0).count());
    direct_s = std::min(direct_s, std::chrono::duration<double>(t3 - t2).count());
  }
  settle(prop_arr);
  if (!ok_flag) {
    state.SkipWithError("a property did not reach its last assigned value");
    return;
  }
  const double ratio = direct_s > 0 ? recorded_s / direct_s : 0;
  state.counters["ratio"] = ratio;
  if (ratio > k_max_assign_ratio) {
    state.SkipWithError("recorded assignments are more than 2 times slower than direct calls");
  }
}
BENCHMARK(BM_ZarkAssign100000Floats_vs_direct_calls)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ZarkAnimatorTicks10000Floats_vs_plain_vector(benchmark::State &state) {
  auto &animator = Animator::use_instance();
  kiv::zarn::Clock::use_instance().init(0.0);
  animator.tick(0.0);
  Owner owner;
  auto prop_arr = make_props(owner, k_nbr_animated_props);
  std::vector<Prop *> plain_arr;
  plain_arr.reserve(prop_arr.size());
  for (auto &prop_ptr : prop_arr) {
    // From 0 to 1000 over 1000 s: the value is the time.
    prop_ptr->do_push(1000.f, 1000.0, &kiv::zark::linear);
    plain_arr.push_back(prop_ptr.get());
  }
  double animator_s = 1e9;
  double plain_s = 1e9;
  double time = 0;
  long nbr_ticks = 0;
  bool ok_flag = true;
  const auto near_time = [&](double t) {
    for (const Prop *prop_ptr : plain_arr) {
      if (std::fabs(prop_ptr->get_cur_value() - t) > 1e-3) {
        return false;
      }
    }
    return true;
  };
  for (auto _ : state) {
    time += 0.001;
    const auto t0 = std::chrono::steady_clock::now();
    animator.tick(time);
    const auto t1 = std::chrono::steady_clock::now();
    ok_flag = ok_flag && near_time(time);
    time += 0.001;
    const auto t2 = std::chrono::steady_clock::now();
    for (Prop *prop_ptr : plain_arr) {
      prop_ptr->tick(time);
    }
    const auto t3 = std::chrono::steady_clock::now();
    ok_flag = ok_flag && near_time(time);
    nbr_ticks += 2;
    animator_s = std::min(animator_s, std::chrono::duration<double>(t1 - t0).count());
    plain_s = std::min(plain_s, std::chrono::duration<double>(t3 - t2).count());
  }
  ok_flag = ok_flag && owner._nbr_changes == nbr_ticks * k_nbr_animated_props;
  settle(prop_arr);
  if (!ok_flag) {
    state.SkipWithError("a property did not move with the time");
    return;
  }
  const double ratio = plain_s > 0 ? animator_s / plain_s : 0;
  state.counters["ratio"] = ratio;
  if (ratio > k_max_tick_ratio) {
    state.SkipWithError("the animator is more than 1.5 times slower than a plain vector");
  }
}
BENCHMARK(BM_ZarkAnimatorTicks10000Floats_vs_plain_vector)->Unit(benchmark::kMicrosecond)->Iterations(500);

} // namespace
