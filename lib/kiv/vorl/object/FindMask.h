#pragma once

namespace kiv::vorl {

// Which container entries a view (iteration, search, count) yields. An entry
// passes a mask when any of its bits accepts it.
enum FindMask : unsigned {
  FindMask_ADDED = 1,     // arrived in the running change
  FindMask_RESIDENT = 2,  // there before the change and still there
  FindMask_REMOVED = 4,   // erased or moved away in the running change
  FindMask_POST = 8,      // every entry, but only while the document is in its post phase
  FindMask_CUR = 3,       // the current content
  FindMask_ALL = 7,       // current and old content
  FindMask_OLD = 4,       // the removed entries only
  FindMask_NATURAL = 11,  // the current content; every entry during the post phase
};

} // namespace kiv::vorl
