#include "ProgramRig.h"

#include "GuestSignals.h"
#include "kiv/task/Event.h"
#include "kiv/task/IpcPortBiDir.h"
#include "kiv/tessor/model/Schema.h"
#include "kiv/vorl/collab/PortName.h"
#include "kiv/vorl/collab/TxSessionGuard.h"
#include "test_support/Wait.h"

namespace kiv::tessor::model::test {

ServerRig::ServerRig() {
  declare();
  _transport.call([&] { _server = std::make_unique<kiv::vorl::DocumentServer>(_transport); });
}

ServerRig::~ServerRig() {
  _transport.stop();
  _server.reset();
}

void ServerRig::call(const std::function<void(kiv::vorl::DocumentServer &)> &fn) {
  _transport.call([&] { fn(*_server); });
}

namespace {

// The tests' own prefix keeps them off a running installation's port.
const std::string GUEST_PORT_NAME = kiv::vorl::port_name("kivtest", kiv::vorl::vorl_com_port);

} // namespace

ProgramRig::ProgramRig(std::uint16_t port, const std::string &user_name, int nbr_replicas)
    : ProgramRig(port, user_name, nbr_replicas, std::string()) {}

ProgramRig::ProgramRig(std::uint16_t port, const std::string &user_name, int nbr_replicas,
                       const std::string &guest_path)
    : _layer(port), _user_name(user_name) {
  declare();
  _layer.run();
  _loop.call([&] {
    _master = std::make_unique<kiv::vorl::DocumentClientMaster>(_session_manager, _layer, _user_name);
    for (int thread_id = 0; thread_id < nbr_replicas; ++thread_id) {
      _slots.push_back(kiv::vorl::DocumentClientMasterSlot::create(*_master, thread_id));
    }
    if (!guest_path.empty()) {
      _host = kiv::vorl::DocumentClientMasterSlot::create_host(
          new kiv::task::IpcPortBiDir(GUEST_PORT_NAME.c_str(), true), *_master, nbr_replicas);
    }
  });
  if (_host != nullptr) {
    _guest = std::make_unique<kiv::vorl::test::ChildProcess>(
        std::vector<std::string>{guest_path, GUEST_PORT_NAME, _user_name, std::to_string(nbr_replicas)});
    _started_flag = _guest->started();
  }
  _loop.call([&] {
    if (_host != nullptr) {
      _started_flag = _started_flag && kiv::vorl::test::wait_hand_shake_for(*_host->get_port());
    }
    for (const auto &slot : _slots) {
      _master->add(*slot);
    }
    if (_host != nullptr && _started_flag) {
      _master->add(*_host);
    }
    _master->notify_slots_added();
    _master->init();
  });
}

ProgramRig::~ProgramRig() {
  _loop.call([&] {
    _master->disconnect();
    _master->restore();
    if (_host != nullptr && _started_flag) {
      _master->remove(*_host);
    }
    for (auto it = _slots.rbegin(); it != _slots.rend(); ++it) {
      _master->remove(**it);
    }
    _host.reset();
    _slots.clear();
    _master.reset();
  });
  _guest.reset();
  _layer.stop();
}

void ProgramRig::signal_all(std::uint32_t type) {
  call(0, [&](kiv::vorl::DocumentClient &doc) { doc.send_signal(type, kiv::mem::SharedPtr<std::vector<std::uint8_t>>()); });
}

std::string ProgramRig::guest_report() { return guest_report(GuestSignal_REPORT); }

std::string ProgramRig::guest_report(std::uint32_t type) {
  if (_host == nullptr || !_started_flag) {
    return {};
  }
  signal_all(type);
  kiv::task::Event event;
  if (!_host->use_base_port().recv(event, 20.0)) {
    return {};
  }
  if (event.pop<kiv::vorl::DocumentClientMasterSlot::ToHostEventType>() !=
      kiv::vorl::DocumentClientMasterSlot::ToHostEventType_NOTIFY_DOCUMENT) {
    return {};
  }
  return event.pop<std::string>();
}

bool ProgramRig::join() {
  int rc = -1;
  _loop.call([&] { rc = _master->connect(); });
  if (rc != 0) {
    return false;
  }
  return kiv::test::wait_until([&] {
    bool ready_flag = true;
    _loop.call([&] {
      for (const auto &slot : _slots) {
        ready_flag = ready_flag && slot->get_document_ptr()->is_ready();
      }
    });
    return ready_flag;
  });
}

void ProgramRig::call(int index, const std::function<void(kiv::vorl::DocumentClient &)> &fn) {
  _loop.call([&] { fn(*_slots.at(static_cast<std::size_t>(index))->get_document_ptr()); });
}

void ProgramRig::session(int index, const std::function<void(Root &)> &edit) {
  call(index, [&](kiv::vorl::DocumentClient &doc) {
    kiv::vorl::TxSessionGuard guard(doc);
    if (!guard.start()) {
      return;
    }
    edit(*dynamic_cast<Root *>(doc.get_root()));
    doc.notify_post_user_inputs_tasks();
    guard.commit();
    doc.notify_post_user_inputs_tasks();
  });
}

} // namespace kiv::tessor::model::test
