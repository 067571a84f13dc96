#pragma once

// Hands a snapshot of a GUI-thread bitmap's pixels to the video thread. The
// GUI thread names its bitmap once (init) and records a snapshot whenever
// the pixels are ready (signal); the video thread takes the snapshot's
// pixels as its own bitmap and tells the owner.

#include "kiv/zark/Transaction.h"
#include "kiv/zark/private/TransactionMaster.h"
#include "kiv/zarn/Bitmap.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace kiv::zark {

template <class P>
class TypeBitmap {
public:
  using Proc = void (P::*)();

  TypeBitmap(P &target, Proc proc) : _target(&target), _proc(proc) {}
  TypeBitmap(const TypeBitmap &) = delete;
  TypeBitmap &operator=(const TypeBitmap &) = delete;

  // GUI thread. The bitmap must outlive this carrier's signals; its size and
  // pixels are read at each signal, so it may be resized in between.
  void init(const kiv::zarn::Bitmap &bitmap) { _src_ptr = &bitmap; }
  // Without a bitmap named, an empty one is sent.
  void signal() {
    Transaction *tr_ptr = TransactionMaster::use("TypeBitmap::signal");
    if (tr_ptr == nullptr) {
      return;
    }
    auto snapshot_ptr = std::make_unique<kiv::zarn::Bitmap>();
    if (_src_ptr != nullptr && _src_ptr->data() != nullptr) {
      snapshot_ptr->resize(_src_ptr->get_width(), _src_ptr->get_height());
      std::memcpy(static_cast<void *>(snapshot_ptr->data()), _src_ptr->data(),
                  size_t(_src_ptr->size()) * sizeof(kiv::zarn::PixArgbLE));
    }
    kiv::zarn::Bitmap *raw_ptr = snapshot_ptr.get();
    tr_ptr->push(&do_signal_proc, this, sizeof(raw_ptr), &raw_ptr, &release_snapshot_proc);
    // The atom owns it now.
    snapshot_ptr.release();
  }

  // Video thread. Takes the snapshot's pixels over.
  void do_signal(kiv::zarn::Bitmap &snapshot) {
    _cur_bitmap.swap(snapshot);
    if (_proc != nullptr) {
      (_target->*_proc)();
    }
  }
  const kiv::zarn::Bitmap &get_cur_value() const { return _cur_bitmap; }

  static void do_signal_proc(void *obj_ptr, uint32_t size, const void *data_ptr) {
    const auto snapshot_ptr = Transaction::take_object<kiv::zarn::Bitmap>(size, data_ptr);
    if (snapshot_ptr != nullptr) {
      static_cast<TypeBitmap *>(obj_ptr)->do_signal(*snapshot_ptr);
    }
  }

private:
  static void release_snapshot_proc(void * /*obj_ptr*/, uint32_t size, const void *data_ptr) {
    Transaction::take_object<kiv::zarn::Bitmap>(size, data_ptr);
  }

  P *_target;
  Proc _proc;
  const kiv::zarn::Bitmap *_src_ptr = nullptr;
  kiv::zarn::Bitmap _cur_bitmap;
};

} // namespace kiv::zark
