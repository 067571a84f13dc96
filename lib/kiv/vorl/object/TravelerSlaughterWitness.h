#pragma once

#include <cstdint>

namespace kiv::vorl {

class DocumentBase;
class ObjectManager;

// Traveller that tells whether a sub-tree may be recycled: true until it
// meets an array or collection with an element in its natural view.
class TravelerSlaughterWitness {
public:
  explicit TravelerSlaughterWitness(DocumentBase &document);
  virtual ~TravelerSlaughterWitness() = default;

  void operator()(std::int64_t ref);

  bool is_total_mass_murder() const { return _total_mass_murder_flag; }

private:
  ObjectManager &_object_manager;
  bool _total_mass_murder_flag = true;
};

} // namespace kiv::vorl
