#pragma once

#include <cstdint>

namespace kiv::vorl {

// Control messages that travel beside transactions.
enum StdCtlMsg : std::uint32_t {
  StdCtlMsg_HELLO = 0,
  StdCtlMsg_SET_USER_ID = 1, // user name, user id
  StdCtlMsg_SET_DOC = 2,     // the whole document
  StdCtlMsg_DOC_OK = 3,      // the replica's document is current
  StdCtlMsg_REQ_REM_LAT = 4, // resend the latent transactions
  StdCtlMsg_SIGNAL = 5,      // object ref, signal type, payload
  StdCtlMsg_HISTORY = 6,     // object ref, transaction, annotations
  NBR_StdCtlMsg_TOTAL = 7,
};

} // namespace kiv::vorl
