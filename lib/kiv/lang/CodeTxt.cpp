#include "kiv/lang/CodeTxt.h"

namespace kiv::lang {

const char *get_code_txt(int32_t code, const CodeTxt *table_ptr) {
  if (table_ptr == nullptr) {
    return nullptr;
  }
  for (const CodeTxt *entry_ptr = table_ptr; entry_ptr->_txt_0 != nullptr; ++entry_ptr) {
    if (entry_ptr->_code == code) {
      return entry_ptr->_txt_0;
    }
  }
  return nullptr;
}

const char *get_code_txt_nn(int32_t code, const CodeTxt *table_ptr) {
  const char *txt_0 = get_code_txt(code, table_ptr);
  return txt_0 != nullptr ? txt_0 : "";
}

const char *get_code_txt(int32_t code, const CodeTxt *const *table_list_ptr) {
  if (table_list_ptr == nullptr) {
    return nullptr;
  }
  for (const CodeTxt *const *table_pptr = table_list_ptr; *table_pptr != nullptr; ++table_pptr) {
    const char *txt_0 = get_code_txt(code, *table_pptr);
    if (txt_0 != nullptr) {
      return txt_0;
    }
  }
  return nullptr;
}

const char *get_code_txt_nn(int32_t code, const CodeTxt *const *table_list_ptr) {
  const char *txt_0 = get_code_txt(code, table_list_ptr);
  return txt_0 != nullptr ? txt_0 : "";
}

} // namespace kiv::lang
