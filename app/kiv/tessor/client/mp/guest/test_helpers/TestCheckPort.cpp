#include "TestCheckPort.h"

#include "kiv/task/Event.h"
#include "kiv/task/IpcData.h"
#include "kiv/task/RunLoopGui.h"
#include "kiv/tessor/client/mp/PortNames.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/collab/DocumentClient.h"
#include "kiv/vorl/object/Object.h"
#include "kiv/vorl/object/ObjectManager.h"

#include <cstdint>
#include <vector>

namespace kiv::tessor::client::test {

TestCheckPort::TestCheckPort(const std::string &prefix, ClientGetter client_getter)
    : _client_getter(std::move(client_getter)), _port(kiv::tessor::client::mp::make_port_name(prefix, "test_check"), true) {
  _observer.bind_process<TestCheckPort, &TestCheckPort::answer>(*this);
  kiv::task::RunLoopGui::use_instance().add(_observer);
  _thread = std::thread([this] { receive(); });
}

TestCheckPort::~TestCheckPort() {
  kiv::task::RunLoopGui::use_instance().remove(_observer);
  _port.close();
  _thread.join();
}

void TestCheckPort::receive() {
  _port.wait_hand_shake();
  for (;;) {
    kiv::task::IpcData data;
    const auto reply = _port.recv(data, 0);
    if (reply == kiv::task::IpcPortBiDir::Reply_CONNECTION_CLOSED) {
      return;
    }
    if (reply == kiv::task::IpcPortBiDir::Reply_DATA_AVAILABLE) {
      kiv::task::Event &event = kiv::task::Event::get("TestCheckPort::receive");
      event.push(std::int32_t{0});
      _observer.send(event);
    }
  }
}

void TestCheckPort::answer(kiv::task::Event &event) {
  event.pop<std::int32_t>();
  std::int64_t nbr_objects = 0;
  std::int64_t root_ref = 0;
  kiv::vorl::DocumentClient *const client_ptr = _client_getter();
  if (client_ptr != nullptr && client_ptr->has_object_manager()) {
    const kiv::vorl::ObjectManager &objects = client_ptr->use_object_manager();
    for (auto it = objects.begin(); it != objects.end(); ++it) {
      nbr_objects += (it.get_state() == kiv::vorl::ObjectManager::ObjectState_RESIDENT) ? 1 : 0;
    }
    if (const kiv::vorl::Object *root_ptr = client_ptr->get_root(); root_ptr != nullptr) {
      root_ref = root_ptr->get_ref();
    }
  }
  std::vector<std::uint8_t> msg;
  kiv::util::BinaryStreamOutput out(msg);
  out.write(nbr_objects);
  out.write(root_ref);
  _port.send(msg.data(), msg.size());
}

} // namespace kiv::tessor::client::test
