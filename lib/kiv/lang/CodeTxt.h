#pragma once

#include <cstdint>

namespace kiv::lang {

// One entry of a code-to-text table. A table is an array of these ended by an
// entry whose text is null; crash reports and plug-in reports name their codes
// with such tables.
struct CodeTxt {
  int32_t _code;
  const char *_txt_0;
};

// The text of the first entry of table_ptr whose code is code; null when none
// has it (a null table has none).
const char *get_code_txt(int32_t code, const CodeTxt *table_ptr);
// As get_code_txt, but "" instead of null.
const char *get_code_txt_nn(int32_t code, const CodeTxt *table_ptr);

// Searches a list of tables ended by a null pointer, in order: the first
// table that has the code gives the text. Null when no table has it.
const char *get_code_txt(int32_t code, const CodeTxt *const *table_list_ptr);
// As get_code_txt over a list, but "" instead of null.
const char *get_code_txt_nn(int32_t code, const CodeTxt *const *table_list_ptr);

} // namespace kiv::lang
