// A write and commit on one leaf of a versioned list of 10,000 leaves, next
// to the same on a list of 10 leaves in the same run: a write clones only
// the leaf and publishes it with a pointer swap, so the large list must stay
// within 1.2 times the small one. Both check the published values.

#include "kiv/lurn/DocObjectInterface.h"
#include "kiv/lurn/HandleAttachableInterface.h"
#include "kiv/lurn/IdGen.h"
#include "kiv/lurn/ListSubObj.h"
#include "kiv/lurn/ObjectHandle.h"
#include "kiv/mem/SharedPtr.h"
#include "kiv/mem/TransactionGuard.h"
#include "kiv/mem/trans/TransactionMultiple.h"
#include "kiv/sys/Mutex.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace {

using namespace kiv::lurn;
using Clock = std::chrono::steady_clock;

constexpr int NBR_WRITES = 100000;
constexpr double MAX_RATIO = 1.2;

class Leaf : public virtual HandleAttachableInterface, public virtual DocObjectInterface {
public:
  explicit Leaf(ObjectHandle &hnd) : _id(IdGen::use_instance().get_id()), _hnd(hnd) {}
  Leaf(const Leaf &other) = default;
  int _val = 0;
  ListSubObj<Leaf> _children;

protected:
  HandleAttachableInterface *do_clone() const override { return new Leaf(*this); }
  ObjectHandle *do_get_handle() const override { return &_hnd; }
  void do_commit_fast() override { _children.commit_fast(); }
  std::int32_t do_get_id() const override { return _id; }

private:
  const std::int32_t _id;
  ObjectHandle &_hnd;
};

kiv::mem::SharedPtr<ObjectHandle> make_leaf() {
  kiv::mem::SharedPtr<ObjectHandle> hnd_sptr(new ObjectHandle);
  hnd_sptr->attach(*new Leaf(*hnd_sptr));
  return hnd_sptr;
}

// Seconds for NBR_WRITES writes on the middle leaf of a list of nbr_leaves;
// false in ok when a published value is not the one written.
double run(int nbr_leaves, bool &ok) {
  kiv::sys::Mutex rt_mutex;
  kiv::mem::TransactionMultiple trans(rt_mutex);
  ObjectHandle root;
  root.attach(*new Leaf(root));
  auto &list = dynamic_cast<Leaf &>(root.use_latest_rw())._children;
  for (int i = 0; i < nbr_leaves; ++i) {
    list.add_elt(make_leaf());
  }
  ObjectHandle &leaf = list.use_elt_by_pos(nbr_leaves / 2).get_handle();
  const auto t0 = Clock::now();
  for (int i = 1; i <= NBR_WRITES; ++i) {
    trans.add(leaf);
    kiv::mem::TransactionGuard<kiv::mem::TransactionMultiple> guard(trans);
    dynamic_cast<Leaf &>(leaf.use_for_mod())._val = i;
    guard.commit_fast();
  }
  const auto t1 = Clock::now();
  ok = ok && dynamic_cast<const Leaf &>(leaf.use_safe())._val == NBR_WRITES && !leaf.has_transaction_started();
  return std::chrono::duration<double>(t1 - t0).count();
}

void BM_leaf_write_large_vs_small_list(benchmark::State &state) {
  double small_s = 0.0;
  double large_s = 0.0;
  bool ok = true;
  for (auto _ : state) {
    small_s += run(10, ok);
    large_s += run(10000, ok);
  }
  if (!ok) {
    state.SkipWithError("a published leaf did not hold the value written");
    return;
  }
  const double ratio = large_s / small_s;
  state.counters["small_ns_per_write"] = small_s * 1e9 / (double(state.iterations()) * NBR_WRITES);
  state.counters["large_ns_per_write"] = large_s * 1e9 / (double(state.iterations()) * NBR_WRITES);
  state.counters["ratio"] = ratio;
  if (ratio > MAX_RATIO) {
    const std::string msg = "the large list took " + std::to_string(ratio) + " times the small one";
    state.SkipWithError(msg.c_str());
  }
}
BENCHMARK(BM_leaf_write_large_vs_small_list)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
