#pragma once

#include <string>

namespace kiv::test {

// A fresh folder under TMPDIR (or /tmp), removed with everything in it on destruction.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;

  const std::string &path() const { return _path; }
  // Path of an entry inside the folder.
  std::string operator/(const std::string &name) const { return _path + "/" + name; }

private:
  std::string _path;
};

// Sets an environment variable for its lifetime, then restores the former value.
class ScopedEnv {
public:
  ScopedEnv(const char *name, const std::string &value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv &) = delete;
  ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
  std::string _name;
  std::string _old;
  bool _had_old;
};

// Whole content of a file ("" when it cannot be read).
std::string read_file(const std::string &path);

} // namespace kiv::test
