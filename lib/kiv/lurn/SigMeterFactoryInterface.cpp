#include "kiv/lurn/SigMeterFactoryInterface.h"

#include "kiv/odbg/Log.h"

#include <exception>

namespace kiv::lurn {

std::unique_ptr<SigMeterInterface> SigMeterFactoryInterface::create() {
  try {
    return do_create();
  } catch (const std::exception &e) {
    KIV_LOG_ERR("create(): exception while constructing object: %1%", e.what());
  } catch (...) {
    KIV_LOG_ERR("create(): exception while constructing object (unknown type).");
  }
  return nullptr;
}

} // namespace kiv::lurn
