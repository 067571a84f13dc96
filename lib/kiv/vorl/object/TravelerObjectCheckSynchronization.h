#pragma once

#include <cstdint>

namespace kiv::vorl {

class DocumentBase;
class ObjectManager;

// Traveller that asks each visited object to check its synchronisation.
class TravelerObjectCheckSynchronization {
public:
  explicit TravelerObjectCheckSynchronization(DocumentBase &document);
  virtual ~TravelerObjectCheckSynchronization() = default;

  void operator()(std::int64_t ref);

private:
  ObjectManager &_object_manager;
};

} // namespace kiv::vorl
