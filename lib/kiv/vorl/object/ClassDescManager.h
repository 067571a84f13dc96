#pragma once

#include "kiv/util/SingletonBase.h"

#include <string>
#include <vector>

namespace kiv::vorl {

class ClassDescriptionMaster;

// The process-wide class registry. A class id is the 1-based position of the
// class in declaration order, and transactions carry class ids, so every
// process declares the same classes in the same order: the nine basic types
// first, then the schema. Declared once on the main thread at start-up, only
// read afterwards.
class ClassDescManager : public kiv::util::SingletonBase<ClassDescManager> {
  friend class kiv::util::SingletonBase<ClassDescManager>;

public:
  enum BasicTypeId {
    BasicTypeId_BOOL = 1,
    BasicTypeId_INT64 = 2,
    BasicTypeId_ENUM = 3,
    BasicTypeId_FLOAT64 = 4,
    BasicTypeId_BLOB = 5,
    BasicTypeId_ARRAY = 6,
    BasicTypeId_COLLECTION = 7,
    BasicTypeId_OBJECT_REF = 8,
    BasicTypeId_CUE = 9,
    NBR_BasicTypeId_TOTAL = 10, // first id of a schema class
  };

  // Gives cdm the next id and appends it; a root class becomes the root and
  // its format version the registry's. A description that already has an id
  // is logged and left as it is.
  static void declare(ClassDescriptionMaster &cdm);
  // Declares Bool, Int64, Enum, Float64, Blob, Array, Collection, ObjectRef
  // and Cue as ids 1 to 9. A second call does nothing.
  static void declare_basic_types();

  int get_nbr_class() const { return static_cast<int>(_class_id_class_desc_arr.size()); }
  // True for an id from 1 to the number of declared classes.
  bool is_class_id_valid(int class_id) const { return class_id >= 1 && class_id <= get_nbr_class(); }
  // The id must be valid (is_class_id_valid); raises otherwise.
  ClassDescriptionMaster &get(int class_id) const;
  // Null for an id that is not valid.
  ClassDescriptionMaster *get_ptr(int class_id) const;
  // The class name, or "<undefined>".
  const char *who(int class_id) const;
  // Exact name match in id order, or null.
  ClassDescriptionMaster *find(const char *name_0) const;
  // The last root class in id order (extra ones are logged), or null (logged).
  ClassDescriptionMaster *find_root() const;
  // True when the ids are equal or base_class_id is a super class of class_id.
  bool is_class_id_inheriting_from_class_id(int class_id, int base_class_id) const;
  void post_check() const;
  const std::string &get_format_version() const { return _format_version_str; }

private:
  ClassDescManager() = default;

  std::vector<ClassDescriptionMaster *> _class_id_class_desc_arr;
  ClassDescriptionMaster *_root_cdm_ptr = nullptr;
  std::string _format_version_str;
};

} // namespace kiv::vorl
