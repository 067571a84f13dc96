#include "basic/ConfKeyMulti.h"

#include "basic/ConfKeyData.h"

#include <stdexcept>

namespace basic {

ConfKeyMulti::ConfKeyMulti(const ConfKeyMulti &other) : ConfKeyInterface(other) {
  _key_arr.reserve(other._key_arr.size());
  for (const auto &key_ptr : other._key_arr) {
    _key_arr.push_back(key_ptr->clone());
  }
}

ConfKeyMulti &ConfKeyMulti::operator=(const ConfKeyMulti &other) {
  if (this != &other) {
    std::vector<std::unique_ptr<ConfKeyInterface>> copy;
    copy.reserve(other._key_arr.size());
    for (const auto &key_ptr : other._key_arr) {
      copy.push_back(key_ptr->clone());
    }
    _key_arr.swap(copy);
  }
  return *this;
}

void ConfKeyMulti::set_key(int index, const ConfKeyInterface &key) {
  _key_arr[static_cast<std::size_t>(index)] = key.clone();
}

void ConfKeyMulti::push_back(const ConfKeyInterface &key) { _key_arr.push_back(key.clone()); }

void ConfKeyMulti::push_back(std::unique_ptr<ConfKeyInterface> key_ptr) { _key_arr.push_back(std::move(key_ptr)); }

void ConfKeyMulti::add_unique(const ConfKeyInterface &key) {
  const int index = find_index(key.get_name());
  if (index >= 0) {
    set_key(index, key);
  } else {
    push_back(key);
  }
}

void ConfKeyMulti::remove(int index) { _key_arr.erase(_key_arr.begin() + index); }

int ConfKeyMulti::find_index(const std::string &name, int start) const {
  for (int i = std::max(start, 0); i < get_nbr_keys(); ++i) {
    if (use_key(i).get_name() == name) {
      return i;
    }
  }
  return -1;
}

int ConfKeyMulti::find_index_multi(const std::string &name, int start) const {
  for (int i = std::max(start, 0); i < get_nbr_keys(); ++i) {
    if (use_key(i).get_name() == name && dynamic_cast<const ConfKeyMulti *>(&use_key(i)) != nullptr) {
      return i;
    }
  }
  return -1;
}

int ConfKeyMulti::find_index_data(const std::string &name, int start) const {
  for (int i = std::max(start, 0); i < get_nbr_keys(); ++i) {
    if (use_key(i).get_name() == name && dynamic_cast<const ConfKeyData *>(&use_key(i)) != nullptr) {
      return i;
    }
  }
  return -1;
}

int ConfKeyMulti::find_index_throw(const std::string &name) const {
  const int index = find_index(name);
  if (index < 0) {
    throw std::runtime_error("basic::ConfKeyMulti::find_index_throw() : Key not found.");
  }
  return index;
}

void ConfKeyMulti::split_key_path_first(std::string &first, std::string &rest, const std::string &path) {
  const std::size_t pos = path.find_first_of("/\\");
  first = path.substr(0, pos);
  rest = (pos == std::string::npos) ? std::string() : path.substr(pos + 1);
  if (first.empty()) {
    throw std::runtime_error("basic::ConfKeyMulti::split_key_path_first() : Invalid key path.");
  }
}

const ConfKeyInterface *ConfKeyMulti::walk_key_tree(const std::string &path) const {
  const ConfKeyMulti *group_ptr = this;
  std::string cur = path;
  for (;;) {
    std::string first;
    std::string rest;
    split_key_path_first(first, rest, cur);
    const int index = group_ptr->find_index(first);
    if (index < 0) {
      return nullptr;
    }
    const ConfKeyInterface &child = group_ptr->use_key(index);
    if (rest.empty()) {
      return &child;
    }
    group_ptr = dynamic_cast<const ConfKeyMulti *>(&child);
    if (group_ptr == nullptr) {
      return nullptr;
    }
    cur = rest;
  }
}

const ConfKeyInterface &ConfKeyMulti::use_key(const std::string &path) const {
  const ConfKeyInterface *key_ptr = walk_key_tree(path);
  if (key_ptr == nullptr) {
    throw std::runtime_error("basic::ConfKeyMulti::use_key() : Key doesn't exist.");
  }
  return *key_ptr;
}

ConfKeyInterface &ConfKeyMulti::use_key(const std::string &path) {
  return const_cast<ConfKeyInterface &>(static_cast<const ConfKeyMulti *>(this)->use_key(path));
}

bool ConfKeyMulti::is_key_existing(const std::string &path) const { return walk_key_tree(path) != nullptr; }

bool ConfKeyMulti::is_key_unique(const std::string &path) const {
  const ConfKeyMulti *group_ptr = this;
  std::string cur = path;
  while (group_ptr != nullptr) {
    std::string first;
    std::string rest;
    split_key_path_first(first, rest, cur);
    const int index = group_ptr->find_index(first);
    if (index < 0) {
      return true;
    }
    if (group_ptr->find_index(first, index + 1) >= 0) {
      return false;
    }
    if (rest.empty()) {
      return true;
    }
    group_ptr = dynamic_cast<const ConfKeyMulti *>(&group_ptr->use_key(index));
    cur = rest;
  }
  return true;
}

std::string ConfKeyMulti::get_key_str(const std::string &path) const {
  const auto *data_ptr = dynamic_cast<const ConfKeyData *>(walk_key_tree(path));
  if (data_ptr == nullptr) {
    return std::string();
  }
  const auto *str_ptr = dynamic_cast<const ConfKeyContentString *>(&data_ptr->use_content());
  return str_ptr != nullptr ? str_ptr->get_text() : std::string();
}

void ConfKeyMulti::set_key_str(const std::string &path, const std::string &text) {
  ConfKeyMulti *group_ptr = this;
  std::string cur = path;
  for (;;) {
    std::string first;
    std::string rest;
    split_key_path_first(first, rest, cur);
    if (rest.empty()) {
      group_ptr->add_unique(ConfKeyData(first, text));
      return;
    }
    int index = group_ptr->find_index(first);
    if (index < 0) {
      group_ptr->push_back(std::make_unique<ConfKeyMulti>(first));
      index = group_ptr->get_nbr_keys() - 1;
    } else if (dynamic_cast<ConfKeyMulti *>(&group_ptr->use_key(index)) == nullptr) {
      group_ptr->_key_arr[static_cast<std::size_t>(index)] = std::make_unique<ConfKeyMulti>(first);
    }
    group_ptr = static_cast<ConfKeyMulti *>(&group_ptr->use_key(index));
    cur = rest;
  }
}

std::unique_ptr<ConfKeyInterface> ConfKeyMulti::do_clone() const { return std::make_unique<ConfKeyMulti>(*this); }

int ConfKeyMulti::do_cki_write_to_string(std::string &text, Context &context) const {
  const std::string indent = context.get_indent_string();
  if (!get_comment().empty()) {
    text += indent + "// " + get_comment() + "\n";
  }
  text += indent;
  write_string_to_string(text, get_name());
  text += " =\n" + indent + "{\n";
  context.inc_indent_level();
  for (const auto &key_ptr : _key_arr) {
    const int ret = key_ptr->write_to_string(text, context);
    if (ret != 0) {
      context.dec_indent_level();
      return ret;
    }
    text += '\n';
  }
  context.dec_indent_level();
  text += indent + "}";
  return 0;
}

} // namespace basic
