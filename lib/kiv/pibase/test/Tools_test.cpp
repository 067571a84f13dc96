#include "kiv/pibase/Err.h"
#include "kiv/pibase/Tools.h"

#include <gtest/gtest.h>

namespace {

using kiv::pibase::Tools;

TEST(PibaseTools, NotImplementedCountsAsSuccessOtherCodesPassThrough) {
  struct Case {
    int code;
    int want;
  };
  const Case cases[] = {
      {kiv::pibase::Err_NOT_IMPLEMENTED, 0},
      {kiv::pibase::Err_GENERIC_FAILURE, -2},
      {kiv::pibase::Err_OK, 0},
      {kiv::pibase::Err_EXCEPTION, -2000},
      {-14500, -14500},
      {1, 1},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Tools::not_imp_success(c.code), c.want) << c.code;
  }
}

TEST(PibaseErr, CodesHaveTheirInterfaceValues) {
  EXPECT_EQ(kiv::pibase::Err_OK, 0);
  EXPECT_EQ(kiv::pibase::Err_NOT_IMPLEMENTED, -1);
  EXPECT_EQ(kiv::pibase::Err_GENERIC_FAILURE, -2);
  EXPECT_EQ(kiv::pibase::Err_ZONE, -2000);
  EXPECT_EQ(kiv::pibase::Err_EXCEPTION, -2000);
}

} // namespace
