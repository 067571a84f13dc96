#pragma once

#include "kiv/lurn/SigMeterInterface.h"

#include <memory>

namespace kiv::lurn {

// Makes the signal meters each plug-in takes when it is built.
class SigMeterFactoryInterface {
public:
  virtual ~SigMeterFactoryInterface() = default;

  // A new meter, or null when making it threw (logged).
  std::unique_ptr<SigMeterInterface> create();

protected:
  virtual std::unique_ptr<SigMeterInterface> do_create() = 0;
};

} // namespace kiv::lurn
