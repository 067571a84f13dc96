#pragma once

#include "kiv/mem/SharedPtr.h"
#include "kiv/util/FileDescriptor.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::sys {

class FileRefImpl;

// An immutable reference to a file or folder that existed when the reference
// was made, with what was read about it then. Made only by FileRefFactory and
// handed around as a SharedPtr, null when the target was missing.
//
// The path is absolute, resolved lexically ("." and ".." folded, links not
// followed), with "/" between components and no trailing "/"; the root folder
// is "/" itself. Paths compare byte by byte (the file system is
// case-sensitive).
//
// The entry may vanish at any time: update_info and to_utf8_path then throw.
// One thread at a time per reference; different references are independent.
class FileRef {
public:
  // The stored form: the bytes of the path, no terminator, no length.
  using Storage = std::vector<std::uint8_t>;

  FileRef(const FileRef &other);
  FileRef &operator=(const FileRef &other);
  virtual ~FileRef();

  // From the information record; no file-system access.
  bool is_directory() const;
  bool is_hidden() const;
  bool is_read_only() const;
  // The last path component ("/" for the root folder).
  std::string get_name() const;
  // Valid until the next refresh of this reference.
  const kiv::util::FileDescriptor &get_info() const;

  // Reads the information record again. Throws
  // "kiv::sys::FileRefImpl::update_info(): Inexistent path." when the entry
  // is gone.
  void update_info() const;
  // Refreshes like update_info (and throws like it), then gives the path.
  std::string to_utf8_path() const;

  // Replaces data with the stored form; FileRefFactory::load reads it back.
  void save(Storage &data) const;

  bool operator==(const FileRef &other) const;
  bool operator!=(const FileRef &other) const { return !(*this == other); }
  // Byte order of the paths, for sorted containers.
  bool operator<(const FileRef &other) const;

private:
  friend class FileRefFactory;

  // Takes a clone of impl.
  explicit FileRef(const FileRefImpl &impl);

  FileRefImpl *_impl_ptr = nullptr;
};

using FileRefSPtr = kiv::mem::SharedPtr<FileRef>;

} // namespace kiv::sys
