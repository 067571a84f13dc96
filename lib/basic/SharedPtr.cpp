#include "basic/SharedPtr.h"

namespace basic {

// Out of line: where the count's last release frees it is then opaque to the
// optimiser, which otherwise takes the shared count for freed memory.
bool SharedPtr_drop_count(long *count_ptr) {
  if (--*count_ptr > 0) {
    return false;
  }
  delete count_ptr;
  return true;
}

} // namespace basic
