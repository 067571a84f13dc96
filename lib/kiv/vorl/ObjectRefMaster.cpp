#include "kiv/vorl/ObjectRefMaster.h"

#include "kiv/vorl/Args.h"

namespace kiv::vorl {

void ObjectRefMaster::ctor(Args &args) {
  if (!args.empty()) {
    args.pop(*this);
  }
}

} // namespace kiv::vorl
