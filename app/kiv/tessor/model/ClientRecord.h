#pragma once

#include "kiv/vorl/object/Object.h"

#include <cstdint>

namespace kiv::tessor::model {

// Whether a per-user record (ClientTrackData, ClientTapeData, ClientRackData,
// ClientPluginData) is user_id's: its "_user_id" names that user and is the
// user its own reference was made by. A record whose stored id claims
// another user than its maker counts for nobody, so no peer can plant
// settings in someone else's name.
inline bool is_record_of_user(const kiv::vorl::Object &record, std::int64_t represented_user_id,
                              std::int64_t user_id) {
  return represented_user_id == user_id && represented_user_id == record.get_user_id();
}

} // namespace kiv::tessor::model
