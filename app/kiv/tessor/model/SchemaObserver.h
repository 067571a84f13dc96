#pragma once

#include "kiv/vorl/collab/DocumentObserverMaster.h"

#include <cstdint>

namespace kiv::tessor::model {

// Base of the observers of a project replica. Of what the server sends it
// passes on only the root's server signals (1000 to 1005); anything else
// from the server (a local number, another object) is dropped with a log
// before any handler runs, so a server cannot drive the engine or the views.
class SchemaObserver : public kiv::vorl::DocumentObserverMaster {
protected:
  void do_signal_server(kiv::vorl::Object *object_ptr, std::uint32_t type, const kiv::vorl::DataMaster &data) override;
};

} // namespace kiv::tessor::model
