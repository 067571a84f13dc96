#include "kiv/vorl/DocumentClientMasterSlot.h"

#include "kiv/task/Event.h"
#include "kiv/task/IpcData.h"
#include "kiv/task/IpcPortBiDir.h"
#include "kiv/task/RunLoopBase.h"
#include "kiv/vorl/DocumentClient.h"

namespace kiv::vorl {

class DocumentClientMasterSlot::Reader : public kiv::sys::ThreadBase {
public:
  explicit Reader(DocumentClientMasterSlot &slot) : _slot(slot) {}
  ~Reader() override { kill(); }

protected:
  void do_run() override {}

private:
  DocumentClientMasterSlot &_slot;
};

std::unique_ptr<DocumentClientMasterSlot> DocumentClientMasterSlot::create(DocumentClientMaster &master,
                                                                           int thread_id) {
  return std::unique_ptr<DocumentClientMasterSlot>(
      new DocumentClientMasterSlot(Mode_NORMAL, &master, nullptr, thread_id, nullptr));
}

std::unique_ptr<DocumentClientMasterSlot>
DocumentClientMasterSlot::create_host(kiv::task::IpcPortBiDir *port_ptr, DocumentClientMaster &master, int thread_id) {
  return std::unique_ptr<DocumentClientMasterSlot>(new DocumentClientMasterSlot(
      Mode_HOST, &master, std::unique_ptr<kiv::task::IpcPortBiDir>(port_ptr), thread_id, nullptr));
}

std::unique_ptr<DocumentClientMasterSlot>
DocumentClientMasterSlot::create_guest(const char *port_name_0, const std::string &user_name, int thread_id) {
  return std::unique_ptr<DocumentClientMasterSlot>(new DocumentClientMasterSlot(
      Mode_GUEST, nullptr, std::make_unique<kiv::task::IpcPortBiDir>(port_name_0, false), thread_id, &user_name));
}

DocumentClientMasterSlot::DocumentClientMasterSlot() : _mode(Mode_NORMAL), _thread_id(0) { register_thread(); }

DocumentClientMasterSlot::DocumentClientMasterSlot(Mode mode, DocumentClientMaster *master_ptr,
                                                   std::unique_ptr<kiv::task::IpcPortBiDir> port_aptr,
                                                   int thread_id, const std::string * /*user_name_ptr*/)
    : _mode(mode), _document_master_ptr(master_ptr), _bi_dir_port_ptr(std::move(port_aptr)), _thread_id(thread_id) {
  register_thread();
}

DocumentClientMasterSlot::~DocumentClientMasterSlot() = default;

void DocumentClientMasterSlot::init() {}
void DocumentClientMasterSlot::restore() {}
void DocumentClientMasterSlot::notify_connecting() {}
void DocumentClientMasterSlot::notify_connected() {}
void DocumentClientMasterSlot::notify_disconnected() {}
void DocumentClientMasterSlot::incoming_transaction(const DataMaster &, std::int64_t, std::int64_t) {}
void DocumentClientMasterSlot::transaction_approved(std::int64_t, std::int64_t) {}
void DocumentClientMasterSlot::transaction_refused(std::int64_t) {}
void DocumentClientMasterSlot::local_transaction(const DataMaster &, const TxDesc &) {}
void DocumentClientMasterSlot::incoming_ctl_msg(std::uint32_t, const DataMaster &) {}
void DocumentClientMasterSlot::local_ctl_msg(std::uint32_t, const DataMaster &) {}
void DocumentClientMasterSlot::read_document(const DataMaster &) {}

bool DocumentClientMasterSlot::send(const DataMaster &data, const TxDesc &desc, const MsgRouting &routing) {
  return _state == State_CONNECTED && do_send(data, desc, routing);
}

bool DocumentClientMasterSlot::send_ctl_msg(std::uint32_t type, const DataMaster &data, const MsgRouting &routing) {
  return _state != State_CONNECTED || do_send_ctl_msg(type, data, routing);
}

kiv::mem::SharedPtr<DocumentClientMasterSlot::Bytes> DocumentClientMasterSlot::write_document() {
  return kiv::mem::SharedPtr<Bytes>(new Bytes());
}

kiv::mem::SharedPtr<DocumentClientMasterSlot::Bytes> DocumentClientMasterSlot::write_document_head() {
  return kiv::mem::SharedPtr<Bytes>(new Bytes());
}

void DocumentClientMasterSlot::halt() {}

bool DocumentClientMasterSlot::do_send(const DataMaster &, const TxDesc &, const MsgRouting &) { return false; }

bool DocumentClientMasterSlot::do_send_ctl_msg(std::uint32_t, const DataMaster &, const MsgRouting &) {
  return true;
}

void DocumentClientMasterSlot::do_run() {}

} // namespace kiv::vorl
