// Mirroring a replica into the engine: the server's transactions pushed by a
// HOST slot over the pipe to a GUEST slot, which decodes them and runs each
// on its replica (one post phase each), beside the raw pipe port carrying
// the same messages to a thread that only receives them. Run by hand
// (./run.sh --benchmark_filter=Mirror).

#include "BenchLoopThread.h"
#include "kiv/task/Event.h"
#include "kiv/task/IpcData.h"
#include "kiv/task/IpcPortBiDir.h"
#include "kiv/task/Observer.h"
#include "kiv/task/RunLoop.h"
#include "kiv/task/RunLoopManager.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/collab/ComLayerClient.h"
#include "kiv/vorl/collab/DocumentClient.h"
#include "kiv/vorl/collab/DocumentClientMaster.h"
#include "kiv/vorl/collab/DocumentClientMasterSlot.h"
#include "kiv/vorl/collab/DocumentObserverMaster.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/tx/MachineCode.h"
#include "kiv/vorl/object/Object.h"
#include "kiv/vorl/object/ObjectManager.h"
#include "kiv/vorl/collab/SessionManagerMemory.h"
#include "kiv/vorl/collab/private/StdCtlMsg.h"
#include "test_support/RuntimeDir.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace kiv::vorl;
using Bytes = std::vector<std::uint8_t>;
using Slot = DocumentClientMasterSlot;
using kiv::test::RuntimeDir;

// Messages per timed burst.
constexpr int BATCH = 10000;

class MirrorBenchRoot : public Object {
public:
  explicit MirrorBenchRoot(DocumentBase &document) : Object(document), _value(document) {}
  Int64 _value;
};

void declare_mirror_bench_schema() {
  static const bool declared = [] {
    ClassDescManager::declare_basic_types();
    ClassDescription<MirrorBenchRoot> &root = ClassDescription<MirrorBenchRoot>::use();
    root.set_name("kiv.bench.MirrorBenchRoot");
    root.push_var_desc(&MirrorBenchRoot::_value, "_value");
    root.enable_root("kiv.bench.MirrorFormat.1");
    ClassDescManager::declare(root);
    return true;
  }();
  (void)declared;
}

// Sends nowhere; a replica that writes the starting document.
class DetachedSlot : public Slot {};

class SourceClient : public DocumentClient {
public:
  explicit SourceClient(DetachedSlot &slot) : DocumentClient(slot, "bench", 0) {
    Bytes msg;
    kiv::util::BinaryStreamOutput out(msg);
    out.write(std::string("bench"));
    out.write(std::uint32_t{3});
    DataMaster data;
    data.assign(kiv::mem::SharedPtr<Bytes>(new Bytes(msg)));
    incoming_ctl_msg(StdCtlMsg_SET_USER_ID, data);
    use_object_manager().create_root(ClassDescription<MirrorBenchRoot>::use());
    get_tx_data_aptr();
    post_document_change_task();
    set_controller(Controller_NONE);
  }
  ~SourceClient() override { restore(); }
};

class NullLayer : public ComLayerClient {
protected:
  void do_bind(ComLayerClientListener &) override {}
  void do_unbind() override {}
  void do_request_connect() override {}
  void do_request_disconnect() override {}
  void do_request_send(const DataMaster &) override {}
};

using kiv::bench::LoopThread;

class CountingObserver : public DocumentObserverMaster {
public:
  std::atomic<long> _changed_cnt{0};

protected:
  void do_notify_document_changed(Object &) override { _changed_cnt.fetch_add(1, std::memory_order_release); }
  void do_signal(Object *, std::uint32_t, const DataMaster &) override {}
};

void wait_for(const std::atomic<long> &cnt, long target) {
  while (cnt.load(std::memory_order_acquire) < target) {
    std::this_thread::yield();
  }
}

// The i-th server transaction: the root's value from i to i + 1.
DataMaster make_tx(std::int64_t ref, std::int64_t i) {
  kiv::mem::SharedPtr<Bytes> bytes_sptr(new Bytes());
  MachineCode::build_int64_set(*bytes_sptr, ref, i, i + 1);
  DataMaster data;
  data.assign(bytes_sptr);
  return data;
}

constexpr std::int64_t EXT_TX_ID = (std::int64_t{5} << 51) + 1;

void BM_VorlMirrorToGuest(benchmark::State &state) {
  declare_mirror_bench_schema();
  RuntimeDir runtime_dir;
  DetachedSlot source_slot;
  Bytes doc;
  std::int64_t ref = 0;
  {
    SourceClient source(source_slot);
    ref = dynamic_cast<MirrorBenchRoot *>(source.get_root())->_value.get_ref();
    const auto doc_sptr = source.write_document();
    doc.assign(doc_sptr->begin(), doc_sptr->end());
  }

  LoopThread master_thread;
  LoopThread guest_thread;
  NullLayer layer;
  SessionManagerMemory session_manager;
  std::unique_ptr<DocumentClientMaster> master;
  master_thread.call([&] { master = std::make_unique<DocumentClientMaster>(session_manager, layer, "bench"); });
  auto *port_ptr = new kiv::task::IpcPortBiDir("bench.port.vorl_com", true);
  std::unique_ptr<Slot> host = Slot::create_host(port_ptr, *master, 1);
  std::unique_ptr<Slot> guest;
  CountingObserver observer;
  guest_thread.call([&] {
    guest = Slot::create_guest("bench.port.vorl_com", "bench", 1);
    guest->get_document_ptr()->bind(observer);
  });
  port_ptr->wait_hand_shake();
  host->init();
  host->notify_connecting();
  host->notify_connected();
  {
    Bytes user;
    kiv::util::BinaryStreamOutput out(user);
    out.write(std::string("bench"));
    out.write(std::uint32_t{3});
    DataMaster user_data;
    user_data.assign(kiv::mem::SharedPtr<Bytes>(new Bytes(user)));
    host->incoming_ctl_msg(StdCtlMsg_SET_USER_ID, user_data);
    DataMaster doc_data;
    doc_data.assign(kiv::mem::SharedPtr<Bytes>(new Bytes(doc)));
    host->incoming_ctl_msg(StdCtlMsg_SET_DOC, doc_data);
  }
  wait_for(observer._changed_cnt, 1);
  long target = observer._changed_cnt.load();

  std::int64_t i = 0;
  std::vector<DataMaster> txs;
  for (auto _ : state) {
    state.PauseTiming();
    txs.clear();
    for (int k = 0; k < BATCH; ++k) {
      txs.push_back(make_tx(ref, i + k));
    }
    state.ResumeTiming();
    for (int k = 0; k < BATCH; ++k) {
      host->incoming_transaction(txs[static_cast<std::size_t>(k)], EXT_TX_ID, i + k + 1);
    }
    i += BATCH;
    target += BATCH;
    wait_for(observer._changed_cnt, target);
  }
  std::int64_t value = -1;
  guest_thread.call([&] { value = dynamic_cast<MirrorBenchRoot *>(guest->get_document_ptr()->get_root())->_value; });
  if (value != i) {
    state.SkipWithError("the guest replica did not follow every transaction");
  }
  state.SetItemsProcessed(state.iterations() * BATCH);

  host->notify_disconnected();
  host->restore();
  guest_thread.call([&] { guest.reset(); });
  host.reset();
  master_thread.call([&] { master.reset(); });
}
BENCHMARK(BM_VorlMirrorToGuest)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same messages, byte for byte, over a bare two-way port to a thread
// that only receives them.
void BM_VorlMirrorRawPipe(benchmark::State &state) {
  RuntimeDir runtime_dir;
  kiv::task::IpcPortBiDir host("bench.raw", true);
  std::atomic<long> received{0};
  std::unique_ptr<kiv::task::IpcPortBiDir> guest_port;
  std::thread reader;
  {
    guest_port = std::make_unique<kiv::task::IpcPortBiDir>("bench.raw", false);
    reader = std::thread([&] {
      for (;;) {
        kiv::task::IpcData data;
        const auto reply = guest_port->recv(data, 0);
        if (reply == kiv::task::IpcPortBiDir::Reply_CONNECTION_CLOSED) {
          return;
        }
        if (reply == kiv::task::IpcPortBiDir::Reply_DATA_AVAILABLE) {
          received.fetch_add(1, std::memory_order_release);
        }
      }
    });
  }
  host.wait_hand_shake();

  std::int64_t i = 0;
  long target = 0;
  std::vector<Bytes> msgs;
  for (auto _ : state) {
    state.PauseTiming();
    msgs.clear();
    for (int k = 0; k < BATCH; ++k) {
      const DataMaster tx = make_tx(7, i + k);
      Bytes msg;
      kiv::util::BinaryStreamOutput out(msg);
      out.write(static_cast<std::uint8_t>(Slot::EventType_NETWORK_TX));
      out.write(EXT_TX_ID);
      out.write(static_cast<std::int64_t>(i + k + 1));
      out.write(tx.size());
      out.write(tx.data(), tx.size());
      msgs.push_back(std::move(msg));
    }
    state.ResumeTiming();
    for (const Bytes &msg : msgs) {
      host.send(msg.data(), msg.size());
    }
    i += BATCH;
    target += BATCH;
    wait_for(received, target);
  }
  state.SetItemsProcessed(state.iterations() * BATCH);
  guest_port->close();
  reader.join();
}
BENCHMARK(BM_VorlMirrorRawPipe)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
