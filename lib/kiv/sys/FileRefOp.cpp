#include "kiv/sys/FileRefOp.h"

#include "kiv/odbg/Debugger.h"
#include "kiv/odbg/Log.h"
#include "kiv/sys/Err.h"
#include "kiv/sys/FileOp.h"
#include "kiv/sys/FileRefFactory.h"
#include "kiv/sys/FileUtil.h"

#include <cerrno>
#include <stdexcept>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kiv::sys {

namespace {

// dir + "/" + name without doubling the root's "/".
std::string join(const std::string &dir, const std::string &name) {
  std::string path;
  path.reserve(dir.size() + 1 + name.size());
  path = dir;
  if (path.empty() || !FileUtil::is_dir_delimiter(path.back())) {
    path += '/';
  }
  path += name;
  return path;
}

// A name that a path can hold and that is UTF-8.
bool is_name_valid(const std::string &name) {
  return name.find('\0') == std::string::npos && FileUtil::is_utf8_valid(name);
}

// Whether the entry at path is itself a symbolic link (not followed).
bool is_link(const char *path) {
  struct stat st {};
  return ::lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
}

// Whether the entry at path is a real folder, not a link to one.
bool is_real_dir(const char *path) {
  struct stat st {};
  return ::lstat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

struct DirEntry {
  std::string name;
  unsigned char type; // DT_… of the listing, DT_UNKNOWN when not given
};

// Lists dir_path recursively (rec_flag) or not. The names of one folder are
// read and the folder closed before any sub-folder is opened, so the depth of
// a tree never costs more than one open descriptor.
void list_dir(FileRefOp::FileRefList &list, const std::string &dir_path, bool rec_flag) {
  DIR *dir_ptr = ::opendir(dir_path.c_str());
  if (dir_ptr == nullptr) {
    return; // unreadable or vanished: nothing to add
  }
  std::vector<DirEntry> entries;
  int err = 0;
  for (;;) {
    errno = 0;
    const dirent *ent_ptr = ::readdir(dir_ptr);
    if (ent_ptr == nullptr) {
      if (errno != 0) {
        KIV_LOG_ERR("FileRefOp::ls_rec(): Cannot continue reading directory \"%1%\".", dir_path.c_str());
        err = Err_CANNOT_READ_FILE;
      }
      break;
    }
    const std::string name(ent_ptr->d_name);
    if (name == "." || name == "..") {
      continue;
    }
    if (!FileUtil::is_utf8_valid(name)) {
      KIV_LOG_ERR("FileRefOp::ls_rec(): UTF-16 conversion error.");
      err = Err_CANNOT_CONVERT_PATH_TO_FILEREF;
      break;
    }
    entries.push_back(DirEntry{name, ent_ptr->d_type});
  }
  if (::closedir(dir_ptr) != 0) {
    KIV_LOG_ERR("FileRefOp::ls_rec(): Cannot close file handle \"%1%\".", dir_path.c_str());
    throw std::runtime_error("kiv::sys::FileRefOp::ls_rec(): Cannot close handle.");
  }

  for (const DirEntry &entry : entries) {
    const std::string path = join(dir_path, entry.name);
    FileRefOp::FileRefSPtr ref = FileRefFactory::from_utf8_path(path);
    if (ref.get() == nullptr) {
      continue; // vanished meanwhile, or a link to nothing
    }
    list.push_back(*ref);
    if (rec_flag && ref->is_directory()) {
      // A link to a folder is listed but not walked: it could lead back up
      // the tree, and rmr must never reach outside it.
      const bool link_flag = entry.type == DT_UNKNOWN ? is_link(path.c_str()) : entry.type == DT_LNK;
      if (!link_flag) {
        list_dir(list, path, true);
      }
    }
  }

  if (err != 0) {
    throw std::runtime_error("kiv::sys::FileRefOp::ls_rec(): Failed.");
  }
}

} // namespace

FileRefOp::FileRefSPtr FileRefOp::up(const FileRef &ref) {
  std::string path = ref.to_utf8_path();
  const std::int32_t pos = FileUtil::find_last_dir_delimiter(path);
  if (pos >= 0) {
    // The parent of a folder just below the root, and of the root itself, is the root.
    path.resize(pos == 0 ? 1 : static_cast<std::size_t>(pos));
  }
  return FileRefFactory::from_utf8_path(path);
}

FileRefOp::FileRefSPtr FileRefOp::up(FileRefSPtr ref) {
  if (ref.get() == nullptr) {
    return ref;
  }
  return up(*ref);
}

FileRefOp::FileRefSPtr FileRefOp::up(FileRefSPtr ref, int n) {
  FileRefSPtr cur = up(ref);
  for (int i = n - 1; i >= 1 && cur.get() != nullptr; --i) {
    cur = up(*cur);
  }
  return cur;
}

FileRefOp::FileRefSPtr FileRefOp::enter(const FileRef &dir, const std::string &name) {
  return FileRefFactory::from_utf8_path(join(dir.to_utf8_path(), name));
}

FileRefOp::FileRefSPtr FileRefOp::mkdir(const FileRef &dir, const std::string &name) {
  if (!dir.is_directory()) {
    KIV_LOG_ERR("mkdir(): Path \"%1%\" is not a directory.", dir.to_utf8_path().c_str());
    throw std::runtime_error("kiv::sys::mkdir(): Not a directory.");
  }
  const std::string path = join(dir.to_utf8_path(), name);
  if (!is_name_valid(path)) {
    KIV_LOG_ERR("mkdir(): UTF-8 conversion error.");
    throw std::runtime_error("kiv::sys::mkdir(): UTF-8 conversion error.");
  }
  if (::mkdir(path.c_str(), 0777) != 0) {
    const int err = errno;
    if (err != EEXIST) {
      KIV_LOG_ERR("mkdir(): Failed to create directory \"%1%\". Returned Windows error code 0x%2lm8X%.",
                  path.c_str(), err);
      throw std::runtime_error("kiv::sys::FileRefOp::mkdir(): Failed to create directory.");
    }
    KIV_LOG(kiv::odbg::Debugger::Level_INFO, "mkdir(): Path %1% already exists.", path.c_str());
  }
  return FileRefFactory::from_utf8_path(path);
}

void FileRefOp::ls(FileRefList &list, const FileRef &dir) {
  ls_rec(list, dir, false);
}

void FileRefOp::lsr(FileRefList &list, const FileRef &dir) {
  ls_rec(list, dir, true);
}

void FileRefOp::ls_rec(FileRefList &list, const FileRef &dir, bool rec_flag) {
  list.clear();
  if (!dir.is_directory()) {
    KIV_LOG_ERR("FileRefOp::ls_rec(): Path \"%1%\" is not a directory.", dir.to_utf8_path().c_str());
    throw std::runtime_error("kiv::sys::FileRefOp::ls_rec(): Not a directory.");
  }
  list_dir(list, dir.to_utf8_path(), rec_flag);
}

void FileRefOp::rm(const FileRef &ref) {
  const std::string path = ref.to_utf8_path();
  // Decided on the entry itself: a link to a folder is unlinked, its target
  // stays.
  struct stat st {};
  const bool dir_flag = ::lstat(path.c_str(), &st) == 0 ? S_ISDIR(st.st_mode) : ref.is_directory();
  const int ret = dir_flag ? ::rmdir(path.c_str()) : ::unlink(path.c_str());
  if (ret != 0) {
    const int err = errno;
    KIV_LOG_ERR("rm(): Failed to delete %3% \"%1%\". Returned Windows error code 0x%2lm8X%.", path.c_str(), err,
                dir_flag ? "directory" : "file");
    throw std::runtime_error("kiv::sys::FileRefOp::rm(): Failed to delete file or directory.");
  }
}

void FileRefOp::rmr(const FileRef &ref) {
  if (ref.is_directory() && is_real_dir(ref.to_utf8_path().c_str())) {
    FileRefList list;
    lsr(list, ref);
    // Last to first: every folder's contents follow its own entry.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      rm(*it);
    }
  }
  rm(ref);
}

FileRefOp::FileRefSPtr FileRefOp::mv(const FileRef &src, const FileRef &dst_dir, const std::string &new_name) {
  if (!is_name_valid(new_name)) {
    return FileRefSPtr();
  }
  const std::string src_path = src.to_utf8_path();
  const std::string target = join(dst_dir.to_utf8_path(), new_name);
  const int err = detail::move_file_over(src_path.c_str(), target.c_str());
  if (err != 0) {
    KIV_LOG_ERR("mv(): Failed to move %1% to %2%. Returned Windows error code 0x%3lm8X%.", src_path.c_str(),
                target.c_str(), err);
    return FileRefSPtr();
  }
  return FileRefFactory::from_utf8_path(target);
}

FileRefOp::FileRefSPtr FileRefOp::cp(const FileRef &src, const FileRef &dst_dir, const std::string &new_name) {
  if (!is_name_valid(new_name)) {
    return FileRefSPtr();
  }
  const std::string src_path = src.to_utf8_path();
  const std::string target = join(dst_dir.to_utf8_path(), new_name);
  const int err = detail::copy_file_over(src_path.c_str(), target.c_str());
  if (err != 0) {
    KIV_LOG_ERR("cp(): Failed to copy %1% to %2%. Returned Windows error code 0x%3lm8X%.", src_path.c_str(),
                target.c_str(), err);
    return FileRefSPtr();
  }
  return FileRefFactory::from_utf8_path(target);
}

} // namespace kiv::sys
