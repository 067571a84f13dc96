#pragma once

#include "kiv/vorl/object/Object.h"

namespace kiv::vorl {

// Base of every value member (Bool, Int64, Float64, enumerations, object
// references, blobs, cues). A member is an object of its own, with one
// reference following its owner's; its parent is the object that declares it.
// Members change through a recording path (one instruction appended to the
// document's transaction, then applied) and a non-recording path used when
// instructions from elsewhere are executed; both keep the change marks.
class BasicType : public Object {
protected:
  explicit BasicType(DocumentBase &document) : Object(document) {}
};

} // namespace kiv::vorl
