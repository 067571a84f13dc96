#include "kiv/tools1/DllScanner.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/DynLib.h"

#include <sys/stat.h>
#include <unistd.h>

namespace kiv::tools1 {

namespace {

enum class Entry { skip, file, folder };

// What the walk may do with path: lstat, so that a link met on the way is
// never taken for a folder; a link to a file is judged by the file it names.
// The configured folder itself may be a link (base_flag).
Entry classify(const std::string &path, bool base_flag) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    return Entry::skip;
  }
  const bool link_flag = S_ISLNK(st.st_mode);
  if (link_flag && ::stat(path.c_str(), &st) != 0) {
    return Entry::skip;
  }
  const uid_t me = ::geteuid();
  if ((st.st_uid != me && st.st_uid != 0) || (st.st_mode & S_IWOTH) != 0) {
    KIV_LOG_ERR("ctor(): Skipping \"%1%\": owned by another user or writable by others.", path.c_str());
    return Entry::skip;
  }
  if (S_ISDIR(st.st_mode)) {
    return link_flag && !base_flag ? Entry::skip : Entry::folder;
  }
  return Entry::file;
}

} // namespace

DllScanner::DllScanner(const kiv::sys::FileRef &folder, const std::string &pattern) : _base_file_ref(folder) {
  const std::string ext = pattern.empty() ? std::string(".") + kiv::sys::DynLib::get_file_extension() : pattern;
  const std::string base_path = folder.to_utf8_path();
  KIV_LOG(kiv::odbg::Debugger::Level_INFO, "ctor(): Scanning for '%1%' in %2%", ext.c_str(), base_path.c_str());
  if (classify(base_path, true) == Entry::folder) {
    scan(folder, ext);
  }
  KIV_LOG(kiv::odbg::Debugger::Level_INFO, "ctor(): Found %1% matching files",
          static_cast<int64_t>(_file_ref_list.size()));
}

void DllScanner::scan(const kiv::sys::FileRef &folder, const std::string &ext) {
  FileRefList entries;
  kiv::sys::FileRefOp::ls(entries, folder);
  for (const kiv::sys::FileRef &entry : entries) {
    std::string path;
    try {
      path = entry.to_utf8_path();
    } catch (const std::exception &) {
      continue; // gone meanwhile
    }
    const Entry kind = classify(path, false);
    if (kind == Entry::skip) {
      continue;
    }
    // The name's tail itself: a left-to-right wild-card match would refuse
    // "a.so.so".
    if (entry.get_name().ends_with(ext)) {
      _file_ref_list.push_back(entry);
    } else if (kind == Entry::folder) {
      scan(entry, ext);
    }
  }
}

} // namespace kiv::tools1
