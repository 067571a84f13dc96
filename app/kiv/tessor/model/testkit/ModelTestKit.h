#pragma once

// A document client of the project schema on a slot that keeps what it
// sends, for the tests of the model and of the libraries above it. Only the
// slot is taken from the document model's kit: its test schema is never
// declared here, since its classes would take the ids the project's use.

#include "ClientTestKit.h"
#include "kiv/tessor/model/Root.h"
#include "kiv/vorl/collab/ComLayerServer.h"
#include "kiv/vorl/collab/DocumentClient.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kiv::tessor::model::test {

using kiv::vorl::test::RecordingSlot;

// A replica of user_id with its user id known. With a root (Start::with_root)
// the document is ready and synchronized; without one it waits for a
// document to read. The slot must outlive the client.
class ModelClient : public kiv::vorl::DocumentClient {
public:
  enum class Start { with_root, empty };

  explicit ModelClient(RecordingSlot &slot, Start start = Start::with_root, int user_id = 3, int thread_id = 0,
                       const std::string &user_name = "tester");
  ~ModelClient() override;

  // Null while the replica has no document.
  Root *root();
  Root &use_root();
  // A user's edit as one input task inside a session opened and committed
  // around it.
  void session(const std::function<void(Root &)> &edit);
  // One input task outside a session (a tx_ operation opens its own), then
  // the post phase.
  void input(const std::function<void(Root &)> &edit);
  // Acknowledges every transaction still latent, the last with rev_id.
  void approve_all(std::int64_t rev_id);

  using kiv::vorl::DocumentClient::post_document_change_task;
};

// A server transport with no connection: what a document server sends is
// dropped. For a server that only reads and writes documents.
class SilentServerLayer : public kiv::vorl::ComLayerServer {
protected:
  void do_bind(kiv::vorl::ComLayerServerListener &) override {}
  void do_send(const std::string &, const std::uint8_t *, std::uint32_t) override {}
  void do_broadcast(const std::uint8_t *, std::uint32_t) override {}
  void do_broadcast(const std::string &, const std::uint8_t *, std::uint32_t) override {}
};

} // namespace kiv::tessor::model::test
