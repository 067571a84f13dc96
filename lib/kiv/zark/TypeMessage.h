#pragma once

// Carries a plain message record, byte for byte, to the owner's procedure on
// the video thread.

#include "kiv/zark/private/TransactionMaster.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace kiv::zark {

template <class P, class Msg>
class TypeMessage {
public:
  static_assert(std::is_trivially_copyable_v<Msg>, "a message travels as its bytes");
  using Proc = void (P::*)(const Msg &msg);

  TypeMessage(P &target, Proc proc) : _target(&target), _proc(proc) {}
  TypeMessage(const TypeMessage &) = delete;
  TypeMessage &operator=(const TypeMessage &) = delete;

  // GUI thread.
  void send(const Msg &msg) { TransactionMaster::record("TypeMessage::send", &do_send_proc, this, uint32_t(sizeof(Msg)), &msg); }

  // Video thread.
  void do_send(const Msg &msg) {
    if (_proc != nullptr) {
      (_target->*_proc)(msg);
    }
  }

  static void do_send_proc(void *obj_ptr, uint32_t size, const void *data_ptr) {
    if (size != sizeof(Msg)) {
      return;
    }
    // The payload has no alignment.
    Msg msg;
    std::memcpy(static_cast<void *>(&msg), data_ptr, sizeof(Msg));
    static_cast<TypeMessage *>(obj_ptr)->do_send(msg);
  }

private:
  P *_target;
  Proc _proc;
};

} // namespace kiv::zark
