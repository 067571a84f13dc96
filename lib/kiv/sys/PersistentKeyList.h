#pragma once

// A small persistent store of text settings: a tree of folders holding text
// keys with text values, kept under a maker and a product folder in a user
// tree and a machine-wide tree (see PersistentKeyListStore for the files).
// Reads look in the user tree first and fall back to the machine tree; writes
// and erasures go to the tree of the list's domain only.
//
// Every name and value is escaped into printable ASCII first ("\" doubles,
// line feed, tab and carriage return become "\n", "\t", "\r", other bytes
// outside 32..126 "\xHH"), so any byte string can be stored. Folder paths are
// relative to the base folder, with "/" between components.
//
// A list is used by one thread at a time. Lists in other threads or
// processes see each other's writes value by value. All operations return 0
// or a negative kiv::sys::Err code and log their failures; nothing throws.

#include "kiv/txt/StringEscaper.h"

#include <memory>
#include <string>
#include <vector>

namespace kiv::sys {

class PersistentKeyListImpl;

class PersistentKeyList {
public:
  static constexpr int MAX_NAME_LEN = 1023; // escaped key or folder name, bytes
  static constexpr int MAX_VAL_LEN = 4095;  // escaped value, bytes
  static constexpr char PATH_DELIMITER = '/';

  enum UserDomain : int {
    UserDomain_CURRENT = 0, // the current user's tree
    UserDomain_ANY = 1,     // the machine-wide tree
    UserDomain_NBR_ELT = 2,
  };

  // What a string is when escaped; the escaping is the same for all three.
  enum Type : int {
    Type_ABSOLUTE_PATH = 0,
    Type_KEY = 1,
    Type_VALUE = 2,
    Type_NBR_ELT = 3,
  };

  using SubDirList = std::vector<std::string>;
  using ValueList = std::vector<std::string>;

  // Resolves the base folder of both trees: an existing maker or product
  // folder whose letters and hyphens match the given name without regard to
  // case is reused under its own name. Nothing is opened yet; the current
  // folder is the base folder.
  PersistentKeyList(const std::string &maker, const std::string &product, UserDomain domain);
  virtual ~PersistentKeyList();
  PersistentKeyList(const PersistentKeyList &) = delete;
  PersistentKeyList &operator=(const PersistentKeyList &) = delete;

  // Makes path the current folder and opens it; with create set, a missing
  // folder is created in the list's domain tree.
  int set_dir_path(const std::string &path, bool create);
  // The current folder's path, unescaped.
  std::string get_dir_path() const;

  // On failure value is left unchanged: a key missing from both trees gives
  // Err_CANNOT_READ_REGISTRY_VALUE.
  int get_value(const std::string &key, std::string &value);
  // Creates the current folder when missing. Err_REGISTRY_VALUE_TOO_BIG when
  // the escaped value exceeds MAX_VAL_LEN bytes. A null value is stored as an
  // empty text.
  int set_value(const std::string &key, const char *value);
  int erase_key(const std::string &key);
  // The keys of the current folder in both trees, each once, sorted by their
  // escaped form.
  int get_key_arr(ValueList &keys);
  // The names of the current folder's sub-folders, listed like the keys.
  int get_sub_dir_path_arr(SubDirList &dirs);
  // Erases the folder path (relative to the base) with everything in it.
  // The current folder and its ancestors (the base folder among them) are
  // refused with Err_CANNOT_DELETE_REGISTRY_KEY.
  int erase_dir(const std::string &path);
  // Empties the current folder; the folder itself stays.
  int clear_keys_and_dirs();

  // Every byte from 32 to 126 and no additional escape character.
  bool is_key_syntax_valid(const std::string &key) const;
  // Empty, or printable bytes and "/" with no "/" first or last; logs when
  // false.
  bool is_absolute_path_syntax_valid(const std::string &path) const;
  // No "\", "?", "/", "*" or control byte, and at least one letter or "-".
  static bool is_root_elt_syntax_valid(const std::string &name);
  // Lower-cases c in place; true when it is a letter or "-".
  static bool check_and_project_char(char &c);

private:
  std::unique_ptr<PersistentKeyListImpl> _impl_ptr;
  std::string _absolute_dir_path; // escaped, no "/" first or last; empty for the base
  kiv::txt::StringEscaper<char, 32, 126> _str_esc;
};

} // namespace kiv::sys
