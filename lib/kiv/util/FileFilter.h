#pragma once

#include "kiv/util/StringFilter.h"

#include <vector>

namespace kiv::sys {
class FileRef;
}

namespace kiv::util {

// A conjunction of conditions on a file-system entry: being a folder, hidden,
// read-only (each required, excluded or ignored) and any number of name
// patterns, all of which must accept the entry's name. The attributes are
// those the reference read when it was made; nothing touches the disk.
class FileFilter {
public:
  enum Filter : int {
    Filter_INCLUDE = 0,      // no condition
    Filter_INCLUDE_ONLY = 1, // only entries that have the attribute
    Filter_EXCLUDE = 2,      // only entries that do not have it
    Filter_NBR_ELT = 3
  };

  using StringFilterList = std::vector<StringFilter>;

  FileFilter() = default;
  FileFilter(const FileFilter &other) = default;
  FileFilter(FileFilter &&other) noexcept = default;
  FileFilter &operator=(const FileFilter &other) = default;
  FileFilter &operator=(FileFilter &&other) noexcept = default;
  virtual ~FileFilter() = default;

  void filter_directory(Filter filter) { _directory_filter = filter; }
  void filter_hidden(Filter filter) { _hidden_filter = filter; }
  void filter_read_only(Filter filter) { _read_only_filter = filter; }
  Filter get_directory_filter() const { return _directory_filter; }
  Filter get_hidden_filter() const { return _hidden_filter; }
  Filter get_read_only_filter() const { return _read_only_filter; }
  const StringFilterList &get_string_filter_list() const { return _string_filter_list; }

  // Appends copies, in order.
  void push(const StringFilter &filter);
  void push(const StringFilterList &filters);
  // No name patterns and no attribute conditions.
  void clear();

  // Attribute conditions first, then every name pattern in order; stops at
  // the first that refuses.
  bool operator()(const kiv::sys::FileRef &entry) const;

private:
  StringFilterList _string_filter_list;
  Filter _directory_filter = Filter_INCLUDE;
  Filter _hidden_filter = Filter_INCLUDE;
  Filter _read_only_filter = Filter_INCLUDE;
};

} // namespace kiv::util
