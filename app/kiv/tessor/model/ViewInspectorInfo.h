#pragma once

#include "kiv/vorl/object/Object.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// The inspector's view record; it has no member.
class ViewInspectorInfo : public kiv::vorl::Object {
public:
  explicit ViewInspectorInfo(kiv::vorl::DocumentBase &document);
  ViewInspectorInfo(const ViewInspectorInfo &) = delete;
  ViewInspectorInfo &operator=(const ViewInspectorInfo &) = delete;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();
};

} // namespace kiv::tessor::model
