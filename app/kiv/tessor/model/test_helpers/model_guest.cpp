// The engine side of the project-schema mirror tests: holds the GUEST slot
// of a port and a replica of the project schema, declared by the same
// driver as the main program's.
//   model_guest PORT USER THREAD
// Document signals that reach its replica drive it:
//   INSERT_TRACK:  one committed session adding a rack, a plug-in ("Engine")
//                  and a track
//   REPORT:        answers with a NOTIFY_DOCUMENT message whose text lists
//                  the tracks it holds, "<plug-in name>:<class name>:<class
//                  id>" each, one per line
//   REPORT_EXCHANGE: answers the same way with one line per exchange record
//                  heard so far (exchange_line)
// It ends when its parent process is gone, or after ten minutes, so that
// nothing outlives a test.

#include "GuestSignals.h"

#include "kiv/task/IpcPortBiDir.h"
#include "kiv/task/RunLoop.h"
#include "kiv/task/RunLoopManager.h"
#include "kiv/tessor/model/Root.h"
#include "kiv/tessor/model/Schema.h"
#include "kiv/tessor/model/SchemaObserver.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/collab/DocumentClient.h"
#include "kiv/vorl/collab/DocumentClientMasterSlot.h"
#include "kiv/vorl/collab/TxSessionGuard.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescriptionMaster.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

using kiv::vorl::DataMaster;
using kiv::vorl::DocumentClient;
using kiv::vorl::DocumentClientMasterSlot;
using namespace kiv::tessor::model;
using namespace kiv::tessor::model::test;

constexpr auto LIFETIME = std::chrono::minutes(10);

class GuestObserver : public SchemaObserver {
public:
  explicit GuestObserver(DocumentClientMasterSlot &slot) : _slot(slot) {}

protected:
  void do_notify_document_changed(kiv::vorl::Object & /*root*/) override {}

  void do_signal(kiv::vorl::Object *object_ptr, std::uint32_t type, const DataMaster &data) override {
    _exchange_log += exchange_line(object_ptr, type, data);
    DocumentClient &client = *_slot.get_document_ptr();
    auto *root_ptr = dynamic_cast<Root *>(client.get_root());
    if (root_ptr == nullptr) {
      return;
    }
    if (type == GuestSignal_INSERT_TRACK) {
      kiv::vorl::TxSessionGuard guard(client);
      if (!guard.start()) {
        return;
      }
      insert_track(*root_ptr, "Engine");
      client.notify_post_user_inputs_tasks();
      guard.commit();
      client.notify_post_user_inputs_tasks();
    } else if (type == GuestSignal_REPORT || type == GuestSignal_REPORT_EXCHANGE) {
      std::vector<std::uint8_t> msg;
      kiv::util::BinaryStreamOutput out(msg);
      out.write(static_cast<std::uint8_t>(DocumentClientMasterSlot::ToHostEventType_NOTIFY_DOCUMENT));
      out.write(type == GuestSignal_REPORT ? list_tracks(*root_ptr) : _exchange_log);
      _slot.get_port()->send(msg.data(), msg.size());
    }
  }

private:
  DocumentClientMasterSlot &_slot;
  std::string _exchange_log;
};

} // namespace

int main(int argc, char **argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: model_guest PORT USER THREAD\n");
    return 2;
  }
  declare();
  const pid_t parent = getppid();

  kiv::task::RunLoop loop;
  kiv::task::RunLoopManager::use_instance().push_current(loop);
  std::unique_ptr<DocumentClientMasterSlot> slot_aptr =
      DocumentClientMasterSlot::create_guest(argv[1], argv[2], std::atoi(argv[3]));
  GuestObserver observer(*slot_aptr);
  slot_aptr->get_document_ptr()->bind(observer);

  std::atomic<bool> done_flag{false};
  std::thread watch([&] {
    const auto start = std::chrono::steady_clock::now();
    while (!done_flag && getppid() == parent && std::chrono::steady_clock::now() - start < LIFETIME) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Nothing to tidy for a test peer whose host is gone.
    std::_Exit(0);
  });
  while (loop.run()) {
  }
  done_flag = true;
  watch.join();
  return 0;
}
