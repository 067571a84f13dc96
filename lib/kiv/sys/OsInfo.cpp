#include "kiv/sys/OsInfo.h"

namespace kiv::sys {

OsInfo &OsInfo::use_instance() {
  static OsInfo instance;
  return instance;
}

} // namespace kiv::sys
