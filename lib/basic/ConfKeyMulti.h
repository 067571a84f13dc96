#pragma once

#include "basic/ConfKey.h"

#include <memory>
#include <string>
#include <vector>

namespace basic {

// A group of keys; it owns its children (copies are deep). Paths are names
// separated by "/" or "\". Indexes are positions among the children,
// unchecked.
class ConfKeyMulti : public ConfKeyInterface {
public:
  ConfKeyMulti() = default;
  explicit ConfKeyMulti(const std::string &name) : ConfKeyInterface(name) {}
  ConfKeyMulti(const ConfKeyMulti &other);
  // Copies the children only; name and comment stay.
  ConfKeyMulti &operator=(const ConfKeyMulti &other);

  int get_nbr_keys() const { return static_cast<int>(_key_arr.size()); }
  ConfKeyInterface &use_key(int index) { return *_key_arr[static_cast<std::size_t>(index)]; }
  const ConfKeyInterface &use_key(int index) const { return *_key_arr[static_cast<std::size_t>(index)]; }
  ConfKeyInterface &operator[](int index) { return use_key(index); }
  const ConfKeyInterface &operator[](int index) const { return use_key(index); }
  void set_key(int index, const ConfKeyInterface &key);
  void push_back(const ConfKeyInterface &key);
  // Takes ownership (the parser's way in).
  void push_back(std::unique_ptr<ConfKeyInterface> key_ptr);
  // Replaces the first child of the same name, else appends; a copy.
  void add_unique(const ConfKeyInterface &key);
  void remove(int index);
  void clear() { _key_arr.clear(); }

  // First child at or after start with that name (of that kind), -1 if none.
  int find_index(const std::string &name, int start = 0) const;
  int find_index_multi(const std::string &name, int start = 0) const;
  int find_index_data(const std::string &name, int start = 0) const;
  // Like find_index from 0; throws std::runtime_error
  // "basic::ConfKeyMulti::find_index_throw() : Key not found.".
  int find_index_throw(const std::string &name) const;

  // The key at path; throws std::runtime_error "basic::ConfKeyMulti::use_key()
  // : Key doesn't exist." when there is none, and
  // "basic::ConfKeyMulti::split_key_path_first() : Invalid key path." for a
  // path whose first component is empty.
  ConfKeyInterface &use_key(const std::string &path);
  const ConfKeyInterface &use_key(const std::string &path) const;
  bool is_key_existing(const std::string &path) const;
  // False when a component of the path names two children of one group.
  bool is_key_unique(const std::string &path) const;
  // The text of the data key at path; empty when there is none or it holds
  // a list.
  std::string get_key_str(const std::string &path) const;
  // Makes the groups along path (a data key standing where a group is
  // needed is replaced by an empty group) and sets the data key at its end.
  void set_key_str(const std::string &path, const std::string &text);

  // Splits at the first "/" or "\"; see use_key for the throw.
  static void split_key_path_first(std::string &first, std::string &rest, const std::string &path);

protected:
  std::unique_ptr<ConfKeyInterface> do_clone() const override;
  int do_cki_write_to_string(std::string &text, Context &context) const override;

private:
  const ConfKeyInterface *walk_key_tree(const std::string &path) const;

  std::vector<std::unique_ptr<ConfKeyInterface>> _key_arr;
};

} // namespace basic
