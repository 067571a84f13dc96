// The document model: creating and recycling many objects, running a
// received transaction that fills one collection, synchronizing a
// large tree after one change against after changing everything, key growth
// in ordered arrays, and compiling a long transaction. Run by hand
// (./run.sh --benchmark_filter=vorl).

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/Array.h"
#include "kiv/vorl/object/BinaryKey.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/Collection.h"
#include "kiv/vorl/object/DocumentBase.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/tx/MachineCode.h"
#include "kiv/vorl/object/Object.h"
#include "kiv/vorl/object/ObjectManager.h"
#include "kiv/vorl/tx/VirtualMachine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using namespace kiv::vorl;

constexpr int NBR_OBJECTS = 100000;
constexpr int NBR_GROUPS = 100;
constexpr int NBR_KEYS = 1000;
constexpr int NBR_INSTRUCTIONS = 10000;

// A leaf element with one value.
class BenchElem : public Object {
public:
  explicit BenchElem(DocumentBase &document) : Object(document), _value(document) {}
  bool operator<(const BenchElem &other) const { return get_ref() < other.get_ref(); }
  Int64 _value;
};

// An element holding a collection of its own, for a deeper tree.
class BenchGroup : public Object {
public:
  explicit BenchGroup(DocumentBase &document) : Object(document), _elems(document) {}
  bool operator<(const BenchGroup &other) const { return get_ref() < other.get_ref(); }
  Collection<BenchElem> _elems;
};

class BenchRoot : public Object {
public:
  explicit BenchRoot(DocumentBase &document)
      : Object(document), _elems(document), _groups(document), _arr(document) {}
  Collection<BenchElem> _elems;
  Collection<BenchGroup> _groups;
  Array<BenchElem> _arr;
};

void declare_bench_schema() {
  static const bool declared = [] {
    ClassDescManager::declare_basic_types();
    auto &elem = ClassDescription<BenchElem>::use();
    elem.set_name("kiv.bench.BenchElem");
    elem.push_var_desc(&BenchElem::_value, "_value");
    ClassDescManager::declare(elem);
    auto &group = ClassDescription<BenchGroup>::use();
    group.set_name("kiv.bench.BenchGroup");
    group.push_var_desc(&BenchGroup::_elems, "_elems");
    ClassDescManager::declare(group);
    auto &root = ClassDescription<BenchRoot>::use();
    root.set_name("kiv.bench.BenchRoot");
    root.push_var_desc(&BenchRoot::_elems, "_elems");
    root.push_var_desc(&BenchRoot::_groups, "_groups");
    root.push_var_desc(&BenchRoot::_arr, "_arr");
    root.enable_root("kiv.bench.Format.1");
    ClassDescManager::declare(root);
    return true;
  }();
  (void)declared;
}

// A client replica whose post phase is driven in pieces, so that a benchmark
// can time one piece alone.
class BenchDocument : public DocumentBase {
public:
  BenchDocument() : DocumentBase("bench", 1) {
    declare_bench_schema();
    set_user_id("bench", 3);
    use_object_manager().create_root(ClassDescription<BenchRoot>::use());
    commit();
  }

  ~BenchDocument() override {
    set_controller(Controller_DOC_RELEASE);
    use_object_manager().release_root();
    enable_post(true);
    use_object_manager().empty_recycle_bin();
    enable_post(false);
  }

  BenchRoot &use_root() { return *static_cast<BenchRoot *>(get_root()); }

  // Drops the recorded transaction and opens the post phase up to the
  // synchronization.
  void begin_post() {
    get_tx_data_aptr();
    enable_post(true);
    post_reorder_containers();
    pre_sync();
    use_object_manager().empty_recycle_bin();
  }

  void end_post() {
    enable_post(false);
    set_controller(Controller_NONE);
  }

  void commit() {
    begin_post();
    get_root()->synchronize();
    end_post();
  }

protected:
  std::int64_t do_get_rev_id() const override { return 0; }
};

void fill_flat(BenchDocument &doc) {
  Collection<BenchElem> &elems = doc.use_root()._elems;
  for (int i = 0; i < NBR_OBJECTS; ++i) {
    elems.insert(ClassDescription<BenchElem>::use());
  }
  doc.commit();
}

void empty_flat(BenchDocument &doc) {
  Collection<BenchElem> &elems = doc.use_root()._elems;
  elems.erase(elems.begin(FindMask_CUR), elems.end(FindMask_CUR));
  doc.commit();
}

// NBR_GROUPS groups of NBR_OBJECTS / NBR_GROUPS elements.
void fill_nested(BenchDocument &doc) {
  Collection<BenchGroup> &groups = doc.use_root()._groups;
  for (int g = 0; g < NBR_GROUPS; ++g) {
    groups.insert(ClassDescription<BenchGroup>::use());
  }
  for (BenchGroup &group : groups) {
    for (int i = 0; i < NBR_OBJECTS / NBR_GROUPS; ++i) {
      group._elems.insert(ClassDescription<BenchElem>::use());
    }
  }
  doc.commit();
}

// Creating NBR_OBJECTS elements and the post phase that settles them.
void BM_vorl_create_objects(benchmark::State &state) {
  BenchDocument doc;
  for (auto _ : state) {
    fill_flat(doc);
    state.PauseTiming();
    empty_flat(doc);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * NBR_OBJECTS);
}
BENCHMARK(BM_vorl_create_objects)->Unit(benchmark::kMillisecond);

// Erasing range(0) resident elements (each backed up and recycled) from the
// front, or from the back when range(1) = 1, and the post phase that destroys
// them.
void BM_vorl_recycle_objects(benchmark::State &state) {
  const auto nbr = static_cast<int>(state.range(0));
  const bool back_flag = state.range(1) != 0;
  BenchDocument doc;
  Collection<BenchElem> &elems = doc.use_root()._elems;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < nbr; ++i) {
      elems.insert(ClassDescription<BenchElem>::use());
    }
    doc.commit();
    // Positions stay valid while erased resident entries wait for the post phase.
    std::vector<Collection<BenchElem>::iterator> positions;
    if (back_flag) {
      for (auto it = elems.begin(FindMask_CUR); it != elems.end(FindMask_CUR); ++it) {
        positions.push_back(it);
      }
    }
    state.ResumeTiming();
    if (back_flag) {
      for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
        elems.erase(*it);
      }
      doc.commit();
    } else {
      empty_flat(doc);
    }
  }
  state.SetItemsProcessed(state.iterations() * nbr);
}
BENCHMARK(BM_vorl_recycle_objects)
    ->ArgNames({"objects", "from_back"})
    ->Args({NBR_OBJECTS, 0})
    ->Args({10000, 1})
    ->Args({20000, 1})
    ->Args({NBR_OBJECTS, 1})
    ->Unit(benchmark::kMillisecond);

// Erasing range(0) resident elements of an array from the back, and the post
// phase that destroys them.
void BM_vorl_recycle_array_from_back(benchmark::State &state) {
  const auto nbr = static_cast<int>(state.range(0));
  BenchDocument doc;
  Array<BenchElem> &arr = doc.use_root()._arr;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < nbr; ++i) {
      arr.push_back(ClassDescription<BenchElem>::use());
    }
    doc.commit();
    std::vector<Array<BenchElem>::iterator> positions;
    for (auto it = arr.begin(FindMask_CUR); it != arr.end(FindMask_CUR); ++it) {
      positions.push_back(it);
    }
    state.ResumeTiming();
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
      arr.erase(*it);
    }
    doc.commit();
  }
  state.SetItemsProcessed(state.iterations() * nbr);
}
BENCHMARK(BM_vorl_recycle_array_from_back)
    ->ArgName("objects")
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

// Runs a recorded transaction as one from elsewhere, forward or backward.
int run_received(DocumentBase &doc, const std::vector<std::uint8_t> &tx, std::int64_t direction) {
  VirtualMachine vm(doc, doc.use_object_manager(), VirtualMachine::Master::no);
  vm.set_mode_safe();
  vm.set_mode_direction(direction);
  MachineCode code(tx.data(), static_cast<std::uint32_t>(tx.size()));
  const int rc = vm.compile(code);
  return rc != 0 ? rc : vm.execute(code);
}

// Running a received transaction that inserts range(0) elements into one
// collection, and the post phase that settles them. The transaction is
// recorded once; it is run backwards (not timed) to empty the collection
// again.
void BM_vorl_exec_collection_inserts(benchmark::State &state) {
  const auto nbr = static_cast<int>(state.range(0));
  BenchDocument doc;
  Collection<BenchElem> &elems = doc.use_root()._elems;
  for (int i = 0; i < nbr; ++i) {
    elems.insert(ClassDescription<BenchElem>::use());
  }
  const std::vector<std::uint8_t> tx = doc.use_transaction();
  doc.commit();
  if (run_received(doc, tx, -1) != 0) {
    state.SkipWithError("the transaction does not run backwards");
    return;
  }
  doc.commit();
  for (auto _ : state) {
    if (run_received(doc, tx, 1) != 0 || elems.size() != static_cast<unsigned>(nbr)) {
      state.SkipWithError("the transaction does not run");
      break;
    }
    doc.commit();
    state.PauseTiming();
    const int rc = run_received(doc, tx, -1);
    doc.commit();
    state.ResumeTiming();
    if (rc != 0) {
      state.SkipWithError("the transaction does not run backwards");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * nbr);
}
BENCHMARK(BM_vorl_exec_collection_inserts)
    ->ArgName("objects")
    ->Arg(10000)
    ->Arg(NBR_OBJECTS)
    ->Unit(benchmark::kMillisecond);

// Root synchronize of a NBR_OBJECTS-element tree after changing one element
// (range(0) = 1) or every element (range(0) = 0); range(1) = 0 puts all
// elements in one collection, 1 spreads them over NBR_GROUPS groups. Only the
// synchronize is timed.
void BM_vorl_synchronize(benchmark::State &state) {
  const bool one_flag = state.range(0) != 0;
  const bool nested_flag = state.range(1) != 0;
  BenchDocument doc;
  std::vector<BenchElem *> elems;
  if (nested_flag) {
    fill_nested(doc);
    for (BenchGroup &group : doc.use_root()._groups) {
      for (BenchElem &elem : group._elems) {
        elems.push_back(&elem);
      }
    }
  } else {
    fill_flat(doc);
    for (BenchElem &elem : doc.use_root()._elems) {
      elems.push_back(&elem);
    }
  }
  std::int64_t val = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++val;
    if (one_flag) {
      elems[elems.size() / 2]->_value = val;
    } else {
      for (BenchElem *elem : elems) {
        elem->_value = val;
      }
    }
    doc.begin_post();
    state.ResumeTiming();
    doc.get_root()->synchronize();
    state.PauseTiming();
    doc.end_post();
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(elems.size());
}
BENCHMARK(BM_vorl_synchronize)
    ->ArgNames({"one", "nested"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMicrosecond);

// Key sizes in bits after NBR_KEYS appends (range(0) = 0) or NBR_KEYS front
// inserts (range(0) = 1). Each new key is checked against
// max(L + 16, 32), L being the length of the neighbour it was drawn beside.
void BM_vorl_array_key_growth(benchmark::State &state) {
  const bool front_flag = state.range(0) != 0;
  BenchDocument doc;
  Array<BenchElem> &arr = doc.use_root()._arr;
  std::uint32_t max_bits = 0;
  std::uint32_t first_bits = 0;
  std::uint32_t last_bits = 0;
  int nbr_over_bound = 0;
  for (auto _ : state) {
    std::uint32_t neighbour_bits = 0;
    for (int i = 0; i < NBR_KEYS; ++i) {
      const auto pos = front_flag ? arr.begin(FindMask_CUR) : arr.end(FindMask_CUR);
      Args no_args;
      const std::uint32_t bits = arr.insert(pos, no_args).get_key().size();
      if (i == 0) {
        first_bits = bits;
      } else if (bits > std::max<std::uint32_t>(neighbour_bits + 16, 32)) {
        ++nbr_over_bound;
      }
      neighbour_bits = bits;
      last_bits = bits;
      max_bits = std::max(max_bits, bits);
    }
    state.PauseTiming();
    doc.commit();
    arr.erase(arr.begin(FindMask_CUR), arr.end(FindMask_CUR));
    doc.commit();
    state.ResumeTiming();
  }
  state.counters["first_key_bits"] = first_bits;
  state.counters["last_key_bits"] = last_bits;
  state.counters["max_key_bits"] = max_bits;
  state.counters["keys_over_bound"] = nbr_over_bound;
  state.SetItemsProcessed(state.iterations() * NBR_KEYS);
}
BENCHMARK(BM_vorl_array_key_growth)->ArgName("front")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A transaction of NBR_INSTRUCTIONS instructions of every kind.
MachineCode::Buffer make_transaction() {
  MachineCode::Buffer buf;
  const std::uint8_t old_bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const std::uint8_t new_bytes[8] = {8, 7, 6, 5, 4, 3, 2, 1};
  BinaryKey key_a;
  BinaryKey key_b;
  key_a.generate_random_between(BinaryKey(), BinaryKey::create_value_one());
  key_b.generate_random_between(key_a, BinaryKey::create_value_one());
  for (int i = 0; i < NBR_INSTRUCTIONS; ++i) {
    const std::int64_t ref = 1000 + i;
    switch (i % 10) {
    case 0: MachineCode::build_bool_set(buf, ref, false, true); break;
    case 1: MachineCode::build_int64_set(buf, ref, i, i + 1); break;
    case 2: MachineCode::build_float64_set(buf, ref, 0.5, 1.5); break;
    case 3: MachineCode::build_enum_set(buf, ref, 0, 2); break;
    case 4: MachineCode::build_object_ref_set(buf, ref, 0, ref + 1); break;
    case 5: MachineCode::build_blob_set(buf, ref, old_bytes, 8, new_bytes, 8); break;
    case 6: MachineCode::build_blob_subset(buf, ref, 2, 4, old_bytes, new_bytes); break;
    case 7: MachineCode::build_collection_insert(buf, ref, ref + 1, 7); break;
    case 8: MachineCode::build_array_insert(buf, ref, key_a, ref + 1, 7); break;
    default: MachineCode::build_array_move(buf, ref, key_a, ref + 2, key_b); break;
    }
  }
  return buf;
}

void BM_vorl_compile(benchmark::State &state) {
  const MachineCode::Buffer buf = make_transaction();
  for (auto _ : state) {
    MachineCode code(buf.data(), static_cast<std::uint32_t>(buf.size()));
    code.set_mode_safe();
    const int rc = code.compile();
    benchmark::DoNotOptimize(rc);
    if (rc != 0 || code.get_nbr_opcodes() != NBR_INSTRUCTIONS) {
      state.SkipWithError("the transaction does not compile");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * NBR_INSTRUCTIONS);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(buf.size()));
}
BENCHMARK(BM_vorl_compile);

} // namespace
