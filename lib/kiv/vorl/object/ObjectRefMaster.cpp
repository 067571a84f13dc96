#include "kiv/vorl/object/ObjectRefMaster.h"

#include "kiv/vorl/object/Args.h"

namespace kiv::vorl {

void ObjectRefMaster::ctor(Args &args) {
  if (!args.empty()) {
    args.pop(*this);
  }
}

} // namespace kiv::vorl
