#include "kiv/sys/DynLibLoader.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/Err.h"

#include <string>

namespace kiv::sys {

namespace {

// The path the reference was made for, without looking at the disk again
// (the file may be gone).
std::string path_of(const FileRef &file_ref) {
  FileRef::Storage data;
  file_ref.save(data);
  return std::string(data.begin(), data.end());
}

} // namespace

DynLibLoader::~DynLibLoader() {
  try {
    unload_unused_dll(false);
  } catch (...) {
    KIV_LOG_ERR("dtor(): unload_unused_dll() throwed an exception.");
  }
  _lib_map.clear();
}

int DynLibLoader::load(DynLibSPtr &lib_sptr, const FileRef &file_ref) {
  lib_sptr = DynLibSPtr(new DynLib(file_ref));
  _lib_map.emplace(file_ref, lib_sptr);
  return Err_OK;
}

int DynLibLoader::use_dll(DynLibSPtr &lib_sptr, const FileRef &file_ref) {
  try {
    if (const auto it = _lib_map.find(file_ref); it != _lib_map.end()) {
      lib_sptr = it->second;
      return Err_OK;
    }
    return load(lib_sptr, file_ref);
  } catch (...) {
    lib_sptr.destroy();
    KIV_LOG_ERR("use_dll(): Failed to load library %1%", path_of(file_ref).c_str());
    return Err_CANNOT_LOAD_LIBRARY;
  }
}

int DynLibLoader::use_dll_with_required_fnc(DynLibSPtr &lib_sptr, const FileRef &file_ref,
                                            const DynLib::FncNameList &name_list) {
  try {
    int ret = Err_OK;
    if (const auto it = _lib_map.find(file_ref); it != _lib_map.end()) {
      ret = it->second->check_fnc_set(name_list);
      if (ret == Err_OK) {
        lib_sptr = it->second;
      }
    } else {
      ret = DynLib::check_lib_for_fnc(file_ref, name_list);
      if (ret == Err_OK) {
        ret = load(lib_sptr, file_ref);
      }
    }
    if (ret != Err_OK) {
      lib_sptr.destroy();
    }
    return ret;
  } catch (...) {
    lib_sptr.destroy();
    KIV_LOG_ERR("use_dll(): Failed to load library %1%", path_of(file_ref).c_str());
    return Err_CANNOT_LOAD_LIBRARY;
  }
}

int DynLibLoader::unload_unused_dll() { return unload_unused_dll(true); }

int DynLibLoader::unload_unused_dll(bool log_flag) {
  int nbr_erased = 0;
  for (auto it = _lib_map.begin(); it != _lib_map.end();) {
    const auto *count_ptr = it->second.get_counter_ref();
    if (count_ptr != nullptr && static_cast<long>(*count_ptr) == 1) {
      it = _lib_map.erase(it);
      ++nbr_erased;
    } else {
      ++it;
    }
  }
  const int nbr_left = static_cast<int>(_lib_map.size());
  if (log_flag) {
    KIV_LOG(kiv::odbg::Debugger::Level_INFO,
            "unload_unused_dll(): %1% libraries unloaded, %2% libraries remaining.", nbr_erased, nbr_left);
  }
  return nbr_left;
}

} // namespace kiv::sys
