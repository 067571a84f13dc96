#pragma once

#include <cstdint>

namespace kiv::vorl {

class DocumentBase;
class ObjectManager;

// Traveller that inits each visited object (it becomes part of the document).
class TravelerObjectInit {
public:
  explicit TravelerObjectInit(DocumentBase &document);
  virtual ~TravelerObjectInit() = default;

  void operator()(std::int64_t ref);

private:
  ObjectManager &_object_manager;
};

} // namespace kiv::vorl
