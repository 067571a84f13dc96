#pragma once

#include "kiv/gesk/SimpleFactoryBase.h"
#include "kiv/pibase/BidirComPoint.h"

namespace kiv::tessor::genkiv {

// The built-in processors by identifier, in the order the factory lists
// them; ends with an all-empty row. Identifiers are stored in documents:
// they never change.
extern const kiv::gesk::SimpleComboEntry factory_table[];

// Makes the library's factory on the host's point (it installs itself there
// and deletes itself on DESTROY). 0, or -2 when anything threw; then no
// factory is kept.
int create_factory(kiv::pibase::BidirComPoint &bdcp);

// The library's entry: 2 reroutes the log to the host's callback, 1 makes a
// factory on the point data_ptr names; -1 for any other command.
int entry_point(int cmd, void *data_ptr);

// Library load and unload: the local log file and the mixing kernels.
void attach_library();
void detach_library();

inline constexpr const char *LOG_FILE_NAME = "log-genkiv.txt";

} // namespace kiv::tessor::genkiv
