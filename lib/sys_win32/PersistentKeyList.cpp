#include "sys_win32/PersistentKeyList.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/PersistentKeyList.h"

#include <stdexcept>
#include <vector>

namespace sys {

namespace {

const char *const MSG_CANNOT_OPEN = "sys::PersistentKeyList::PersistentKeyList () : Cannot open path.";
const char *const MSG_CANNOT_CREATE = "sys::PersistentKeyList::PersistentKeyList () : Cannot create path.";

// The non-empty components, or false for a path that could leave the root.
bool split_path(const std::string &path, std::vector<std::string> &comp_arr) {
  if (!path.empty() && path[0] == '/') {
    return false;
  }
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) {
      end = path.size();
    }
    const std::string comp = path.substr(start, end - start);
    if (!comp.empty()) {
      if (comp == "." || comp == ".." || comp.find('\\') != std::string::npos) {
        return false;
      }
      for (const char c : comp) {
        if (static_cast<unsigned char>(c) < 0x20) {
          return false;
        }
      }
      comp_arr.push_back(comp);
    }
    start = end + 1;
  }
  return true;
}

} // namespace

PersistentKeyList::PersistentKeyList(const std::string &path, bool create_flag) {
  const char *const msg = create_flag ? MSG_CANNOT_CREATE : MSG_CANNOT_OPEN;
  std::vector<std::string> comp_arr;
  if (!split_path(path, comp_arr)) {
    KIV_LOG_ERR("sys::PersistentKeyList::PersistentKeyList(): Refused path \"%1%\".", path.c_str());
    throw std::runtime_error(msg);
  }
  // The first component is the maker's folder under "Software".
  if (comp_arr.empty() || !kiv::sys::PersistentKeyList::is_root_elt_syntax_valid(comp_arr[0])) {
    KIV_LOG_ERR("sys::PersistentKeyList::PersistentKeyList(): Refused path \"%1%\".", path.c_str());
    throw std::runtime_error(msg);
  }
  std::string dir_path;
  for (std::size_t i = 1; i < comp_arr.size(); ++i) {
    if (!dir_path.empty()) {
      dir_path += '/';
    }
    dir_path += comp_arr[i];
  }
  _list_ptr = std::make_unique<kiv::sys::PersistentKeyList>("Software", comp_arr[0],
                                                            kiv::sys::PersistentKeyList::UserDomain_CURRENT);
  if (_list_ptr->set_dir_path(dir_path, create_flag) != 0) {
    throw std::runtime_error(msg);
  }
}

PersistentKeyList::~PersistentKeyList() = default;

int PersistentKeyList::get_key(const std::string &name, std::string &text) {
  std::string value;
  if (_list_ptr->get_value(name, value) != 0 || value.size() >= MAX_VALUE_LEN) {
    text.clear();
    return -1;
  }
  text.swap(value);
  return 0;
}

int PersistentKeyList::set_key(const std::string &name, const std::string &text) {
  if (text.size() >= MAX_VALUE_LEN || text.find('\0') != std::string::npos) {
    return -1;
  }
  return _list_ptr->set_value(name, text.c_str()) == 0 ? 0 : -1;
}

} // namespace sys
