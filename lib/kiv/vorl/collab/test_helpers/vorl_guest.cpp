// The engine side of the mirror tests: holds the GUEST slot of a port and a
// replica on the test schema, declared in the same order as the tests'.
//   vorl_guest PORT USER THREAD
// Signals that reach its replica drive it:
//   EDIT (int64 v):  one committed session setting the root's gain to v
//   DUMP:            sends its document head back as a NOTIFY_DOCUMENT
//                    message ("zlib" form, as a string)
// It ends when its parent process is gone, or after ten minutes, so that
// nothing outlives a test.

#include "TestSchema.h"
#include "kiv/task/Event.h"
#include "kiv/task/IpcPortBiDir.h"
#include "kiv/task/RunLoop.h"
#include "kiv/task/RunLoopManager.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/object/DataMaster.h"
#include "kiv/vorl/collab/DocumentClient.h"
#include "kiv/vorl/collab/DocumentClientMasterSlot.h"
#include "kiv/vorl/collab/DocumentObserverMaster.h"
#include "kiv/vorl/object/Object.h"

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

constexpr std::uint32_t SIGNAL_EDIT = 9001;
constexpr std::uint32_t SIGNAL_DUMP = 9002;
constexpr auto LIFETIME = std::chrono::minutes(10);

class GuestObserver : public kiv::vorl::DocumentObserverMaster {
public:
  explicit GuestObserver(DocumentClientMasterSlot &slot) : _slot(slot) {}

protected:
  void do_notify_document_changed(kiv::vorl::Object & /*root*/) override {}

  void do_signal(kiv::vorl::Object * /*object_ptr*/, std::uint32_t type, const DataMaster &data) override {
    DocumentClient &client = *_slot.get_document_ptr();
    if (type == SIGNAL_EDIT) {
      kiv::util::BinaryStreamInput in(data.data(), data.size());
      std::int64_t val = 0;
      in.read(val);
      auto *root_ptr = dynamic_cast<kiv::vorl::test::TestRoot *>(client.get_root());
      if (root_ptr == nullptr || client.start_session() != 0) {
        return;
      }
      root_ptr->_gain = static_cast<double>(val);
      client.notify_post_user_inputs_tasks();
      client.commit_session();
      client.notify_post_user_inputs_tasks();
    } else if (type == SIGNAL_DUMP) {
      const auto doc_sptr = client.write_document_head();
      std::vector<std::uint8_t> msg;
      kiv::util::BinaryStreamOutput out(msg);
      out.write(static_cast<std::uint8_t>(DocumentClientMasterSlot::ToHostEventType_NOTIFY_DOCUMENT));
      out.write(std::string(doc_sptr->begin(), doc_sptr->end()));
      _slot.get_port()->send(msg.data(), msg.size());
    }
  }

private:
  DocumentClientMasterSlot &_slot;
};

} // namespace

int main(int argc, char **argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: vorl_guest PORT USER THREAD\n");
    return 2;
  }
  kiv::vorl::test::declare_test_schema();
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
