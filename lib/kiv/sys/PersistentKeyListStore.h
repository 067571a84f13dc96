#pragma once

// The files behind the persistent key lists.
//
// Each tree has a root folder: the user tree $KIV_REGISTRY_USER_ROOT, else
// $XDG_CONFIG_HOME, else ~/.config; the machine tree
// $KIV_REGISTRY_MACHINE_ROOT, else /etc/xdg. A key folder is a folder below
// its root; its keys live in one file ".values" of lines "escaped key TAB
// escaped value" (escaped text never holds a tab or a line feed). Writers
// rewrite that file through ".values.tmp" and a rename while they hold an
// open-file-description lock on ".lock", so two processes never lose each
// other's values; readers take no lock and see the old or the new file.
//
// A folder name is stored with "%", "/" and the zero byte as "%HH", and a
// leading "." as "%2E", so that a stored name is never ".", ".." or one of
// the dot files above. Folders are walked one component at a time without
// following links, so every path stays under its root. Empty names are
// refused (EINVAL).
//
// Functions return 0 or an errno value and log only damaged lines of a values
// file (which are skipped). All descriptors are close-on-exec.

#include <string>
#include <vector>

namespace kiv::sys {

class PersistentKeyListStore {
public:
  static constexpr int NO_KEY = -1;

  // Root folder of tree 0 (user) or 1 (machine).
  static std::string get_root_path(int tree);

  // "" for an empty name, which cannot be stored.
  static std::string encode_name(const std::string &name);
  // False for a stored name that encode_name cannot give, or whose name
  // holds "/" (no folder of a key list has one).
  static bool decode_name(std::string &name, const std::string &stored);

  // Opens the folder root/comp_arr... as a directory descriptor. With
  // create_flag, missing folders (the root too) are made; private_flag makes
  // them (and later values files) readable by this user only.
  static int open_dir(int &fd, const std::string &root, const std::vector<std::string> &comp_arr, bool create_flag,
                      bool private_flag);
  static int close_dir(int fd);

  // The sub-folder names of a folder, decoded, sorted by bytes; entries that
  // are not folders or not stored names are left out.
  static int list_sub_dirs(int dir_fd, std::vector<std::string> &name_arr);
  // The keys of the folder in file order (each once; none without a file).
  // dir_path names the folder in log lines.
  static int list_values(int dir_fd, const std::string &dir_path, std::vector<std::string> &name_arr);
  // ENOENT when the key is absent.
  static int read_value(int dir_fd, const std::string &dir_path, const std::string &name, std::string &data);
  // ENAMETOOLONG for a name or data beyond the list's limits, EINVAL for a
  // byte outside 32..126.
  static int write_value(int dir_fd, const std::string &dir_path, const std::string &name, const std::string &data,
                         bool private_flag);
  // ENOENT when the key is absent.
  static int delete_value(int dir_fd, const std::string &dir_path, const std::string &name);
  // Removes the folder's values file.
  static int delete_all_values(int dir_fd);
  // Removes the empty folder root/comp_arr... with its store files; ENOENT
  // when it is missing, ENOTEMPTY when something else is in it.
  static int delete_dir(const std::string &root, const std::vector<std::string> &comp_arr);
};

} // namespace kiv::sys
