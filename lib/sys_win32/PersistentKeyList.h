#pragma once

// A folder of text values in the user's persistent settings, addressed by a
// "/"-separated path (empty components are skipped), as the plug-ins keep
// "Dranvek/<plug-in name>/...". A thin face on kiv::sys::PersistentKeyList:
// the path lives in the user tree under "Software": its first component is
// the maker folder there (a kiv::sys root name), the rest sub-folders. Opened, used and closed
// within one call.

#include <memory>
#include <string>

namespace kiv::sys {
class PersistentKeyList;
}

namespace sys {

class PersistentKeyList {
public:
  // Texts at or above this length are refused by set_key, bytes.
  static constexpr std::size_t MAX_VALUE_LEN = 1024;

  // Opens the path; with create_flag set, missing folders are made.
  // Throws std::runtime_error "sys::PersistentKeyList::PersistentKeyList () :
  // Cannot create path." (creating) or "... Cannot open path." (opening)
  // when the path cannot be had, and also for a path that starts with "/" or
  // holds a "." or ".." component or a "\": every stored path stays under
  // the settings root.
  PersistentKeyList(const std::string &path, bool create_flag);
  ~PersistentKeyList();
  PersistentKeyList(const PersistentKeyList &) = delete;
  PersistentKeyList &operator=(const PersistentKeyList &) = delete;

  // 0, or -1 with text cleared when the value is missing or not below
  // MAX_VALUE_LEN bytes.
  int get_key(const std::string &name, std::string &text);
  // 0, or -1 without writing for a text of MAX_VALUE_LEN bytes or more or
  // one that holds a zero byte.
  int set_key(const std::string &name, const std::string &text);

private:
  std::unique_ptr<kiv::sys::PersistentKeyList> _list_ptr;
};

} // namespace sys
