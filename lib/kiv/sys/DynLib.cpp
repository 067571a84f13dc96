#include "kiv/sys/DynLib.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/Err.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gelf.h>
#include <libelf.h>
#include <link.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <stdexcept>

namespace kiv::sys {

namespace {

const char *dl_error_text() {
  const char *txt_0 = dlerror();
  return txt_0 != nullptr ? txt_0 : "";
}

// Names of the defined global or weak functions among the file's dynamic
// symbols. False with err_txt set when the file is no x86-64 ELF64 shared
// object libelf can read; every size is checked by libelf against the file.
bool read_exported_functions(Elf *elf_ptr, std::set<std::string> &name_set, std::string &err_txt) {
  if (elf_kind(elf_ptr) != ELF_K_ELF) {
    err_txt = "not an ELF file";
    return false;
  }
  GElf_Ehdr ehdr;
  if (gelf_getehdr(elf_ptr, &ehdr) == nullptr) {
    err_txt = elf_errmsg(-1);
    return false;
  }
  if (ehdr.e_ident[EI_CLASS] != ELFCLASS64 || ehdr.e_machine != EM_X86_64 || ehdr.e_type != ET_DYN) {
    err_txt = "not an x86-64 ELF64 shared object";
    return false;
  }
  bool dynsym_flag = false;
  for (Elf_Scn *scn_ptr = elf_nextscn(elf_ptr, nullptr); scn_ptr != nullptr;
       scn_ptr = elf_nextscn(elf_ptr, scn_ptr)) {
    GElf_Shdr shdr;
    if (gelf_getshdr(scn_ptr, &shdr) == nullptr) {
      err_txt = elf_errmsg(-1);
      return false;
    }
    if (shdr.sh_type != SHT_DYNSYM) {
      continue;
    }
    dynsym_flag = true;
    Elf_Data *data_ptr = elf_getdata(scn_ptr, nullptr);
    if (data_ptr == nullptr) {
      err_txt = elf_errmsg(-1);
      return false;
    }
    const std::size_t nbr_sym = data_ptr->d_size / sizeof(Elf64_Sym);
    for (std::size_t index = 0; index < nbr_sym; ++index) {
      GElf_Sym sym;
      if (gelf_getsym(data_ptr, static_cast<int>(index), &sym) == nullptr) {
        break;
      }
      const int type = GELF_ST_TYPE(sym.st_info);
      const int bind = GELF_ST_BIND(sym.st_info);
      if ((type != STT_FUNC && type != STT_GNU_IFUNC) || (bind != STB_GLOBAL && bind != STB_WEAK) ||
          sym.st_shndx == SHN_UNDEF) {
        continue;
      }
      const char *name_0 = elf_strptr(elf_ptr, shdr.sh_link, sym.st_name);
      if (name_0 != nullptr) {
        name_set.insert(name_0);
      }
    }
  }
  if (!dynsym_flag) {
    err_txt = "no dynamic symbol table";
    return false;
  }
  return true;
}

} // namespace

DynLib::DynLib(const FileRef &file_ref) : _file_ref(file_ref), _path(file_ref.to_utf8_path()) {
  try {
    dlerror();
    _module_ptr = dlopen(_path.c_str(), RTLD_NOW | RTLD_LOCAL);
  } catch (...) {
    KIV_LOG_ERR("ctor(): Exception during library \"%1%\" load .", _path.c_str());
    _module_ptr = nullptr;
  }
  if (_module_ptr == nullptr) {
    KIV_LOG_ERR("ctor(): Cannot load library \"%1%\".Windows error code 0x%2rm8w0X%. %3%", _path.c_str(), errno,
                dl_error_text());
    throw std::runtime_error("ctor(): Cannot load library.");
  }
}

DynLib::~DynLib() {
  if (_module_ptr != nullptr && dlclose(_module_ptr) != 0) {
    KIV_LOG_ERR("dtor(): Cannot unload library \"%1%\". %2%", _path.c_str(), dl_error_text());
  }
}

void *DynLib::map_function(const char *name_0) const {
  dlerror();
  void *sym_ptr = dlsym(_module_ptr, name_0);
  if (sym_ptr == nullptr) {
    return nullptr;
  }
  // dlsym also searches the libraries this one depends on: keep only what this
  // library defines itself.
  struct link_map *map_ptr = nullptr;
  Dl_info info;
  if (dlinfo(_module_ptr, RTLD_DI_LINKMAP, &map_ptr) != 0 || map_ptr == nullptr ||
      dladdr(sym_ptr, &info) == 0 || info.dli_fname == nullptr ||
      std::strcmp(info.dli_fname, map_ptr->l_name) != 0) {
    return nullptr;
  }
  return sym_ptr;
}

void DynLib::log_missing(const std::string &path, const std::string &name) {
  KIV_LOG_ERR("check_lib_for_func(): Function \"%2%\" is missing from library \"%1%\".", path.c_str(),
              name.c_str());
}

int DynLib::check_fnc_set(const FncNameList &name_list) const {
  for (const std::string &name : name_list) {
    if (map_function(name.c_str()) == nullptr) {
      log_missing(_path, name);
      return Err_FUNCTION_MISSING_FROM_LIBRARY;
    }
  }
  return Err_OK;
}

int DynLib::check_lib_for_fnc(const FileRef &file_ref, const FncNameList &name_list) {
  static std::once_flag version_once;
  std::call_once(version_once, [] { elf_version(EV_CURRENT); });

  const std::string path = file_ref.to_utf8_path();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    KIV_LOG_ERR("check_lib_for_func(): Cannot load library \"%1%\".Windows error code 0x%2rm8w0X%. %3%",
                path.c_str(), errno, std::strerror(errno));
    return Err_CANNOT_LOAD_LIBRARY;
  }
  int ret = Err_OK;
  // Plain reads, not a mapping: a file cut short meanwhile fails a read
  // instead of faulting.
  Elf *elf_ptr = elf_begin(fd, ELF_C_READ, nullptr);
  std::set<std::string> name_set;
  std::string err_txt;
  if (elf_ptr == nullptr) {
    err_txt = elf_errmsg(-1);
  }
  if (elf_ptr == nullptr || !read_exported_functions(elf_ptr, name_set, err_txt)) {
    KIV_LOG_ERR("check_lib_for_func(): Cannot load library \"%1%\".Windows error code 0x%2rm8w0X%. %3%",
                path.c_str(), elf_errno(), err_txt.c_str());
    ret = Err_CANNOT_LOAD_LIBRARY;
  } else {
    for (const std::string &name : name_list) {
      if (name_set.count(name) == 0) {
        log_missing(path, name);
        ret = Err_FUNCTION_MISSING_FROM_LIBRARY;
        break;
      }
    }
  }
  if (elf_ptr != nullptr && elf_end(elf_ptr) != 0) {
    KIV_LOG_ERR("check_lib_for_func(): cannot unload library \"%1%\", Windows error code 0x%2rm8w0X%.",
                path.c_str(), elf_errno());
  }
  ::close(fd);
  return ret;
}

} // namespace kiv::sys
