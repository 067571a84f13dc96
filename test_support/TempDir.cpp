#include "test_support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kiv::test {

TempDir::TempDir() {
  const char *base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/kiv-test-XXXXXX";
  if (::mkdtemp(tmpl.data()) == nullptr) {
    throw std::runtime_error("kiv::test::TempDir::TempDir(): mkdtemp failed.");
  }
  _path = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(_path, ec);
}

ScopedEnv::ScopedEnv(const char *name, const std::string &value) : _name(name) {
  const char *old = std::getenv(name);
  _had_old = old != nullptr;
  if (_had_old) {
    _old = old;
  }
  ::setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (_had_old) {
    ::setenv(_name.c_str(), _old.c_str(), 1);
  } else {
    ::unsetenv(_name.c_str());
  }
}

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

} // namespace kiv::test
