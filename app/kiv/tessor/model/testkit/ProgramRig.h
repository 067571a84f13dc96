#pragma once

// One user's program against our document server on the TCP test transport
// (127.0.0.1, a port the kernel chose): a client master on its own run-loop
// thread with NORMAL slots of thread ids 0 (the main program's replica) and
// up (the engine's replicas), as the programs hold them.

#include "SlotTestKit.h"
#include "TcpTestTransport.h"

#include "kiv/task/test/LoopThread.h"
#include "kiv/tessor/model/Root.h"
#include "kiv/vorl/collab/DocumentClient.h"
#include "kiv/vorl/collab/DocumentClientMaster.h"
#include "kiv/vorl/collab/DocumentClientMasterSlot.h"
#include "kiv/vorl/collab/DocumentServer.h"
#include "kiv/vorl/collab/SessionManagerMemory.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kiv::tessor::model::test {

// The document server on the transport's thread, with the project schema.
class ServerRig {
public:
  ServerRig();
  // The transport's thread ends first: it may still be telling the server
  // about links that closed.
  ~ServerRig();

  // Runs fn on the transport's thread, where the server lives.
  void call(const std::function<void(kiv::vorl::DocumentServer &)> &fn);
  std::uint16_t get_port() const { return _transport.get_port(); }

private:
  kiv::vorl::test::TcpTestServer _transport;
  std::unique_ptr<kiv::vorl::DocumentServer> _server;
};

class ProgramRig {
public:
  ProgramRig(std::uint16_t port, const std::string &user_name, int nbr_replicas = 1);
  // With the engine's replica in a guest program behind a HOST slot of
  // thread id nbr_replicas (model_guest: the XDG_RUNTIME_DIR of the pipe
  // must be set, as kiv::test::RuntimeDir does). started() tells whether
  // the guest came.
  ProgramRig(std::uint16_t port, const std::string &user_name, int nbr_replicas, const std::string &guest_path);
  ~ProgramRig();

  bool started() const { return _started_flag; }
  // A document signal from replica 0, which every replica and the guest
  // hear.
  void signal_all(std::uint32_t type);
  // The guest's answer to GuestSignal_REPORT (or to the report signal
  // given); empty when none came.
  std::string guest_report();
  std::string guest_report(std::uint32_t type);

  // Connects and waits, bounded, until every replica holds the document.
  bool join();
  // Runs fn with replica index's document on the program's thread.
  void call(int index, const std::function<void(kiv::vorl::DocumentClient &)> &fn);
  // The same with that replica's root, inside one committed session.
  void session(int index, const std::function<void(Root &)> &edit);

private:
  kiv::task::test::LoopThread<> _loop;
  kiv::vorl::test::TcpTestClientLayer _layer;
  std::string _user_name;
  kiv::vorl::SessionManagerMemory _session_manager;
  std::unique_ptr<kiv::vorl::DocumentClientMaster> _master;
  std::vector<std::unique_ptr<kiv::vorl::DocumentClientMasterSlot>> _slots;
  std::unique_ptr<kiv::vorl::DocumentClientMasterSlot> _host;
  std::unique_ptr<kiv::vorl::test::ChildProcess> _guest;
  bool _started_flag = true;
};

} // namespace kiv::tessor::model::test
