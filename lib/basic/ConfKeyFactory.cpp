#include "basic/ConfKeyFactory.h"

#include "basic/ConfKeyData.h"
#include "basic/ConfKeyMulti.h"

#include <cstring>
#include <exception>

namespace basic {

ConfKeyFactory &ConfKeyFactory::get_instance() {
  static ConfKeyFactory factory;
  return factory;
}

int ConfKeyFactory::get_last_error() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _last_error;
}

std::unique_ptr<ConfKeyInterface> ConfKeyFactory::create_key(const std::string &text) {
  std::lock_guard<std::mutex> lock(_mutex);
  std::unique_ptr<ConfKeyInterface> key_ptr;
  int err = 0;
  try {
    err = read_lexemes(text);
    if (err == 0 && !_lexeme_arr.empty()) {
      if (!is_key_at(0)) {
        err = Err_TRAILING_OR_NO_KEY;
      } else {
        std::size_t pos = 0;
        key_ptr = read_key(pos, 0, err);
        if (err == 0 && pos != _lexeme_arr.size()) {
          err = Err_TRAILING_OR_NO_KEY;
        }
      }
    }
  } catch (const std::exception &) {
    // An invalid key name, or memory.
    err = Err_UNKNOWN;
  }
  std::vector<Lexeme>().swap(_lexeme_arr);
  _last_error = err;
  if (err != 0) {
    key_ptr.reset();
  }
  return key_ptr;
}

int ConfKeyFactory::read_lexemes(const std::string &text) {
  _lexeme_arr.clear();
  long brace_depth = 0;
  std::string cur;
  bool cur_flag = false;
  const auto flush = [&]() {
    if (cur_flag) {
      _lexeme_arr.push_back(Lexeme{cur, false});
      cur.clear();
      cur_flag = false;
    }
  };
  const std::size_t len = text.size();
  std::size_t i = 0;
  while (i < len) {
    const char c = text[i];
    if (c == '"') {
      flush();
      std::string quoted;
      bool closed_flag = false;
      ++i;
      while (i < len && text[i] != '\n') {
        if (text[i] == '"') {
          if (i + 1 < len && text[i + 1] == '"') {
            quoted += '"';
            i += 2;
            continue;
          }
          closed_flag = true;
          ++i;
          break;
        }
        quoted += text[i];
        ++i;
      }
      if (!closed_flag) {
        return Err_LEXICAL;
      }
      _lexeme_arr.push_back(Lexeme{quoted, true});
    } else if (c == '/' && i + 1 < len && text[i + 1] == '/') {
      flush();
      while (i < len && text[i] != '\n') {
        ++i;
      }
    } else if (c == '\r') {
      ++i;
    } else if (c == ' ' || c == '\n' || c == '\t' || c == '\b' || c == '\v') {
      flush();
      ++i;
    } else if (c == '=' || c == '{' || c == '}') {
      flush();
      if (c == '{') {
        ++brace_depth;
      } else if (c == '}' && --brace_depth < 0) {
        return Err_LEXICAL;
      }
      _lexeme_arr.push_back(Lexeme{std::string(1, c), false});
      ++i;
    } else {
      cur += c;
      cur_flag = true;
      ++i;
    }
  }
  flush();
  return brace_depth == 0 ? 0 : Err_LEXICAL;
}

bool ConfKeyFactory::is_structure(std::size_t pos, const char *sym_0) const {
  return pos < _lexeme_arr.size() && !_lexeme_arr[pos]._quoted_flag && _lexeme_arr[pos]._text == sym_0;
}

bool ConfKeyFactory::is_key_at(std::size_t pos) const {
  return pos + 2 < _lexeme_arr.size() && !is_structure(pos, "=") && !is_structure(pos, "{") &&
         !is_structure(pos, "}") && is_structure(pos + 1, "=") && !is_structure(pos + 2, "=");
}

std::unique_ptr<ConfKeyInterface> ConfKeyFactory::read_key(std::size_t &pos, int depth, int &err) {
  if (is_structure(pos + 2, "{") && is_structure(pos + 4, "=")) {
    return read_key_multi(pos, depth, err);
  }
  return read_key_data(pos, err);
}

std::unique_ptr<ConfKeyInterface> ConfKeyFactory::read_key_multi(std::size_t &pos, int depth, int &err) {
  if (depth >= MAX_DEPTH) {
    err = Err_GROUP;
    return nullptr;
  }
  auto group_ptr = std::make_unique<ConfKeyMulti>(_lexeme_arr[pos]._text);
  pos += 3;
  for (;;) {
    if (pos >= _lexeme_arr.size()) {
      err = Err_GROUP;
      return nullptr;
    }
    if (is_structure(pos, "}")) {
      ++pos;
      return group_ptr;
    }
    if (!is_key_at(pos)) {
      err = Err_GROUP;
      return nullptr;
    }
    std::unique_ptr<ConfKeyInterface> child_ptr = read_key(pos, depth + 1, err);
    if (err != 0) {
      return nullptr;
    }
    group_ptr->push_back(std::move(child_ptr));
  }
}

std::unique_ptr<ConfKeyInterface> ConfKeyFactory::read_key_data(std::size_t &pos, int &err) {
  auto data_ptr = std::make_unique<ConfKeyData>(_lexeme_arr[pos]._text);
  pos += 2;
  if (pos >= _lexeme_arr.size()) {
    err = Err_TEXT_MISSING;
    return nullptr;
  }
  if (is_structure(pos, "}") || is_structure(pos, "=")) {
    err = Err_DATA_CONTENT;
    return nullptr;
  }
  std::unique_ptr<ConfKeyContentInterface> content_ptr = read_content(pos, 0, err);
  if (err != 0) {
    return nullptr;
  }
  data_ptr->set_content(std::move(content_ptr));
  return data_ptr;
}

std::unique_ptr<ConfKeyContentInterface> ConfKeyFactory::read_content(std::size_t &pos, int depth, int &err) {
  if (pos >= _lexeme_arr.size()) {
    err = Err_TEXT_MISSING;
    return nullptr;
  }
  if (!is_structure(pos, "{")) {
    if (is_structure(pos, "}") || is_structure(pos, "=")) {
      err = Err_UNKNOWN;
      return nullptr;
    }
    return std::make_unique<ConfKeyContentString>(_lexeme_arr[pos++]._text);
  }
  if (depth >= MAX_DEPTH) {
    err = Err_LIST;
    return nullptr;
  }
  auto list_ptr = std::make_unique<ConfKeyContentMulti>();
  ++pos;
  for (;;) {
    if (pos >= _lexeme_arr.size() || is_structure(pos, "=")) {
      err = Err_LIST;
      return nullptr;
    }
    if (is_structure(pos, "}")) {
      ++pos;
      return list_ptr;
    }
    std::unique_ptr<ConfKeyContentInterface> elt_ptr = read_content(pos, depth + 1, err);
    if (err != 0) {
      return nullptr;
    }
    list_ptr->push_back(std::move(elt_ptr));
  }
}

} // namespace basic
