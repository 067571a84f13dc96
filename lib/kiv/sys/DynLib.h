#pragma once

#include "kiv/sys/FileRef.h"

#include <string>
#include <vector>

namespace kiv::sys {

// One library loaded for use (dlopen with RTLD_NOW | RTLD_LOCAL, so its
// load-time code runs in the constructor). Users share it through
// DynLibLoader, which loads each file once.
//
// check_lib_for_fnc reads a file's dynamic symbol table with libelf and never
// maps the file for execution: a file that fails it has run none of its code.
// Passing it says nothing about whether the code can be trusted.
class DynLib {
public:
  // Names in the order they are checked.
  using FncNameList = std::vector<std::string>;

  // Throws "ctor(): Cannot load library." (logged with the path, errno and
  // dlerror()'s text) when the library cannot be loaded.
  explicit DynLib(const FileRef &file_ref);
  DynLib(const DynLib &) = delete;
  DynLib &operator=(const DynLib &) = delete;
  virtual ~DynLib();

  // The address of a symbol this library itself defines, or null.
  void *map_function(const char *name_0) const;
  const FileRef &get_lib_file_ref() const { return _file_ref; }

  // 0, or Err_FUNCTION_MISSING_FROM_LIBRARY for the first name the library
  // does not define (logged, the later names are not looked at).
  int check_fnc_set(const FncNameList &name_list) const;

  // The same check on a file that is not loaded: it must be an x86-64 ELF64
  // file whose dynamic symbols hold, for each name, a defined global or weak
  // function. 0, Err_FUNCTION_MISSING_FROM_LIBRARY, or Err_CANNOT_LOAD_LIBRARY
  // for anything libelf cannot read as such (logged).
  static int check_lib_for_fnc(const FileRef &file_ref, const FncNameList &name_list);

  // "so", without the dot.
  static const char *get_file_extension() { return "so"; }

private:
  static void log_missing(const std::string &path, const std::string &name);

  void *_module_ptr = nullptr;
  const FileRef _file_ref;
  const std::string _path;
};

} // namespace kiv::sys
