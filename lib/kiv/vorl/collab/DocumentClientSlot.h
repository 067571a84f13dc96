#pragma once

// The slot a document client sends through is its client master slot; this
// name stays for code written before the slot existed.

#include "kiv/vorl/collab/DocumentClientMasterSlot.h"

namespace kiv::vorl {

using DocumentClientSlot = DocumentClientMasterSlot;

} // namespace kiv::vorl
