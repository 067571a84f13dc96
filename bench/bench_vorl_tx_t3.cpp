// Undo of a long history page: the auto-correcting replay that undo runs
// (with its post phase and the latent transaction it sends) beside the plain
// reverse execution of the same page. Run by hand
// (./run.sh --benchmark_filter=Undo).

#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/collab/DocumentClient.h"
#include "kiv/vorl/collab/DocumentClientSlot.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/tx/MachineCode.h"
#include "kiv/vorl/object/Object.h"
#include "kiv/vorl/object/ObjectManager.h"
#include "kiv/vorl/collab/Scribe.h"
#include "kiv/vorl/tx/TransactionsManager.h"
#include "kiv/vorl/tx/VirtualMachine.h"
#include "kiv/util/BinaryStreamOutput.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using namespace kiv::vorl;

constexpr std::int64_t NBR_INSTRUCTIONS = 10000;

class UndoBenchRoot : public Object {
public:
  explicit UndoBenchRoot(DocumentBase &document) : Object(document), _value(document) {}
  Int64 _value;
};

void declare_undo_bench_schema() {
  static const bool declared = [] {
    ClassDescManager::declare_basic_types();
    auto &root = ClassDescription<UndoBenchRoot>::use();
    root.set_name("kiv.bench.UndoBenchRoot");
    root.push_var_desc(&UndoBenchRoot::_value, "_value");
    root.enable_root("kiv.bench.UndoFormat.1");
    ClassDescManager::declare(root);
    return true;
  }();
  (void)declared;
}

// Sends nowhere.
class NullSlot : public DocumentClientSlot {
protected:
  bool do_send(const DataMaster &, const TxDesc &, const MsgRouting &) override { return true; }
  bool do_send_ctl_msg(std::uint32_t, const DataMaster &, const MsgRouting &) override { return true; }
};

class UndoBenchClient : public DocumentClient {
public:
  explicit UndoBenchClient(NullSlot &slot) : DocumentClient(slot, "bench", 0) {
    declare_undo_bench_schema();
    std::vector<std::uint8_t> msg;
    kiv::util::BinaryStreamOutput out(msg);
    out.write(std::string("bench"));
    out.write(std::uint32_t{3});
    DataMaster data;
    data.assign(kiv::mem::SharedPtr<std::vector<std::uint8_t>>(new std::vector<std::uint8_t>(msg)));
    incoming_ctl_msg(StdCtlMsg_SET_USER_ID, data);
    use_object_manager().create_root(ClassDescription<UndoBenchRoot>::use());
    get_tx_data_aptr();
    post_document_change_task();
    set_controller(Controller_NONE);
  }
  ~UndoBenchClient() override { restore(); }

  UndoBenchRoot &use_root() { return *static_cast<UndoBenchRoot *>(get_root()); }
};

// A page of NBR_INSTRUCTIONS integer sets 0 → 1 → … on one member, which
// then holds NBR_INSTRUCTIONS.
DataMaster make_page(std::int64_t ref) {
  kiv::mem::SharedPtr<MachineCode::Buffer> page_sptr(new MachineCode::Buffer());
  for (std::int64_t i = 0; i < NBR_INSTRUCTIONS; ++i) {
    MachineCode::build_int64_set(*page_sptr, ref, i, i + 1);
  }
  DataMaster page;
  page.assign(page_sptr);
  return page;
}

void BM_UndoLongPageAutoCorrect(benchmark::State &state) {
  NullSlot slot;
  UndoBenchClient client(slot);
  Int64 &value = client.use_root()._value;
  const DataMaster page = make_page(value.get_ref());
  Scribe scribe(client.use_root());
  for (auto _ : state) {
    state.PauseTiming();
    value.set(NBR_INSTRUCTIONS);
    client.get_transactions_manager()->clear();
    scribe.write_history(page, Scribe::AnnotationsSptr(new Scribe::Annotations()));
    state.ResumeTiming();
    Scribe::AnnotationsSptr annotations;
    const int err = scribe.undo_history(annotations);
    benchmark::DoNotOptimize(err);
  }
  if (value != 0) {
    state.SkipWithError("the undo did not reach the page's first value");
  }
  state.SetItemsProcessed(state.iterations() * NBR_INSTRUCTIONS);
}
BENCHMARK(BM_UndoLongPageAutoCorrect)->Unit(benchmark::kMillisecond);

// The same page replayed forward (a redo): the corrected transaction grows at
// its end instead of its front.
void BM_UndoLongPageRedoAutoCorrect(benchmark::State &state) {
  NullSlot slot;
  UndoBenchClient client(slot);
  Int64 &value = client.use_root()._value;
  const DataMaster page = make_page(value.get_ref());
  Scribe scribe(client.use_root());
  for (auto _ : state) {
    state.PauseTiming();
    value.set(NBR_INSTRUCTIONS);
    client.get_transactions_manager()->clear();
    scribe.write_history(page, Scribe::AnnotationsSptr(new Scribe::Annotations()));
    Scribe::AnnotationsSptr annotations;
    scribe.undo_history(annotations);
    state.ResumeTiming();
    const int err = scribe.redo_history(annotations);
    benchmark::DoNotOptimize(err);
  }
  if (value != NBR_INSTRUCTIONS) {
    state.SkipWithError("the redo did not reach the page's last value");
  }
  state.SetItemsProcessed(state.iterations() * NBR_INSTRUCTIONS);
}
BENCHMARK(BM_UndoLongPageRedoAutoCorrect)->Unit(benchmark::kMillisecond);

void BM_UndoLongPagePlainReverse(benchmark::State &state) {
  NullSlot slot;
  UndoBenchClient client(slot);
  Int64 &value = client.use_root()._value;
  const DataMaster page = make_page(value.get_ref());
  VirtualMachine &vm = client.use_virtual_machine();
  for (auto _ : state) {
    state.PauseTiming();
    value.set(NBR_INSTRUCTIONS);
    state.ResumeTiming();
    MachineCode code(page.data(), page.size());
    vm.set_mode_no_fault();
    vm.set_mode_direction(-1);
    vm.compile(code);
    vm.run();
    const int err = vm.execute(code);
    vm.stop();
    benchmark::DoNotOptimize(err);
  }
  if (value != 0) {
    state.SkipWithError("the reverse execution did not reach the page's first value");
  }
  state.SetItemsProcessed(state.iterations() * NBR_INSTRUCTIONS);
}
BENCHMARK(BM_UndoLongPagePlainReverse)->Unit(benchmark::kMillisecond);

} // namespace
