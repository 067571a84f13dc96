#pragma once

#include "kiv/vorl/collab/ComLayerClientListener.h"

#include <cstdint>
#include <string>

namespace kiv::util {
class BinaryStreamInput;
}

namespace kiv::vorl {

class ComLayerClient;
class DataMaster;
class DocumentClientMaster;
class TxDesc;
struct MsgRouting;

// Encodes what a client master sends to the collaboration server and
// decodes what the server sends back, one message per buffer of the
// communication layer. Every integer is big-endian.
//
// To the server: 0 transaction (int64 tx id, uint32 n, n bytes);
// 1 control message (uint32 type, uint32 n, n bytes). From the server:
// 2 another user's transaction (int64 tx id, int64 revision, uint32 n, n
// bytes); 3 acknowledgement (int64 tx id, int64 revision); 4 denial (int64 tx
// id, uint32 n, n bytes of validation report); 5 control message (uint32
// type, uint32 n, n bytes). A received message whose fields do not fill it
// exactly is dropped (logged); other first bytes and empty buffers are
// ignored.
//
// Sends run on the master's thread; receive and the notifications on the
// layer's thread, which they pass on to the master.
class PostManClientBase : public ComLayerClientListener {
public:
  // Binds itself to the layer as its listener; the destructor unbinds.
  PostManClientBase(ComLayerClient &com_layer, DocumentClientMaster &master, const std::string &user_name);
  ~PostManClientBase() override;

  void connect();
  void disconnect();
  // The routing stays on this side.
  void send(const DataMaster &tx, const TxDesc &desc, const MsgRouting &routing);
  void send_ctl_msg(std::uint32_t type, const DataMaster &payload, const MsgRouting &routing);

  const std::string &get_user_name() const { return _user_name; }

protected:
  void do_receive(const DataMaster &message) override;
  void do_notify_connecting() override;
  void do_notify_connected() override;
  void do_notify_disconnected() override;

private:
  // Each reads the message after its first byte; false when it was dropped.
  bool process_sc_tx_ext(const DataMaster &message, kiv::util::BinaryStreamInput &in);
  bool process_sc_tx_ack(kiv::util::BinaryStreamInput &in);
  bool process_sc_tx_deny(const DataMaster &message, kiv::util::BinaryStreamInput &in);
  bool process_sc_ctl(const DataMaster &message, kiv::util::BinaryStreamInput &in);

  ComLayerClient &_com_layer;
  DocumentClientMaster &_master;
  std::string _user_name;
};

} // namespace kiv::vorl
