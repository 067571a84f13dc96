#include "kiv/lang/CodeTxt.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kiv::lang::CodeTxt;
using kiv::lang::get_code_txt;
using kiv::lang::get_code_txt_nn;

const CodeTxt GENERAL_ARR[] = {
    {0, "OK"}, {-2000, "EXCEPTION"}, {-1, "NOT_IMPLEMENTED"}, {-2, "GENERIC_FAILURE"}, {0, nullptr}};
const CodeTxt SPECIFIC_ARR[] = {{0, "OK too"}, {-14499, "NO_ROOM"}, {-3, "SECOND"}, {-3, "SHADOWED"}, {0, nullptr}};
// An entry past the end marker is never reached.
const CodeTxt ENDED_EARLY_ARR[] = {{7, "SEVEN"}, {8, nullptr}, {9, "PAST_THE_END"}, {0, nullptr}};
const CodeTxt EMPTY_ARR[] = {{0, nullptr}};

const CodeTxt *const LIST_ARR[] = {GENERAL_ARR, SPECIFIC_ARR, nullptr};
const CodeTxt *const EMPTY_LIST_ARR[] = {nullptr};

TEST(CodeTxt, OneTableGivesTheFirstMatchingTextOrNull) {
  struct Case {
    const CodeTxt *table_ptr;
    int32_t code;
    const char *txt_0; // null: no match
  };
  const Case case_arr[] = {
      {GENERAL_ARR, 0, "OK"},
      {GENERAL_ARR, -2, "GENERIC_FAILURE"},
      {GENERAL_ARR, 1, nullptr},
      {SPECIFIC_ARR, -3, "SECOND"},
      {ENDED_EARLY_ARR, 7, "SEVEN"},
      {ENDED_EARLY_ARR, 8, nullptr},
      {ENDED_EARLY_ARR, 9, nullptr},
      {EMPTY_ARR, 0, nullptr},
      {nullptr, 0, nullptr},
  };
  for (const Case &c : case_arr) {
    SCOPED_TRACE(c.code);
    const CodeTxt *table_ptr = c.table_ptr;
    if (c.txt_0 == nullptr) {
      EXPECT_EQ(get_code_txt(c.code, table_ptr), nullptr);
      EXPECT_STREQ(get_code_txt_nn(c.code, table_ptr), "");
    } else {
      EXPECT_STREQ(get_code_txt(c.code, table_ptr), c.txt_0);
      EXPECT_STREQ(get_code_txt_nn(c.code, table_ptr), c.txt_0);
    }
  }
}

TEST(CodeTxt, AListOfTablesIsSearchedInOrderAndTheFirstMatchWins) {
  struct Case {
    const CodeTxt *const *list_ptr;
    int32_t code;
    const char *txt_0; // null: no match
  };
  const Case case_arr[] = {
      {LIST_ARR, 0, "OK"},           // in both tables: the first one's
      {LIST_ARR, -14499, "NO_ROOM"}, // only in the second
      {LIST_ARR, -3, "SECOND"},
      {LIST_ARR, 1, nullptr},
      {EMPTY_LIST_ARR, 0, nullptr},
      {nullptr, 0, nullptr},
  };
  for (const Case &c : case_arr) {
    SCOPED_TRACE(c.code);
    const CodeTxt *const *list_ptr = c.list_ptr;
    if (c.txt_0 == nullptr) {
      EXPECT_EQ(get_code_txt(c.code, list_ptr), nullptr);
      EXPECT_STREQ(get_code_txt_nn(c.code, list_ptr), "");
    } else {
      EXPECT_STREQ(get_code_txt(c.code, list_ptr), c.txt_0);
      EXPECT_STREQ(get_code_txt_nn(c.code, list_ptr), c.txt_0);
    }
  }
}

} // namespace
