#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kiv::vorl {

class Args;
class DocumentBase;
class Object;

// The description of one class of document objects: id, name, super class,
// size, member table and, for the root class, the document format version.
// One per class and process, declared once at start-up and only read after.
// ClassDescription<T> supplies the class's own construction.
class ClassDescriptionMaster {
public:
  // One entry of the member table.
  struct VarInfo {
    std::int32_t _type_id = 0;                       // member class id when declared
    const ClassDescriptionMaster *_cdm_ptr = nullptr; // member class description
    const char *_name_0 = nullptr;                   // "_name", lives as long as the process
    std::int64_t _var_offset = 0;                    // member reference - owner reference
  };
  using VarInfoArr = std::vector<VarInfo>;

  virtual ~ClassDescriptionMaster() = default;
  ClassDescriptionMaster(const ClassDescriptionMaster &) = delete;
  ClassDescriptionMaster &operator=(const ClassDescriptionMaster &) = delete;

  // 0 until declared.
  int get_class_id() const { return _class_id; }
  // "" until named.
  const char *get_name() const { return _name_0 != nullptr ? _name_0 : ""; }
  const ClassDescriptionMaster *get_super_cdm_ptr() const { return _super_cdm_ptr; }
  int get_size_of() const { return _size_of; }
  std::size_t get_align_of() const { return _align_of; }
  // Inherited members first, then own members, in declaration order.
  const VarInfoArr &get_var_info_arr() const { return _var_info_arr; }
  // First entry of that name, or null.
  const VarInfo *get_var_info(const char *name_0) const;
  bool is_root() const { return _root_flag; }
  const std::string &get_format_version() const { return _format_version_str; }
  bool is_instantiation_forbidden() const { return _forbid_instantiation_flag; }
  // References an instance occupies: itself plus all its members.
  std::int64_t get_nbr_ref() const { return _nbr_ref; }

  // Constructs the object in mem (get_size_of bytes, get_align_of aligned),
  // runs the construction-argument chain and rewinds args. Null when the
  // class cannot be instantiated (an abstract master).
  Object *create(void *mem, DocumentBase &document, Args &args) const;
  Object *create(void *mem, DocumentBase &document) const;
  // Runs the object's destructor; the memory stays with the caller.
  void release(Object &object) const;
  // Super class first, then the class's own ctor (Args &).
  void ctor(Object &object, Args &args) const { do_ctor(object, args); }
  void post_check() const { do_post_check(); }

  // Only the registry calls it.
  void set_class_id(int class_id) { _class_id = class_id; }

  // Declaration, before the class is registered.
  void set_name(const char *name_0) { _name_0 = name_0; }
  void enable_root(const char *format_version_0);
  void forbid_instantiation() { _forbid_instantiation_flag = true; }

protected:
  ClassDescriptionMaster(int size_of, std::size_t align_of);

  // Makes super the super class, takes its member table and reference count.
  void inherit_cdm(const ClassDescriptionMaster &super_cdm);
  // Appends a member of that class at the current reference count.
  void push_var_cdm(const ClassDescriptionMaster &member_cdm, const char *name_0);

  virtual Object *do_create(void *mem, DocumentBase &document) const = 0;
  virtual void do_ctor(Object &object, Args &args) const = 0;
  virtual void do_post_check() const {}

private:
  int _class_id = 0;
  const char *_name_0 = nullptr;
  const ClassDescriptionMaster *_super_cdm_ptr = nullptr;
  const int _size_of;
  const std::size_t _align_of;
  VarInfoArr _var_info_arr;
  bool _root_flag = false;
  std::string _format_version_str;
  bool _forbid_instantiation_flag = false;
  std::int64_t _nbr_ref = 1;
};

} // namespace kiv::vorl
