#include "kiv/sys/PersistentKeyListImpl.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/Err.h"
#include "kiv/sys/PersistentKeyListStore.h"

#include <cerrno>

namespace kiv::sys {

using kiv::odbg::Debugger;
using Store = PersistentKeyListStore;

namespace {

constexpr int TREE_USER = PersistentKeyList::UserDomain_CURRENT;
constexpr int TREE_MACHINE = PersistentKeyList::UserDomain_ANY;

} // namespace

PersistentKeyListImpl::PersistentKeyListImpl(const std::string &maker, const std::string &product,
                                             PersistentKeyList::UserDomain domain)
    : _domain(domain) {
  set_base_path(maker, product);
}

PersistentKeyListImpl::~PersistentKeyListImpl() {
  for (int tree = 0; tree < PersistentKeyList::UserDomain_NBR_ELT; ++tree) {
    if (_cur_key_arr[tree]._key != Store::NO_KEY) {
      Store::close_dir(_cur_key_arr[tree]._key);
    }
  }
}

void PersistentKeyListImpl::set_base_path(const std::string &maker, const std::string &product) {
  for (int tree = 0; tree < PersistentKeyList::UserDomain_NBR_ELT; ++tree) {
    DomainInfo &info = _cur_key_arr[tree];
    info._root = Store::get_root_path(tree);
    std::string maker_name = maker;
    std::string product_name = product;
    if (tree == TREE_MACHINE || _domain == PersistentKeyList::UserDomain_CURRENT) {
      maker_name = find_folder_name(tree, {}, maker);
      product_name = find_folder_name(tree, {maker_name}, product);
    }
    info._base_comp_arr = {maker_name, product_name};
    info._base_path = info._root + "/" + Store::encode_name(maker_name) + "/" + Store::encode_name(product_name);
  }
}

std::string PersistentKeyListImpl::find_folder_name(int tree, const std::vector<std::string> &comp_arr,
                                                    const std::string &name) const {
  int fd = Store::NO_KEY;
  if (Store::open_dir(fd, _cur_key_arr[tree]._root, comp_arr, false, false) != 0) {
    return name;
  }
  std::vector<std::string> sub_arr;
  const int err = Store::list_sub_dirs(fd, sub_arr);
  Store::close_dir(fd);
  if (err != 0) {
    return name;
  }
  const std::string projected = project_name(name);
  for (const std::string &sub : sub_arr) {
    if (project_name(sub) == projected) {
      return sub;
    }
  }
  return name;
}

std::vector<std::string> PersistentKeyListImpl::split_path(const std::string &path) {
  std::vector<std::string> comp_arr;
  if (path.empty()) {
    return comp_arr;
  }
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = path.find(PersistentKeyList::PATH_DELIMITER, start);
    if (end == std::string::npos) {
      comp_arr.push_back(path.substr(start));
      return comp_arr;
    }
    comp_arr.push_back(path.substr(start, end - start));
    start = end + 1;
  }
}

std::string PersistentKeyListImpl::project_name(const std::string &name) {
  std::string projected;
  for (char c : name) {
    if (PersistentKeyList::check_and_project_char(c)) {
      projected += c;
    }
  }
  return projected;
}

std::string PersistentKeyListImpl::make_full_path(const std::string &path, int tree) const {
  const std::string &base = _cur_key_arr[tree]._base_path;
  return path.empty() ? base : base + "/" + path;
}

std::vector<std::string> PersistentKeyListImpl::make_comp_arr(const std::string &path, int tree) const {
  std::vector<std::string> comp_arr = _cur_key_arr[tree]._base_comp_arr;
  for (std::string &comp : split_path(path)) {
    comp_arr.push_back(std::move(comp));
  }
  return comp_arr;
}

int PersistentKeyListImpl::open_keys(const std::string &path) {
  // The machine tree first, then the user's when it is consulted at all.
  for (const int tree : {TREE_MACHINE, TREE_USER}) {
    if (tree == TREE_USER && _domain != PersistentKeyList::UserDomain_CURRENT) {
      continue;
    }
    DomainInfo &info = _cur_key_arr[tree];
    if (info._key != Store::NO_KEY) {
      continue;
    }
    if (_force_creation_flag && tree == _domain) {
      create_and_open_key(path, tree);
    } else {
      int fd = Store::NO_KEY;
      Store::open_dir(fd, info._root, make_comp_arr(path, tree), false, is_private_tree(tree));
      info._key = fd;
    }
  }
  if (is_any_key_open()) {
    return 0;
  }
  KIV_LOG(Debugger::Level_WARNING, "open_keys(): Cannot open registry key \"%1%\"", path.c_str());
  return Err_CANNOT_OPEN_REGISTRY_KEY;
}

int PersistentKeyListImpl::close_keys(const std::string &path) {
  int ret = 0;
  for (int tree = 0; tree < PersistentKeyList::UserDomain_NBR_ELT; ++tree) {
    DomainInfo &info = _cur_key_arr[tree];
    if (info._key == Store::NO_KEY) {
      continue;
    }
    const int err = Store::close_dir(info._key);
    if (err != 0) {
      KIV_LOG(Debugger::Level_ERROR,
              "close_keys(): Cannot close registry key %1%/%2%. Returned Windows error code 0x%3rm8w0X%.",
              info._base_path.c_str(), path.c_str(), unsigned(err));
      ret = Err_CANNOT_CLOSE_REGISTRY_KEY;
    }
    info._key = Store::NO_KEY;
  }
  return ret;
}

bool PersistentKeyListImpl::is_any_key_open() const {
  return _cur_key_arr[TREE_USER]._key != Store::NO_KEY || _cur_key_arr[TREE_MACHINE]._key != Store::NO_KEY;
}

int PersistentKeyListImpl::create_and_open_key(const std::string &path, int tree) {
  DomainInfo &info = _cur_key_arr[tree];
  int fd = Store::NO_KEY;
  const int err = Store::open_dir(fd, info._root, make_comp_arr(path, tree), true, is_private_tree(tree));
  info._key = fd;
  if (err != 0) {
    KIV_LOG(Debugger::Level_ERROR,
            "create_and_open_key(): Cannot create registry key %1%. Returned Windows error code 0x%2rm8w0X%.",
            make_full_path(path, tree).c_str(), unsigned(err));
    return Err_CANNOT_CREATE_REGISTRY_KEY;
  }
  return 0;
}

int PersistentKeyListImpl::read_value(int tree, const std::string &key, std::string &data, const std::string &path) {
  const DomainInfo &info = _cur_key_arr[tree];
  if (info._key == Store::NO_KEY) {
    return Err_CANNOT_READ_REGISTRY_VALUE;
  }
  const std::string full_path = make_full_path(path, tree);
  const int err = Store::read_value(info._key, full_path, key, data);
  if (err != 0) {
    KIV_LOG(Debugger::Level_ERROR,
            "read_value(): Cannot read registry value %1% in key %2%. Returned Windows error code 0x%3rm8w0X%.",
            key.c_str(), full_path.c_str(), unsigned(err));
    return Err_CANNOT_READ_REGISTRY_VALUE;
  }
  return 0;
}

int PersistentKeyListImpl::write_value(const std::string &key, const std::string &data, const std::string &path) {
  const DomainInfo &info = _cur_key_arr[_domain];
  const std::string full_path = make_full_path(path, _domain);
  if (info._key == Store::NO_KEY) {
    KIV_LOG(Debugger::Level_ERROR, "write_value(): Registry key %1% does not exist or hasn't the writing rights.",
            full_path.c_str());
    return Err_CANNOT_WRITE_REGISTRY_VALUE;
  }
  const int err = Store::write_value(info._key, full_path, key, data, is_private_tree(_domain));
  if (err != 0) {
    KIV_LOG(Debugger::Level_ERROR,
            "write_value(): Cannot write registry value %1% in key %2%. Returned Windows error code 0x%3rm8w0X%.",
            key.c_str(), full_path.c_str(), unsigned(err));
    return Err_CANNOT_WRITE_REGISTRY_VALUE;
  }
  return 0;
}

int PersistentKeyListImpl::delete_value(const std::string &key, const std::string &path) {
  const DomainInfo &info = _cur_key_arr[_domain];
  const std::string full_path = make_full_path(path, _domain);
  if (info._key == Store::NO_KEY) {
    KIV_LOG(Debugger::Level_ERROR, "delete_value(): Registry key %1% does not exist or hasn't the writing rights.",
            full_path.c_str());
    return Err_CANNOT_DELETE_REGISTRY_VALUE;
  }
  const int err = Store::delete_value(info._key, full_path, key);
  if (err != 0) {
    KIV_LOG(Debugger::Level_ERROR,
            "delete_value(): Cannot delete registry value %1% in key %2%. Returned Windows error code 0x%3rm8w0X%.",
            key.c_str(), full_path.c_str(), unsigned(err));
    return Err_CANNOT_DELETE_REGISTRY_VALUE;
  }
  return 0;
}

int PersistentKeyListImpl::enum_keys(int tree, NameSet &name_set, const std::string &path) {
  const DomainInfo &info = _cur_key_arr[tree];
  if (info._key == Store::NO_KEY) {
    return Err_CANNOT_ENUMERATE_REGISTRY_KEY;
  }
  std::vector<std::string> name_arr;
  const int err = Store::list_values(info._key, make_full_path(path, tree), name_arr);
  name_set.insert(name_arr.begin(), name_arr.end());
  return (err != 0) ? int(Err_CANNOT_ENUMERATE_REGISTRY_KEY) : 0;
}

int PersistentKeyListImpl::enum_sub_dirs(int tree, NameSet &name_set) {
  const DomainInfo &info = _cur_key_arr[tree];
  if (info._key == Store::NO_KEY) {
    return Err_CANNOT_ENUMERATE_REGISTRY_KEY;
  }
  std::vector<std::string> name_arr;
  const int err = Store::list_sub_dirs(info._key, name_arr);
  name_set.insert(name_arr.begin(), name_arr.end());
  return (err != 0) ? int(Err_CANNOT_ENUMERATE_REGISTRY_KEY) : 0;
}

int PersistentKeyListImpl::erase_dir(const std::string &path) {
  int ret = erase_dir_content(path);
  if (ret != 0) {
    return ret;
  }
  const int err = Store::delete_dir(_cur_key_arr[_domain]._root, make_comp_arr(path, _domain));
  if (err != 0 && err != ENOENT) {
    KIV_LOG(Debugger::Level_ERROR, "erase_dir(): Cannot delete registry key %1%. Returned Windows error code 0x%2rm8w0X%.",
            make_full_path(path, _domain).c_str(), unsigned(err));
    ret = Err_CANNOT_DELETE_REGISTRY_KEY;
  }
  return ret;
}

int PersistentKeyListImpl::erase_dir_content(const std::string &path) {
  const DomainInfo &info = _cur_key_arr[_domain];
  const std::string full_path = make_full_path(path, _domain);
  int fd = Store::NO_KEY;
  int err = Store::open_dir(fd, info._root, make_comp_arr(path, _domain), false, is_private_tree(_domain));
  if (err != 0) {
    KIV_LOG(Debugger::Level_ERROR, "erase_dir(): Cannot open registry key %1%. Returned Windows error code 0x%2rm8w0X%.",
            full_path.c_str(), unsigned(err));
    return Err_CANNOT_OPEN_REGISTRY_KEY;
  }
  int ret = 0;
  std::vector<std::string> sub_arr;
  if (Store::list_sub_dirs(fd, sub_arr) != 0) {
    ret = Err_CANNOT_ENUMERATE_REGISTRY_KEY;
  }
  for (const std::string &sub : sub_arr) {
    if (ret != 0) {
      break;
    }
    ret = erase_dir(path.empty() ? sub : path + PersistentKeyList::PATH_DELIMITER + sub);
  }
  if (ret == 0) {
    std::vector<std::string> name_arr;
    Store::list_values(fd, full_path, name_arr);
    err = Store::delete_all_values(fd);
    if (err != 0) {
      KIV_LOG(Debugger::Level_ERROR,
              "erase_dir(): Cannot delete registry value %1% in key %2%. Returned Windows error code 0x%3rm8w0X%.",
              name_arr.empty() ? "" : name_arr.front().c_str(), full_path.c_str(), unsigned(err));
      ret = Err_CANNOT_DELETE_REGISTRY_VALUE;
    }
  }
  if (Store::close_dir(fd) != 0) {
    ret = Err_CANNOT_CLOSE_REGISTRY_KEY;
  }
  return ret;
}

} // namespace kiv::sys
