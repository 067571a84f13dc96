#pragma once

#include <cstdint>

namespace kiv::vorl {

class DocumentBase;
class ObjectManager;

// Traveller that synchronizes each visited object.
class TravelerObjectSynchronize {
public:
  explicit TravelerObjectSynchronize(DocumentBase &document);
  virtual ~TravelerObjectSynchronize() = default;

  void operator()(std::int64_t ref);

private:
  ObjectManager &_object_manager;
};

} // namespace kiv::vorl
