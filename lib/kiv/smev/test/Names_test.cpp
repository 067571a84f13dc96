#include "kiv/smev/CmdToTxt.h"
#include "kiv/smev/Err.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kiv::smev::CmdToTxt;

std::string or_null(const char *txt_0) { return (txt_0 != nullptr) ? std::string(txt_0) : std::string("(null)"); }

TEST(SmevErrText, NamesFromBothTablesFirstTableFirst) {
  struct Case {
    int code;
    const char *want;
  };
  const Case cases[] = {
      {0, "OK"},
      {-1, "NOT_IMPLEMENTED"},
      {-2, "GENERIC_FAILURE"},
      {-2000, "EXCEPTION"},
      {-14500, "EXCEPTION"},
      {-14499, "NO_ROOM"},
      {-14490, "FORBIDDEN_CHAR"},
      {-14489, "FORBIDDEN_CONTENT"},
      {-14488, "INVALID_SIZE"},
      {-14480, "INVALID_PIN_CONF"},
      {-14471, "STATELESS_PARAM"},
      {-14470, "SYNTAX_ERROR"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(or_null(kiv::smev::Err_get_text(c.code)), c.want) << c.code;
    EXPECT_EQ(std::string(kiv::smev::Err_get_text_nn(c.code)), c.want) << c.code;
  }
}

TEST(SmevErrText, EveryCodeOfTheZoneHasAName) {
  for (int code = kiv::smev::Err_ZONE; code <= kiv::smev::Err_SYNTAX_ERROR; ++code) {
    EXPECT_NE(kiv::smev::Err_get_text(code), nullptr) << code;
  }
}

TEST(SmevErrText, UnknownCodesHaveNoName) {
  for (int code : {1, -3, -1999, -2001, -14501, -14469, -12500}) {
    EXPECT_EQ(kiv::smev::Err_get_text(code), nullptr) << code;
    EXPECT_EQ(std::string(kiv::smev::Err_get_text_nn(code)), "") << code;
  }
}

TEST(SmevCmdToTxt, NamesOfCommandsFromEveryTable) {
  struct Case {
    int cmd;
    const char *want;
  };
  const Case cases[] = {
      {0x0001, "REPORT_ERROR"},
      {0x0101, "DESTROY"},
      {0x2101, "INIT"},
      {0x2104, "LOAD_STATE"},
      {0x2203, "GET_TRANSPORT_POSITION"},
      {0x3101, "ACTIVATE"},
      {0x310A, "ADJUST_OUT_EVENT_BUFFER"},
      {0x3111, "CLEAR_BUFFERS"},
      {0x3112, "GET_PARAM_VAL"},
      {0x3113, "CONV_PARAM_NAT_TO_NORM"},
      {0x3203, "SIGNAL_DISPLAYED_DATA_CHANGE"},
      {0x1101, "REFRESH"},
      {0x1103, "FIND_CLOSEST_UNIQUE_ID"},
      {0x1201, "REFRESH_CALLBACK"},
      {0x4101, "CONNECT"},
      {0x4104, "GET_GUI_SIZE"},
      {0x4106, "REPORT_PARAM_CHANGE"},
      {0x4205, "REQUEST_PARAM_AUTOMATION"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(or_null(CmdToTxt::get_txt(c.cmd)), c.want) << std::hex << c.cmd;
  }
}

TEST(SmevCmdToTxt, CodesWithoutNameGiveNull) {
  for (int cmd : {0x0000, 0x0005, 0x2105, 0x3117, 0x1202, 0x4107, 0x4206, -1}) {
    EXPECT_EQ(CmdToTxt::get_txt(cmd), nullptr) << std::hex << cmd;
  }
}

} // namespace
