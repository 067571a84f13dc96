#pragma once

// What the mirror tests and their guest program (test_helpers/model_guest)
// share: the document signals that drive the guest, and the walks both
// sides make over the tracks.

#include "kiv/tessor/model/Root.h"

#include <cstdint>
#include <string>

namespace kiv::vorl {
class DataMaster;
class Object;
} // namespace kiv::vorl

namespace kiv::tessor::model::test {

// Document signals (no object) outside the schema's numbers.
enum GuestSignal : std::uint32_t {
  GuestSignal_INSERT_TRACK = 9101,
  GuestSignal_REPORT = 9102,
  // Answered with the exchange records heard so far (exchange_line).
  GuestSignal_REPORT_EXCHANGE = 9103,
};

// One committed edit's content: a rack holding a plug-in named plugin_name
// holding one track.
void insert_track(Root &root, const std::string &plugin_name);
// Every track of every plug-in of every rack, "<plug-in name>:<class
// name>:<class id>" each, one per line, in container order.
std::string list_tracks(const Root &root);

// For an exchange record's signal (root 6, 7, 8, 14, 23, rack 0 and 1,
// track 0):
// "<Root|Rack> <type> intact\n" when the receiver's decoder takes the
// payload and writing the record again gives the same bytes, "... dropped\n"
// otherwise; empty for any other signal.
std::string exchange_line(const kiv::vorl::Object *object_ptr, std::uint32_t type, const kiv::vorl::DataMaster &data);

} // namespace kiv::tessor::model::test
