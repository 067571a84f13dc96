#pragma once

// A document client of the project schema on a slot that keeps what it
// sends, for the tests of the model and of the libraries above it. Only the
// slot is taken from the document model's kit: its test schema is never
// declared here, since its classes would take the ids the project's use.

#include "ClientTestKit.h"
#include "kiv/sys/Guid.h"
#include "kiv/tessor/model/Root.h"
#include "kiv/tessor/model/Sample.h"
#include "kiv/vorl/collab/ComLayerServer.h"
#include "kiv/vorl/collab/DocumentClient.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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
  // A sample in the root's "_sample_coll", made in one session from the
  // creation arguments (guid, name, frames, channels, format S16, rate,
  // tempo 0).
  Sample &add_sample(const kiv::sys::Guid &guid, std::int64_t nbr_chn, std::int64_t nbr_sample, double sample_freq,
                     const std::string &name = "sample");

  using kiv::vorl::DocumentClient::post_document_change_task;
};

// A signal a replica asked its slot to send.
struct SentSignal {
  std::int64_t _ref = 0;
  std::uint32_t _type = 0;
  std::vector<std::uint8_t> _payload;
  // To every replica of the master (the sender's included), or to the
  // server.
  bool _local_flag = false;
  bool _network_flag = false;
};

// The signals among the slot's control messages, oldest first; the slot is
// cleared.
std::vector<SentSignal> take_signals(RecordingSlot &slot);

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
