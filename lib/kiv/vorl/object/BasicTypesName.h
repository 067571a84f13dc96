#pragma once

namespace kiv::vorl {

// The class names of the nine basic member and container types. Their class
// descriptions hold these very pointers, so a name can be recognised as basic
// by its address alone (object molds use it to tell values from sub-objects).
class BasicTypesName {
public:
  static const char *const BOOL;
  static const char *const INT64;
  static const char *const ENUM;
  static const char *const FLOAT64;
  static const char *const BLOB;
  static const char *const ARRAY;
  static const char *const COLLECTION;
  static const char *const OBJECT_REF;
  static const char *const CUE;

  // True when name_0 is one of the nine pointers above; a copy of the same
  // text elsewhere in memory is not recognised.
  static bool is_basic_type(const char *name_0);
};

} // namespace kiv::vorl
