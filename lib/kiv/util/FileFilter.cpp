#include "kiv/util/FileFilter.h"

#include "kiv/sys/FileRef.h"

namespace kiv::util {

namespace {

bool passes(FileFilter::Filter filter, bool has_attribute) {
  switch (filter) {
  case FileFilter::Filter_INCLUDE_ONLY:
    return has_attribute;
  case FileFilter::Filter_EXCLUDE:
    return !has_attribute;
  default:
    return true;
  }
}

} // namespace

void FileFilter::push(const StringFilter &filter) {
  _string_filter_list.push_back(filter);
}

void FileFilter::push(const StringFilterList &filters) {
  _string_filter_list.insert(_string_filter_list.end(), filters.begin(), filters.end());
}

void FileFilter::clear() {
  _string_filter_list.clear();
  _directory_filter = Filter_INCLUDE;
  _hidden_filter = Filter_INCLUDE;
  _read_only_filter = Filter_INCLUDE;
}

bool FileFilter::operator()(const kiv::sys::FileRef &entry) const {
  if (!passes(_directory_filter, entry.is_directory()) || !passes(_hidden_filter, entry.is_hidden()) ||
      !passes(_read_only_filter, entry.is_read_only())) {
    return false;
  }
  if (_string_filter_list.empty()) {
    return true;
  }
  const std::string name = entry.get_name();
  for (const StringFilter &filter : _string_filter_list) {
    if (!filter(name)) {
      return false;
    }
  }
  return true;
}

} // namespace kiv::util
