// The shared object's own parts: its one export and the load hooks.
#include "kiv/tessor/genkiv/Genkiv.h"

extern "C" __attribute__((visibility("default"))) int kiv_entry_point(int cmd, void *data_ptr) {
  return kiv::tessor::genkiv::entry_point(cmd, data_ptr);
}

namespace {

__attribute__((constructor)) void on_load() { kiv::tessor::genkiv::attach_library(); }

__attribute__((destructor)) void on_unload() { kiv::tessor::genkiv::detach_library(); }

} // namespace
