// The crash handler's tables. The crash path itself runs in the engine
// program's tests (kiv_tessor_client_mp_guest_test: GuestProcess), where a
// real fault reaches it.

#include "kiv/tessor/client/mp/ExceptionHandler2.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

using kiv::tessor::client::mp::ExceptionHandler2;

TEST(ExceptionHandler2, EachSignalMapsToItsExceptionText) {
  struct Case {
    int sig;
    int si_code;
    const char *txt;
  };
  const Case cases[] = {
      {SIGSEGV, SEGV_MAPERR, "EXCEPTION_ACCESS_VIOLATION"},
      {SIGSEGV, SEGV_ACCERR, "EXCEPTION_ACCESS_VIOLATION"},
      {SIGBUS, BUS_ADRALN, "EXCEPTION_DATATYPE_MISALIGNMENT"},
      {SIGBUS, BUS_OBJERR, "EXCEPTION_IN_PAGE_ERROR"},
      {SIGILL, ILL_ILLOPC, "EXCEPTION_ILLEGAL_INSTRUCTION"},
      {SIGILL, ILL_PRVOPC, "EXCEPTION_PRIV_INSTRUCTION"},
      {SIGFPE, FPE_INTDIV, "EXCEPTION_INT_DIVIDE_BY_ZERO"},
      {SIGFPE, FPE_INTOVF, "EXCEPTION_INT_OVERFLOW"},
      {SIGFPE, FPE_FLTDIV, "EXCEPTION_FLT_DIVIDE_BY_ZERO"},
      {SIGFPE, FPE_FLTOVF, "EXCEPTION_FLT_OVERFLOW"},
      {SIGFPE, FPE_FLTUND, "EXCEPTION_FLT_UNDERFLOW"},
      {SIGFPE, FPE_FLTRES, "EXCEPTION_FLT_INEXACT_RESULT"},
      {SIGFPE, FPE_FLTINV, "EXCEPTION_FLT_INVALID_OPERATION"},
      {SIGABRT, 0, "STATUS_FATAL_APP_EXIT"},
      {SIGTERM, 0, ""},
  };
  for (const Case &c : cases) {
    const std::uint32_t code = ExceptionHandler2::code_of_signal(c.sig, c.si_code);
    EXPECT_STREQ(ExceptionHandler2::find_txt(ExceptionHandler2::_exception_code_list, code), c.txt)
        << c.sig << "/" << c.si_code;
  }
}

TEST(ExceptionHandler2, TheTablesAnswerTheirTextsAndNothingForAnUnknownCode) {
  EXPECT_STREQ(ExceptionHandler2::find_txt(ExceptionHandler2::_exception_code_list, 0xC00000FD),
               "EXCEPTION_STACK_OVERFLOW");
  EXPECT_STREQ(ExceptionHandler2::find_txt(ExceptionHandler2::_exception_code_list, 0x64), "PURE_VIRTUAL_CALL");
  EXPECT_STREQ(ExceptionHandler2::find_txt(ExceptionHandler2::_exception_code_list, 0), "");
  EXPECT_STREQ(ExceptionHandler2::find_txt(ExceptionHandler2::_exception_code_list, 0x12345678), "");
  EXPECT_STREQ(ExceptionHandler2::find_txt(ExceptionHandler2::_access_violation_flag_list, 0), "READ");
  EXPECT_STREQ(ExceptionHandler2::find_txt(ExceptionHandler2::_access_violation_flag_list, 1), "WRITE");
  EXPECT_STREQ(ExceptionHandler2::find_txt(ExceptionHandler2::_access_violation_flag_list, 8), "EXEC");
  EXPECT_STREQ(ExceptionHandler2::find_txt(ExceptionHandler2::_access_violation_flag_list, 2), "");
}

} // namespace
