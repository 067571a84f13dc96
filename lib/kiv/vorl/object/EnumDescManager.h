#pragma once

#include "kiv/util/SingletonBase.h"

#include <string>
#include <vector>

namespace kiv::vorl {

class EnumDescriptionMaster;

// The process-wide registry of enumeration descriptions. Enumerations are
// declared once at start-up, in the same order in every process; a
// description's id is its 1-based position. Afterwards only read.
class EnumDescManager : public kiv::util::SingletonBase<EnumDescManager> {
public:
  ~EnumDescManager() override = default;

  // Gives the description the id (number declared so far) + 1 and appends it.
  static void declare(EnumDescriptionMaster &desc);

  // The description with that id; null, logged, for an id outside 1 to the
  // number declared.
  EnumDescriptionMaster *get(int enum_id) const;
  // The first declared description named exactly name, or null.
  EnumDescriptionMaster *find(const std::string &name) const;
  int get_nbr_enum() const { return static_cast<int>(_desc_ptr_arr.size()); }
  // post_check of every description in declaration order.
  void post_check();

private:
  friend class kiv::util::SingletonBase<EnumDescManager>;
  EnumDescManager() = default;

  std::vector<EnumDescriptionMaster *> _desc_ptr_arr;
};

} // namespace kiv::vorl
