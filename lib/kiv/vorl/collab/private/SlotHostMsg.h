#pragma once

// The messages a HOST slot sends its guest (and a NORMAL slot posts to its
// replica), each by one list of fields: the parameters, after the replica, of
// its delivery to the replica. forward writes them (down the pipe or into a
// task event), the guest reads them off the pipe and process pops them, all
// from that one list, in its order.
//
// On the pipe: the EventType byte, then each field: int64 and uint32
// big-endian, TxDesc in its own form, bytes as a uint32 count and the bytes.
// The lifecycle messages (INIT to DISCONNECTED) are the type byte alone.

#include "kiv/task/Event.h"
#include "kiv/vorl/collab/DocumentClient.h"
#include "kiv/vorl/collab/DocumentClientMasterSlot.h"
#include "kiv/vorl/collab/private/SlotPipe.h"

#include <cstdint>
#include <tuple>
#include <utility>

namespace kiv::vorl::slot_pipe {

using EventType = DocumentClientMasterSlot::EventType;

template <EventType Type> struct HostMsg;

template <> struct HostMsg<DocumentClientMasterSlot::EventType_LOCAL_TX> {
  static void deliver(DocumentClient &doc, const TxDesc &desc, const DataMaster &data) {
    doc.local_transaction(data, desc);
  }
};
template <> struct HostMsg<DocumentClientMasterSlot::EventType_NETWORK_TX> {
  static void deliver(DocumentClient &doc, const std::int64_t &tx_id, const std::int64_t &rev_id,
                      const DataMaster &data) {
    doc.incoming_transaction(data, tx_id, rev_id);
  }
};
template <> struct HostMsg<DocumentClientMasterSlot::EventType_NETWORK_TX_ACK> {
  static void deliver(DocumentClient &doc, const std::int64_t &tx_id, const std::int64_t &rev_id) {
    doc.transaction_approved(tx_id, rev_id);
  }
};
template <> struct HostMsg<DocumentClientMasterSlot::EventType_NETWORK_TX_DENY> {
  static void deliver(DocumentClient &doc, const std::int64_t &tx_id) { doc.transaction_refused(tx_id); }
};
template <> struct HostMsg<DocumentClientMasterSlot::EventType_NETWORK_CTL_MSG> {
  static void deliver(DocumentClient &doc, const std::uint32_t &type, const DataMaster &data) {
    doc.incoming_ctl_msg(type, data);
  }
};
template <> struct HostMsg<DocumentClientMasterSlot::EventType_LOCAL_CTL_MSG> {
  static void deliver(DocumentClient &doc, const std::uint32_t &type, const DataMaster &data) {
    doc.local_ctl_msg(type, data);
  }
};
template <> struct HostMsg<DocumentClientMasterSlot::EventType_READ_DOC> {
  static void deliver(DocumentClient &doc, const DataMaster &data) { doc.read_document(data); }
};

// The fields of a message, as values.
template <class Deliver> struct FieldsOf;
template <class... Fields> struct FieldsOf<void (*)(DocumentClient &, const Fields &...)> {
  using type = std::tuple<Fields...>;
};
template <EventType Type> using HostMsgFields = typename FieldsOf<decltype(&HostMsg<Type>::deliver)>::type;

// The messages with fields run from LOCAL_TX to READ_DOC.
inline constexpr int FIRST_FIELD_MSG = DocumentClientMasterSlot::EventType_LOCAL_TX;
inline constexpr int LAST_FIELD_MSG = DocumentClientMasterSlot::EventType_READ_DOC;

// Calls visit.template operator()<Type>() for the message of that type;
// false for a type without fields.
template <class Visit, int... I> bool visit_host_msg(int type, Visit &&visit, std::integer_sequence<int, I...>) {
  return ((type == FIRST_FIELD_MSG + I
               ? (visit.template operator()<static_cast<EventType>(FIRST_FIELD_MSG + I)>(), true)
               : false) ||
          ...);
}
template <class Visit> bool visit_host_msg(int type, Visit &&visit) {
  return visit_host_msg(type, visit, std::make_integer_sequence<int, LAST_FIELD_MSG - FIRST_FIELD_MSG + 1>());
}

// A field off the pipe; bytes become a view of msg. False when it does not
// fit in what is left.
inline bool get_field(BinaryStreamInput &in, const DataMaster & /*msg*/, std::int64_t &val) {
  return in.read(val) == 0;
}
inline bool get_field(BinaryStreamInput &in, const DataMaster & /*msg*/, std::uint32_t &val) {
  return in.read(val) == 0;
}
inline bool get_field(BinaryStreamInput &in, const DataMaster & /*msg*/, TxDesc &desc) { return desc.read(in) == 0; }
inline bool get_field(BinaryStreamInput &in, const DataMaster &msg, DataMaster &data) {
  return read_bytes(in, msg, data);
}

template <class Tuple> bool get_fields(BinaryStreamInput &in, const DataMaster &msg, Tuple &fields) {
  return std::apply([&](auto &...field) { return (get_field(in, msg, field) && ...); }, fields);
}

template <class Tuple> void push_fields(kiv::task::Event &event, const Tuple &fields) {
  std::apply([&](const auto &...field) { (event.push(field), ...); }, fields);
}

// Pops the fields in the order they were pushed and hands them to the replica.
template <EventType Type> void deliver_from(kiv::task::Event &event, DocumentClient &doc) {
  const auto pop_all = [&]<class... Fields>(std::tuple<Fields...> *) {
    // A braced list is evaluated left to right.
    return std::tuple<Fields...>{event.pop<Fields>()...};
  };
  const HostMsgFields<Type> fields = pop_all(static_cast<HostMsgFields<Type> *>(nullptr));
  std::apply([&](const auto &...field) { HostMsg<Type>::deliver(doc, field...); }, fields);
}

} // namespace kiv::vorl::slot_pipe
