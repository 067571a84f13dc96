#pragma once

#include <cstdint>

namespace kiv::vorl {

class DocumentBase;
class ObjectManager;

// Traveller that empties each visited array and collection and resets each
// typed member to its default, both through the running transaction.
class TravelerSerialKiller {
public:
  explicit TravelerSerialKiller(DocumentBase &document);
  virtual ~TravelerSerialKiller() = default;

  void operator()(std::int64_t ref);

private:
  ObjectManager &_object_manager;
};

} // namespace kiv::vorl
