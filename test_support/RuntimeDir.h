#pragma once

// Points XDG_RUNTIME_DIR at a fresh folder under /tmp for its life, then
// restores the former value and removes the folder: pipe sockets stay far
// below the 108-byte path limit wherever the tree lies, and no two users
// share a port name.

#include "test_support/TempDir.h"

#include <string>

namespace kiv::test {

class RuntimeDir {
public:
  RuntimeDir();
  ~RuntimeDir();
  RuntimeDir(const RuntimeDir &) = delete;
  RuntimeDir &operator=(const RuntimeDir &) = delete;

  const std::string &path() const { return _path; }

private:
  std::string _path;
  ScopedEnv _env;
};

} // namespace kiv::test
