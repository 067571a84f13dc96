#pragma once

// Code-to-name tables of the plug-in interface's logs. Internal to this
// library until the language library offers the same look-up.

namespace kiv::smev::detail {

// One entry; a table ends with an entry whose text is null.
struct CodeTxt {
  int _code;
  const char *_txt_0;
};

// Searches the tables of a null-terminated list in order; the first match
// wins. Null when no table holds the code.
inline const char *get_code_txt(int code, const CodeTxt *const *table_list) {
  for (; *table_list != nullptr; ++table_list) {
    for (const CodeTxt *entry = *table_list; entry->_txt_0 != nullptr; ++entry) {
      if (entry->_code == code) {
        return entry->_txt_0;
      }
    }
  }
  return nullptr;
}

} // namespace kiv::smev::detail
