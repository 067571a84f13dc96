// Transaction execution: 10k integer sets executed forward then in reverse by
// the virtual machine, beside the same changes made through the members' own
// assignments. Run by hand (./run.sh --benchmark_filter=vorl_tx).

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

#include <cstdint>
#include <vector>

namespace {

using namespace kiv::vorl;

constexpr int NBR_SETS = 10000;

class TxElem : public Object {
public:
  explicit TxElem(DocumentBase &document) : Object(document), _value(document) {}
  bool operator<(const TxElem &other) const { return get_ref() < other.get_ref(); }
  Int64 _value;
};

class TxRoot : public Object {
public:
  explicit TxRoot(DocumentBase &document) : Object(document), _elems(document) {}
  Collection<TxElem> _elems;
};

void declare_tx_schema() {
  static const bool declared = [] {
    ClassDescManager::declare_basic_types();
    auto &elem = ClassDescription<TxElem>::use();
    elem.set_name("kiv.bench.TxElem");
    elem.push_var_desc(&TxElem::_value, "_value");
    ClassDescManager::declare(elem);
    auto &root = ClassDescription<TxRoot>::use();
    root.set_name("kiv.bench.TxRoot");
    root.push_var_desc(&TxRoot::_elems, "_elems");
    root.enable_root("kiv.bench.TxFormat.1");
    ClassDescManager::declare(root);
    return true;
  }();
  (void)declared;
}

// NBR_SETS elements, settled.
class TxDocument : public DocumentBase {
public:
  TxDocument() : DocumentBase("bench", 1) {
    declare_tx_schema();
    set_user_id("bench", 3);
    use_object_manager().create_root(ClassDescription<TxRoot>::use());
    for (int i = 0; i < NBR_SETS; ++i) {
      use_root()._elems.insert(ClassDescription<TxElem>::use());
    }
    commit();
  }

  ~TxDocument() override {
    set_controller(Controller_DOC_RELEASE);
    use_object_manager().release_root();
    enable_post(true);
    use_object_manager().empty_recycle_bin();
    enable_post(false);
  }

  TxRoot &use_root() { return *static_cast<TxRoot *>(get_root()); }

  // Drops the recorded transaction and runs the post phase.
  void commit() {
    get_tx_data_aptr();
    enable_post(true);
    post_reorder_containers();
    pre_sync();
    use_object_manager().empty_recycle_bin();
    get_root()->synchronize();
    enable_post(false);
    set_controller(Controller_NONE);
  }

protected:
  std::int64_t do_get_rev_id() const override { return 0; }
};

// The virtual machine: one compiled transaction of NBR_SETS sets (0 → i + 1),
// executed forward, then in reverse.
void BM_vorl_tx_execute_forward_reverse(benchmark::State &state) {
  TxDocument doc;
  MachineCode::Buffer tx;
  std::int64_t i = 0;
  for (TxElem &elem : doc.use_root()._elems) {
    MachineCode::build_int64_set(tx, elem._value.get_ref(), 0, ++i);
  }
  MachineCode code(tx.data(), static_cast<std::uint32_t>(tx.size()));
  VirtualMachine &vm = doc.use_virtual_machine();
  vm.set_mode_safe();
  if (vm.compile(code) != 0) {
    state.SkipWithError("compile failed");
    return;
  }
  for (auto _ : state) {
    vm.set_mode_direction(1);
    int rc = vm.execute(code);
    vm.set_mode_direction(-1);
    rc |= vm.execute(code);
    if (rc != 0) {
      state.SkipWithError("execution failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * 2 * NBR_SETS);
}
BENCHMARK(BM_vorl_tx_execute_forward_reverse)->Unit(benchmark::kMicrosecond);

// The same changes through the members' recording assignments: each records
// its instruction and applies it.
void BM_vorl_tx_member_setters(benchmark::State &state) {
  TxDocument doc;
  std::vector<Int64 *> values;
  for (TxElem &elem : doc.use_root()._elems) {
    values.push_back(&elem._value);
  }
  for (auto _ : state) {
    std::int64_t i = 0;
    for (Int64 *value : values) {
      *value = ++i;
    }
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
      **it = 0;
    }
    state.PauseTiming();
    doc.commit();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 2 * NBR_SETS);
}
BENCHMARK(BM_vorl_tx_member_setters)->Unit(benchmark::kMicrosecond);

} // namespace
