#pragma once

// The two trees of a PersistentKeyList: the base folder of each, the open
// current folder of each, and the algorithms over them. Paths handed in are
// already escaped, components separated by "/", relative to the base folder.

#include "kiv/mem/Array.h"
#include "kiv/sys/PersistentKeyList.h"

#include <set>
#include <string>
#include <vector>

namespace kiv::sys {

class PersistentKeyListImpl {
public:
  using NameSet = std::set<std::string>;

  struct DomainInfo {
    int _key = -1;                        // open current folder, or -1 (no key)
    std::string _root;                    // root folder of the tree
    std::vector<std::string> _base_comp_arr; // maker folder, product folder
    std::string _base_path;               // root/maker/product, for the log
  };

  PersistentKeyListImpl(const std::string &maker, const std::string &product,
                        PersistentKeyList::UserDomain domain);
  ~PersistentKeyListImpl();
  PersistentKeyListImpl(const PersistentKeyListImpl &) = delete;
  PersistentKeyListImpl &operator=(const PersistentKeyListImpl &) = delete;

  PersistentKeyList::UserDomain get_domain() const { return _domain; }
  bool get_force_creation_flag() const { return _force_creation_flag; }
  void set_force_creation_flag(bool flag) { _force_creation_flag = flag; }

  void set_base_path(const std::string &maker, const std::string &product);
  const std::string &get_base_path(int tree) const { return _cur_key_arr[tree]._base_path; }

  int open_keys(const std::string &path);
  int close_keys(const std::string &path);
  bool is_any_key_open() const;
  int create_and_open_key(const std::string &path, int tree);

  int read_value(int tree, const std::string &key, std::string &data, const std::string &path);
  int write_value(const std::string &key, const std::string &data, const std::string &path);
  int delete_value(const std::string &key, const std::string &path);
  int enum_keys(int tree, NameSet &name_set, const std::string &path);
  int enum_sub_dirs(int tree, NameSet &name_set);

  // Erases path with everything in it from the domain tree.
  int erase_dir(const std::string &path);
  // Erases what path holds; the folder stays.
  int erase_dir_content(const std::string &path);

  static std::vector<std::string> split_path(const std::string &path);
  // Lower-cased letters and hyphens of name.
  static std::string project_name(const std::string &name);

private:
  std::string make_full_path(const std::string &path, int tree) const;
  std::vector<std::string> make_comp_arr(const std::string &path, int tree) const;
  bool is_private_tree(int tree) const { return tree == PersistentKeyList::UserDomain_CURRENT; }
  // Name of the sub-folder of the folder comp_arr... of the tree whose
  // projection equals name's, or name itself.
  std::string find_folder_name(int tree, const std::vector<std::string> &comp_arr, const std::string &name) const;

  kiv::mem::Array<DomainInfo, PersistentKeyList::UserDomain_NBR_ELT> _cur_key_arr;
  PersistentKeyList::UserDomain _domain;
  bool _force_creation_flag = false;
};

} // namespace kiv::sys
