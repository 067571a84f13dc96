#include "kiv/sys/FilesystemSpec.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/Err.h"

#include <climits>
#include <exception>

namespace kiv::sys {

namespace {

bool is_end_or_delim(const std::string &path, std::size_t pos) { return pos >= path.size() || path[pos] == '/'; }

// Replaces every "/./" by "/" (and a final "/." by nothing, or "/" for the
// root). The scan resumes on the kept "/" so that "/././" folds whole.
void fold_dot_steps(std::string &path) {
  std::size_t pos = 0;
  while ((pos = path.find("/./", pos)) != std::string::npos) {
    path.erase(pos, 2);
  }
  const std::size_t len = path.size();
  if (len >= 2 && path[len - 2] == '/' && path[len - 1] == '.') {
    path.erase(len >= 3 ? len - 2 : len - 1);
  }
}

// Doubled "/" become one; a leading "//" stays.
void fold_double_delims(std::string &path) {
  std::size_t pos = 1;
  while ((pos = path.find("//", pos)) != std::string::npos) {
    path.erase(pos, 1);
  }
}

// Folds "name/.." steps. Only a whole ".." component counts ("/..x" is a
// name), and a ".." that would climb above the path's start stays.
void fold_parent_steps(std::string &path) {
  std::size_t p = 0;
  for (;;) {
    std::size_t m = path.find("/..", p);
    while (m != std::string::npos && !is_end_or_delim(path, m + 3)) {
      m = path.find("/..", m + 1);
    }
    if (m == std::string::npos) {
      return;
    }
    if (m == 0) {
      p = 3;
      continue;
    }
    const std::size_t prev = path.rfind('/', m - 1);
    const std::size_t seg_start = (prev == std::string::npos) ? 0 : prev + 1;
    const std::size_t seg_len = m - seg_start;
    if (seg_len == 0 || path.compare(seg_start, seg_len, "..") == 0) {
      p = m + 3;
      continue;
    }
    std::size_t erase_from = seg_start;
    std::size_t erase_to = m + 3;
    if (erase_to < path.size()) {
      ++erase_to; // the "/" behind the step goes with it
    } else if (seg_start >= 2 && path[seg_start - 2] != '/') {
      --erase_from; // no trailing "/" left behind, except the root's
    }
    path.erase(erase_from, erase_to - erase_from);
    if (path.empty()) {
      path.assign(1, '.');
      return;
    }
    p = erase_from == 0 ? 0 : erase_from - 1;
  }
}

} // namespace

FilesystemSpec &FilesystemSpec::use_instance() {
  static FilesystemSpec instance;
  return instance;
}

long FilesystemSpec::get_max_filename_length() const { return NAME_MAX; }

long FilesystemSpec::get_max_pathname_length() const { return PATH_MAX; }

int FilesystemSpec::simplify_path(std::string &path) const {
  try {
    fold_dot_steps(path);
    fold_double_delims(path);
    fold_parent_steps(path);
  } catch (const std::exception &) {
    KIV_LOG_ERR("simplify_path(): Exception.");
    return Err_EXCEPTION;
  }
  return 0;
}

} // namespace kiv::sys
