#include "kiv/sys/FileRefOp.h"

#include "kiv/odbg/Debugger.h"
#include "kiv/odbg/Log.h"
#include "kiv/sys/Err.h"
#include "kiv/sys/FileOp.h"
#include "kiv/sys/FileRefFactory.h"
#include "kiv/sys/FileUtil.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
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

// Whether the entry name of the open folder dir_fd is itself a symbolic link
// (not followed).
bool is_link_at(int dir_fd, const char *name) {
  struct stat st {};
  return ::fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

// Whether the entry at path is a real folder, not a link to one.
bool is_real_dir(const char *path) {
  struct stat st {};
  return ::lstat(path, &st) == 0 && S_ISDIR(st.st_mode);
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

// Lists the folder dir_path recursively (rec_flag) or not. Each entry is
// looked up once, relative to the open folder, and its reference made from
// that. The folder is closed before any sub-folder is opened, so the depth of
// a tree never costs more than one open descriptor. follow_flag: whether
// dir_path may itself be a link (only the folder asked for; sub-folders are
// walked only when they are real folders, and one swapped for a link
// meanwhile is not entered).
void FileRefOp::list_dir(FileRefList &list, const std::string &dir_path, bool rec_flag, bool follow_flag) {
  const int dir_fd =
      ::open(dir_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (follow_flag ? 0 : O_NOFOLLOW));
  if (dir_fd < 0) {
    return; // unreadable or vanished: nothing to add
  }
  DIR *dir_ptr = ::fdopendir(dir_fd);
  if (dir_ptr == nullptr) {
    ::close(dir_fd);
    return;
  }
  FileRefList found;
  // Per entry of found: the sub-folder to walk, empty when there is none.
  std::vector<std::string> walk_arr;
  int err = 0;
  try {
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
      const char *const name_ptr = ent_ptr->d_name;
      if (std::strcmp(name_ptr, ".") == 0 || std::strcmp(name_ptr, "..") == 0) {
        continue;
      }
      const std::string name(name_ptr);
      if (!FileUtil::is_utf8_valid(name)) {
        KIV_LOG_ERR("FileRefOp::ls_rec(): UTF-16 conversion error.");
        err = Err_CANNOT_CONVERT_PATH_TO_FILEREF;
        break;
      }
      if (!FileRefFactory::append_dir_entry(found, dir_fd, dir_path, name)) {
        continue; // vanished meanwhile, or a link to nothing
      }
      std::string walk_path;
      if (rec_flag && found.back().is_directory()) {
        // A link to a folder is listed but not walked: it could lead back up
        // the tree, and rmr must never reach outside it.
        const bool link_flag = ent_ptr->d_type == DT_UNKNOWN ? is_link_at(dir_fd, name_ptr) : ent_ptr->d_type == DT_LNK;
        if (!link_flag) {
          walk_path = join(dir_path, name);
        }
      }
      walk_arr.push_back(std::move(walk_path));
    }
  } catch (...) {
    ::closedir(dir_ptr); // out of memory: the descriptor must not leak
    throw;
  }
  if (::closedir(dir_ptr) != 0) {
    KIV_LOG_ERR("FileRefOp::ls_rec(): Cannot close file handle \"%1%\".", dir_path.c_str());
    throw std::runtime_error("kiv::sys::FileRefOp::ls_rec(): Cannot close handle.");
  }

  // Depth first: each folder's contents right after its own entry.
  for (const std::string &walk_path : walk_arr) {
    list.splice(list.end(), found, found.begin());
    if (!walk_path.empty()) {
      list_dir(list, walk_path, true, false);
    }
  }

  if (err != 0) {
    throw std::runtime_error("kiv::sys::FileRefOp::ls_rec(): Failed.");
  }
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
  list_dir(list, dir.to_utf8_path(), rec_flag, true);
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
