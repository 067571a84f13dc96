#pragma once

#include <cstdint>

namespace kiv::vorl {

class DocumentBase;
class ObjectManager;

// Traveller that restores each visited object (it leaves the document).
class TravelerObjectRestore {
public:
  explicit TravelerObjectRestore(DocumentBase &document);
  virtual ~TravelerObjectRestore() = default;

  void operator()(std::int64_t ref);

private:
  ObjectManager &_object_manager;
};

} // namespace kiv::vorl
