// Commit to acknowledgement: a client replica commits a session that sets
// one member, the client master sends it through the TCP test transport on
// 127.0.0.1 to our document server, which runs it and acknowledges; timed
// until the replica has taken the acknowledgement in. Beside it, a raw TCP
// ping-pong of the same frame sizes between two threads. Run by hand
// (./run.sh --benchmark_filter=VorlCollab).

#include "TcpTestTransport.h"

#include "BenchLoopThread.h"
#include "kiv/task/Event.h"
#include "kiv/task/Observer.h"
#include "kiv/task/RunLoop.h"
#include "kiv/task/RunLoopManager.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/collab/DocumentClient.h"
#include "kiv/vorl/collab/DocumentClientMaster.h"
#include "kiv/vorl/collab/DocumentClientMasterSlot.h"
#include "kiv/vorl/collab/DocumentObserverMaster.h"
#include "kiv/vorl/collab/DocumentServer.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/tx/MachineCode.h"
#include "kiv/vorl/object/Object.h"
#include "kiv/vorl/collab/SessionManagerMemory.h"
#include "kiv/vorl/tx/TransactionsManager.h"
#include "kiv/vorl/collab/TxSessionGuard.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace kiv::vorl;
using kiv::vorl::test::TcpTestClientLayer;
using kiv::vorl::test::TcpTestServer;

class CollabBenchRoot : public Object {
public:
  explicit CollabBenchRoot(DocumentBase &document) : Object(document), _value(document) {}
  Int64 _value;
};

void declare_collab_bench_schema() {
  static const bool declared = [] {
    ClassDescManager::declare_basic_types();
    ClassDescription<CollabBenchRoot> &root = ClassDescription<CollabBenchRoot>::use();
    root.set_name("kiv.bench.CollabBenchRoot");
    root.push_var_desc(&CollabBenchRoot::_value, "_value");
    root.enable_root("kiv.bench.CollabFormat.1");
    ClassDescManager::declare(root);
    return true;
  }();
  (void)declared;
}

using kiv::bench::LoopThread;

// Told in every post phase; the acknowledgement of a transaction runs one.
class FunctionObserver : public DocumentObserverMaster {
public:
  std::function<void()> _on_changed;

protected:
  void do_notify_document_changed(Object &) override {
    if (_on_changed) {
      _on_changed();
    }
  }
  void do_signal(Object *, std::uint32_t, const DataMaster &) override {}
};

bool wait_for(const std::atomic<long> &cnt, long target) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (cnt.load(std::memory_order_acquire) < target) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::yield();
  }
  return true;
}

// Frame sizes of one round: the client's transaction message (type, tx id,
// length, the one int64 set) and the server's acknowledgement.
std::uint32_t tx_msg_size() {
  std::vector<std::uint8_t> set;
  MachineCode::build_int64_set(set, 2, 0, 1);
  return 1 + 8 + 4 + static_cast<std::uint32_t>(set.size());
}
constexpr std::uint32_t ACK_MSG_SIZE = 1 + 8 + 8;

void BM_VorlCollabCommitAck(benchmark::State &state) {
  declare_collab_bench_schema();
  if (ClassDescManager::use_instance().find_root() != &ClassDescription<CollabBenchRoot>::use()) {
    state.SkipWithError("another root class is declared in this process; run this benchmark alone");
    return;
  }
  TcpTestServer transport;
  std::unique_ptr<DocumentServer> server;
  transport.call([&] { server = std::make_unique<DocumentServer>(transport); });

  LoopThread client_thread;
  TcpTestClientLayer layer(transport.get_port());
  if (layer.run() != 0) {
    state.SkipWithError("the client layer did not start");
    transport.stop();
    return;
  }
  SessionManagerMemory session_manager;
  std::unique_ptr<DocumentClientMaster> master;
  std::unique_ptr<DocumentClientMasterSlot> slot;
  FunctionObserver observer;
  int connect_rc = -1;
  client_thread.call([&] {
    master = std::make_unique<DocumentClientMaster>(session_manager, layer, "bench");
    slot = DocumentClientMasterSlot::create(*master, 0);
    slot->get_document_ptr()->bind(observer);
    master->add(*slot);
    master->notify_slots_added();
    master->init();
    connect_rc = master->connect();
  });
  const auto is_ready = [&] {
    bool ready_flag = false;
    client_thread.call([&] { ready_flag = slot->get_document_ptr()->is_ready(); });
    return ready_flag;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (connect_rc == 0 && !is_ready() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  if (connect_rc != 0 || !is_ready()) {
    state.SkipWithError("the client did not get the server's document");
  } else {
    // The client's thread commits the next session as soon as the previous
    // one is acknowledged, as a user's program would; this thread counts
    // the acknowledgements.
    DocumentClient &doc = *slot->get_document_ptr();
    std::int64_t value = 0;
    bool waiting_flag = false; // the client's thread only
    bool stop_flag = false;    // the client's thread only
    std::atomic<long> nbr_acks{0};
    const std::function<void()> commit = [&] {
      if (stop_flag) {
        return;
      }
      TxSessionGuard guard(doc);
      guard.start();
      dynamic_cast<CollabBenchRoot *>(doc.get_root())->_value = ++value;
      doc.notify_post_user_inputs_tasks();
      guard.commit();
      doc.notify_post_user_inputs_tasks();
      waiting_flag = true;
    };
    observer._on_changed = [&] {
      // The commit's own post phases come before waiting_flag is set.
      if (waiting_flag) {
        waiting_flag = false;
        nbr_acks.fetch_add(1, std::memory_order_release);
        client_thread.post(commit);
      }
    };
    client_thread.post(commit);
    long target = 0;
    for (auto _ : state) {
      if (!wait_for(nbr_acks, ++target)) {
        state.SkipWithError("no acknowledgement");
        break;
      }
    }
    client_thread.call([&] { stop_flag = true; });
    // The last commit may still be on its way.
    wait_for(nbr_acks, static_cast<long>(value));
    bool settled_flag = false;
    std::int64_t server_value = -1;
    client_thread.call([&] {
      observer._on_changed = nullptr;
      const TransactionsManager *tm_ptr = doc.get_transactions_manager();
      settled_flag = tm_ptr != nullptr && !tm_ptr->has_latent_transactions();
    });
    transport.call([&] { server_value = dynamic_cast<CollabBenchRoot *>(server->get_root())->_value; });
    if (!settled_flag || server_value != value) {
      state.SkipWithError("the server does not hold every committed value");
    }
    state.counters["tx_bytes"] = tx_msg_size();
    state.counters["ack_bytes"] = ACK_MSG_SIZE;
  }

  client_thread.call([&] {
    master->disconnect();
    master->restore();
    master->remove(*slot);
    slot.reset();
    master.reset();
  });
  layer.stop();
  // The transport's thread may still be telling the server about the link
  // that closed: it ends before the server goes.
  transport.stop();
  server.reset();
}
BENCHMARK(BM_VorlCollabCommitAck)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Reads exactly size bytes; false when the link ended.
bool read_all(int fd, std::uint8_t *data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::recv(fd, data, size, 0);
    if (n <= 0) {
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The same frame sizes over a bare TCP link: the client writes a
// transaction-sized frame, the other thread reads it and answers with an
// acknowledgement-sized one.
void BM_VorlCollabRawTcpPingPong(benchmark::State &state) {
  const int listen_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof(addr);
  if (listen_fd < 0 || ::bind(listen_fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0 ||
      ::listen(listen_fd, 1) != 0 || ::getsockname(listen_fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
    state.SkipWithError("no listening socket");
    if (listen_fd >= 0) {
      ::close(listen_fd);
    }
    return;
  }
  const int one = 1;
  const std::uint32_t ping_size = tx_msg_size();
  std::thread echo([&] {
    const int fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      return;
    }
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    std::vector<std::uint8_t> in(4 + ping_size);
    std::vector<std::uint8_t> out(4 + ACK_MSG_SIZE, 0);
    out[3] = static_cast<std::uint8_t>(ACK_MSG_SIZE);
    while (read_all(fd, in.data(), in.size())) {
      if (::send(fd, out.data(), out.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(out.size())) {
        break;
      }
    }
    ::close(fd);
  });
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0) {
    state.SkipWithError("no connection");
  } else {
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    std::vector<std::uint8_t> ping(4 + ping_size, 0);
    ping[3] = static_cast<std::uint8_t>(ping_size);
    std::vector<std::uint8_t> pong(4 + ACK_MSG_SIZE);
    for (auto _ : state) {
      if (::send(fd, ping.data(), ping.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(ping.size()) ||
          !read_all(fd, pong.data(), pong.size())) {
        state.SkipWithError("the link broke");
        break;
      }
    }
    state.counters["tx_bytes"] = ping_size;
    state.counters["ack_bytes"] = ACK_MSG_SIZE;
  }
  if (fd >= 0) {
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
  }
  ::shutdown(listen_fd, SHUT_RDWR);
  echo.join();
  ::close(listen_fd);
}
BENCHMARK(BM_VorlCollabRawTcpPingPong)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
