#pragma once

// What the mirror tests and their guest program (test_helpers/model_guest)
// share: the document signals that drive the guest, and the walks both
// sides make over the tracks.

#include "kiv/tessor/model/Root.h"

#include <cstdint>
#include <string>

namespace kiv::tessor::model::test {

// Document signals (no object) outside the schema's numbers.
enum GuestSignal : std::uint32_t {
  GuestSignal_INSERT_TRACK = 9101,
  GuestSignal_REPORT = 9102,
};

// One committed edit's content: a rack holding a plug-in named plugin_name
// holding one track.
void insert_track(Root &root, const std::string &plugin_name);
// Every track of every plug-in of every rack, "<plug-in name>:<class
// name>:<class id>" each, one per line, in container order.
std::string list_tracks(const Root &root);

} // namespace kiv::tessor::model::test
