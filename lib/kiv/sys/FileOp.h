#pragma once

namespace kiv::sys {

// Moving a file over another by its UTF-8 path.
class FileOp {
public:
  FileOp() = delete;

  // Moves or renames the file src to dst, replacing dst if it exists. Across
  // file systems the file is copied beside dst and renamed over it, then src
  // is removed. 0, a text code for a path that is not UTF-8, or
  // Err_CANNOT_OPEN_FILE (logged).
  static int renamoverase_file(const char *src, const char *dst);
};

namespace detail {

// Copies the regular file src to dst through a temporary file beside dst
// that is renamed over it, keeping src's permissions and modification time.
// Returns 0 or the errno of the failing step; nothing is logged and no
// temporary file is left behind.
int copy_file_over(const char *src, const char *dst);

// rename, falling back to copy_file_over and removing src when src and dst
// lie on different file systems. Returns 0 or an errno.
int move_file_over(const char *src, const char *dst);

} // namespace detail

} // namespace kiv::sys
