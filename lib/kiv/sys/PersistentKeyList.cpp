#include "kiv/sys/PersistentKeyList.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/Err.h"
#include "kiv/sys/PersistentKeyListImpl.h"

#include <strings.h>

namespace kiv::sys {

using kiv::odbg::Debugger;

PersistentKeyList::PersistentKeyList(const std::string &maker, const std::string &product, UserDomain domain)
    : _impl_ptr(std::make_unique<PersistentKeyListImpl>(maker, product, domain)), _str_esc('\\') {}

PersistentKeyList::~PersistentKeyList() { _impl_ptr->close_keys(_absolute_dir_path); }

int PersistentKeyList::set_dir_path(const std::string &path, bool create) {
  const std::string esc_path = _str_esc.escape_str(path);
  _impl_ptr->close_keys(_absolute_dir_path);
  _absolute_dir_path = esc_path;
  _impl_ptr->set_force_creation_flag(create);
  return _impl_ptr->open_keys(_absolute_dir_path);
}

std::string PersistentKeyList::get_dir_path() const {
  std::string path;
  _str_esc.unescape_str(path, _absolute_dir_path);
  return path;
}

int PersistentKeyList::get_value(const std::string &key, std::string &value) {
  const std::string esc_key = _str_esc.escape_str(key);
  int ret = _impl_ptr->open_keys(_absolute_dir_path);
  if (ret != 0) {
    return ret;
  }
  std::string data;
  if (_impl_ptr->get_domain() == UserDomain_CURRENT) {
    ret = _impl_ptr->read_value(UserDomain_CURRENT, esc_key, data, _absolute_dir_path);
    if (ret != 0) {
      ret = _impl_ptr->read_value(UserDomain_ANY, esc_key, data, _absolute_dir_path);
    }
  } else {
    ret = _impl_ptr->read_value(UserDomain_ANY, esc_key, data, _absolute_dir_path);
  }
  if (ret == 0) {
    // A broken escape in stored data ends the value where it stands.
    std::string decoded;
    _str_esc.unescape_str(decoded, data);
    value.swap(decoded);
  }
  return ret;
}

int PersistentKeyList::set_value(const std::string &key, const char *value) {
  const std::string esc_key = _str_esc.escape_str(key);
  const std::string esc_value = _str_esc.escape_str(value != nullptr ? std::string(value) : std::string());
  if (esc_value.size() > std::size_t(MAX_VAL_LEN)) {
    return Err_REGISTRY_VALUE_TOO_BIG;
  }
  const bool old_force_flag = _impl_ptr->get_force_creation_flag();
  _impl_ptr->set_force_creation_flag(true);
  int ret = _impl_ptr->open_keys(_absolute_dir_path);
  if (ret == 0) {
    ret = _impl_ptr->write_value(esc_key, esc_value, _absolute_dir_path);
  }
  _impl_ptr->set_force_creation_flag(old_force_flag);
  return ret;
}

int PersistentKeyList::erase_key(const std::string &key) {
  const std::string esc_key = _str_esc.escape_str(key);
  const int ret = _impl_ptr->open_keys(_absolute_dir_path);
  if (ret != 0) {
    return ret;
  }
  return _impl_ptr->delete_value(esc_key, _absolute_dir_path);
}

int PersistentKeyList::get_key_arr(ValueList &keys) {
  keys.clear();
  int ret = _impl_ptr->open_keys(_absolute_dir_path);
  if (ret != 0) {
    return ret;
  }
  PersistentKeyListImpl::NameSet name_set;
  ret = _impl_ptr->enum_keys(UserDomain_ANY, name_set, _absolute_dir_path);
  if (_impl_ptr->get_domain() == UserDomain_CURRENT) {
    ret = _impl_ptr->enum_keys(UserDomain_CURRENT, name_set, _absolute_dir_path);
  }
  for (const std::string &name : name_set) {
    std::string decoded;
    _str_esc.unescape_str(decoded, name);
    keys.push_back(std::move(decoded));
  }
  return ret;
}

int PersistentKeyList::get_sub_dir_path_arr(SubDirList &dirs) {
  dirs.clear();
  int ret = _impl_ptr->open_keys(_absolute_dir_path);
  if (ret != 0) {
    return ret;
  }
  PersistentKeyListImpl::NameSet name_set;
  ret = _impl_ptr->enum_sub_dirs(UserDomain_ANY, name_set);
  if (_impl_ptr->get_domain() == UserDomain_CURRENT) {
    ret = _impl_ptr->enum_sub_dirs(UserDomain_CURRENT, name_set);
  }
  for (const std::string &name : name_set) {
    std::string decoded;
    _str_esc.unescape_str(decoded, name);
    dirs.push_back(std::move(decoded));
  }
  return ret;
}

int PersistentKeyList::erase_dir(const std::string &path) {
  const std::string esc_path = _str_esc.escape_str(path);
  // The base folder (empty path) is an ancestor of every current folder.
  const std::string &cur = _absolute_dir_path;
  const bool ancestor_flag = esc_path.empty() ||
                             (cur.size() >= esc_path.size() &&
                              ::strncasecmp(cur.c_str(), esc_path.c_str(), esc_path.size()) == 0 &&
                              (cur.size() == esc_path.size() || cur[esc_path.size()] == PATH_DELIMITER));
  if (ancestor_flag) {
    KIV_LOG(Debugger::Level_ERROR, "erase_dir(): Cannot delete registry key %1%. It is the current key or one of its parents.",
            esc_path.c_str());
    return Err_CANNOT_DELETE_REGISTRY_KEY;
  }
  return _impl_ptr->erase_dir(esc_path);
}

int PersistentKeyList::clear_keys_and_dirs() {
  const int ret = _impl_ptr->open_keys(_absolute_dir_path);
  if (ret != 0) {
    return ret;
  }
  return _impl_ptr->erase_dir_content(_absolute_dir_path);
}

bool PersistentKeyList::is_key_syntax_valid(const std::string &key) const {
  const std::string &add_list = _str_esc.get_add_esc_char_list();
  for (const char c : key) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b > 126 || add_list.find(c) != std::string::npos) {
      return false;
    }
  }
  return true;
}

bool PersistentKeyList::is_absolute_path_syntax_valid(const std::string &path) const {
  bool valid_flag = true;
  if (!path.empty()) {
    valid_flag = path.front() != PATH_DELIMITER && path.back() != PATH_DELIMITER;
    for (const char c : path) {
      const auto b = static_cast<unsigned char>(c);
      if (c != PATH_DELIMITER && (b < 32 || b > 126 || _str_esc.get_add_esc_char_list().find(c) != std::string::npos)) {
        valid_flag = false;
      }
    }
  }
  if (!valid_flag) {
    KIV_LOG(Debugger::Level_ERROR, "is_absolute_path_syntax_valid(): path is invalid : %1%", path.c_str());
  }
  return valid_flag;
}

bool PersistentKeyList::is_root_elt_syntax_valid(const std::string &name) {
  bool projectable_flag = false;
  for (char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\\' || c == '?' || c == '/' || c == '*' || b < 32 || b == 127) {
      return false;
    }
    if (check_and_project_char(c)) {
      projectable_flag = true;
    }
  }
  return projectable_flag;
}

bool PersistentKeyList::check_and_project_char(char &c) {
  if (c >= 'A' && c <= 'Z') {
    c = char(c - 'A' + 'a');
  }
  return (c >= 'a' && c <= 'z') || c == '-';
}

} // namespace kiv::sys
