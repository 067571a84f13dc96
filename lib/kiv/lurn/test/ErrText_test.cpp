#include "kiv/lurn/ErrText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TextCase {
  int _code;
  const char *_txt_ptr; // null: no text
};

TEST(LurnErrText, KnownCodesOfEveryZoneHaveTheirText) {
  const TextCase case_arr[] = {
      {-11500, "Exception"},
      {0, "OK"},
      {-1, "Function not implemented"},
      {-2, "Generic failure"},
      {-14500, "Exception"},
      {-14499, "No room"},
      {-14472, "Object is not empty"},
      {-11493, "Parameter curve end point is not of 'Break' type"},
      {-11449, "Wrong track identifier"},
      {-11447, "Audio file not in cache"},
      {-11417, "Data not set"},
  };
  for (const TextCase &c : case_arr) {
    const char *txt_ptr = kiv::lurn::Err_get_text(c._code);
    ASSERT_NE(txt_ptr, nullptr) << c._code;
    EXPECT_EQ(std::string(txt_ptr), c._txt_ptr) << c._code;
    EXPECT_EQ(std::string(kiv::lurn::Err_get_text_nn(c._code)), c._txt_ptr) << c._code;
  }
}

TEST(LurnErrText, CodesWithoutTextGiveNullOrEmpty) {
  for (int code : {-11448, -14470, -14471, 5, -3, -2000, -11501, -11416, -14501}) {
    EXPECT_EQ(kiv::lurn::Err_get_text(code), nullptr) << code;
    EXPECT_EQ(std::string(kiv::lurn::Err_get_text_nn(code)), "") << code;
  }
}

TEST(LurnErrText, EveryEngineCodeButOneHasAText) {
  for (int code = -11500; code <= -11417; ++code) {
    if (code == -11448) {
      continue;
    }
    EXPECT_NE(kiv::lurn::Err_get_text(code), nullptr) << code;
  }
}

} // namespace
