#include "ProgramRig.h"

#include "kiv/tessor/model/Schema.h"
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

ProgramRig::ProgramRig(std::uint16_t port, const std::string &user_name, int nbr_replicas)
    : _layer(port), _user_name(user_name) {
  declare();
  _layer.run();
  _loop.call([&] {
    _master = std::make_unique<kiv::vorl::DocumentClientMaster>(_session_manager, _layer, _user_name);
    for (int thread_id = 0; thread_id < nbr_replicas; ++thread_id) {
      _slots.push_back(kiv::vorl::DocumentClientMasterSlot::create(*_master, thread_id));
      _master->add(*_slots.back());
    }
    _master->notify_slots_added();
    _master->init();
  });
}

ProgramRig::~ProgramRig() {
  _loop.call([&] {
    _master->disconnect();
    _master->restore();
    for (auto it = _slots.rbegin(); it != _slots.rend(); ++it) {
      _master->remove(**it);
    }
    _slots.clear();
    _master.reset();
  });
  _layer.stop();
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
