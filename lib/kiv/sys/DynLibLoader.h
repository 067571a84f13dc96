#pragma once

#include "kiv/mem/SharedPtr.h"
#include "kiv/sys/DynLib.h"
#include "kiv/sys/FileRef.h"
#include "kiv/util/SingletonBase.h"

#include <map>

namespace kiv::sys {

// The process's cache of loaded libraries, one DynLib per file, shared by
// everyone who asks for that file; unload_unused_dll releases those nobody
// else holds any more.
//
// Not locked: the plug-in farm's scan and the instance pool use it from one
// thread at a time.
class DynLibLoader : public kiv::util::SingletonBase<DynLibLoader> {
public:
  using DynLibSPtr = kiv::mem::SharedPtr<DynLib>;

  ~DynLibLoader() override;

  // 0, or Err_CANNOT_LOAD_LIBRARY with lib_sptr emptied and
  // "use_dll(): Failed to load library %1%" logged.
  int use_dll(DynLibSPtr &lib_sptr, const FileRef &file_ref);
  // Hands out only a library that defines every name. A file that is not yet
  // cached is checked on disk first and loaded only when it passes, so a
  // library that fails never runs its load-time code and is not cached.
  // 0, Err_FUNCTION_MISSING_FROM_LIBRARY or Err_CANNOT_LOAD_LIBRARY; on
  // failure lib_sptr is emptied.
  int use_dll_with_required_fnc(DynLibSPtr &lib_sptr, const FileRef &file_ref,
                                const DynLib::FncNameList &name_list);
  // Releases every cached library held by the cache alone, logs
  // "unload_unused_dll(): %1% libraries unloaded, %2% libraries remaining."
  // and returns the number remaining.
  int unload_unused_dll();

private:
  friend class kiv::util::SingletonBase<DynLibLoader>;
  using LibMap = std::map<FileRef, DynLibSPtr>;

  DynLibLoader() = default;

  int unload_unused_dll(bool log_flag);
  int load(DynLibSPtr &lib_sptr, const FileRef &file_ref);

  LibMap _lib_map;
};

} // namespace kiv::sys
