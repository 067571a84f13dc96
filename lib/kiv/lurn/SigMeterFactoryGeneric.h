#pragma once

#include "kiv/lurn/SigMeterFactoryInterface.h"
#include "kiv/util/SingletonBase.h"

namespace kiv::lurn {

// The default meter factory: one per process, making a new T per call.
template <class T>
class SigMeterFactoryGeneric : public SigMeterFactoryInterface,
                               public kiv::util::SingletonBase<SigMeterFactoryGeneric<T>> {
protected:
  SigMeterFactoryGeneric() = default;
  friend class kiv::util::SingletonBase<SigMeterFactoryGeneric<T>>;

  std::unique_ptr<SigMeterInterface> do_create() override { return std::make_unique<T>(); }
};

} // namespace kiv::lurn
