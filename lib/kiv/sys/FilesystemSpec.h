#pragma once

#include <string>

namespace kiv::sys {

// The conventions of the file system: delimiter, limits, case, and lexical
// path simplification. Stateless; one instance per process.
class FilesystemSpec {
public:
  static FilesystemSpec &use_instance();

  FilesystemSpec(const FilesystemSpec &) = delete;
  FilesystemSpec &operator=(const FilesystemSpec &) = delete;

  bool is_case_sensitive() const { return true; }
  // Bytes of one name.
  long get_max_filename_length() const;
  // Bytes of a whole path.
  long get_max_pathname_length() const;
  // Takes any code unit (8, 16 or 32 bits); only "/" delimits.
  bool is_dir_delimiter(char32_t ch) const { return ch == U'/'; }
  // The delimiter put between a folder path and a name.
  char get_default_dir_delimiter() const { return '/'; }

  // Rewrites path in place: "/./" becomes "/", doubled "/" become one (a
  // leading "//" stays), and "name/.." steps are folded away. A ".." that
  // would climb above the start of the path stays. Lexical only: links are
  // not followed. 0, or Err_EXCEPTION.
  int simplify_path(std::string &path) const;

private:
  FilesystemSpec() = default;
};

} // namespace kiv::sys
