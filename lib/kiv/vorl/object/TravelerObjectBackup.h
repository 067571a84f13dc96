#pragma once

#include <cstdint>

namespace kiv::vorl {

class DocumentBase;
class ObjectManager;

// Traveller that backs up each visited object: a container erasing an element
// by the user's own transaction resets the element's members through it, so
// that running the erase backwards rebuilds the element with its values.
class TravelerObjectBackup {
public:
  explicit TravelerObjectBackup(DocumentBase &document);
  virtual ~TravelerObjectBackup() = default;

  void operator()(std::int64_t ref);

private:
  ObjectManager &_object_manager;
};

} // namespace kiv::vorl
