#include "test_support/RuntimeDir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace kiv::test {

namespace {

// Aborts rather than hand back a folder that is not ours: the destructor
// removes it with everything in it.
std::string make_runtime_dir() {
  char tmpl[] = "/tmp/kivrtXXXXXX";
  if (::mkdtemp(tmpl) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  return tmpl;
}

} // namespace

RuntimeDir::RuntimeDir() : _path(make_runtime_dir()), _env("XDG_RUNTIME_DIR", _path) {}

RuntimeDir::~RuntimeDir() {
  std::error_code ec;
  std::filesystem::remove_all(_path, ec);
}

} // namespace kiv::test
