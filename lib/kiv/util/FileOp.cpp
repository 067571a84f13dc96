#include "kiv/util/FileOp.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/FileRef.h"
#include "kiv/sys/FileRefFactory.h"
#include "kiv/sys/FileRefOp.h"
#include "kiv/sys/FilesystemSpec.h"

namespace kiv::util {

namespace {

constexpr char k_delim = '/';

} // namespace

void FileOp::split_path(std::vector<std::string> &parts, const std::string &path) {
  parts.clear();
  parts.emplace_back();
  for (const char c : path) {
    if (c == k_delim) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
}

void FileOp::split_path_fname(std::string &dir, std::string &name, const std::string &path) {
  const std::size_t pos = path.rfind(k_delim);
  if (pos == std::string::npos) {
    dir.clear();
    name = path;
    return;
  }
  dir = path.substr(0, pos + 1);
  name = path.substr(pos + 1);
}

std::string FileOp::remove_terminal_delim(const std::string &path) {
  std::size_t len = path.size();
  while (len > 1 && path[len - 1] == k_delim) {
    --len;
  }
  return path.substr(0, len);
}

kiv::mem::SharedPtr<kiv::sys::FileRef> FileOp::create_dir_and_enter(std::string path) {
  using kiv::mem::SharedPtr;
  using kiv::sys::FileRef;
  if (kiv::sys::FilesystemSpec::use_instance().simplify_path(path) != 0) {
    return SharedPtr<FileRef>();
  }
  std::vector<std::string> parts;
  split_path(parts, path);
  const std::string root = parts.front() + k_delim;
  SharedPtr<FileRef> cur = kiv::sys::FileRefFactory::from_utf8_path(root);
  if (cur.get() == nullptr) {
    KIV_LOG_ERR("create_dir_and_enter(): Cannot access root directory \"%1%\".", root.c_str());
    return cur;
  }
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::string &part = parts[i];
    if (part.empty()) {
      continue;
    }
    SharedPtr<FileRef> next = kiv::sys::FileRefOp::mkdir(*cur, part);
    if (next.get() == nullptr) {
      KIV_LOG_ERR("create_dir_and_enter(): Cannot create folder \"%1%\" in directory \"%2%\".", part.c_str(),
                  cur->to_utf8_path().c_str());
      return next;
    }
    cur = next;
  }
  return cur;
}

} // namespace kiv::util
