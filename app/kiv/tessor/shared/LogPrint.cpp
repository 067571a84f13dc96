#include "kiv/tessor/shared/LogPrint.h"

#include "kiv/odbg/Log.h"
#include "kiv/svnrev/SvnRev.h"
#include "kiv/txt/out/PrintNa.h"

#include <ctime>

namespace kiv::tessor::shared {

void LogPrint::begin_log() {
  const std::time_t now = std::time(nullptr);
  std::tm local = {};
  ::localtime_r(&now, &local);

  char date_0[64];
  date_0[0] = '\0';
  kiv::txt::out::PrintNa date_fmt(date_0, sizeof(date_0) - 1);
  date_fmt.print("%1m4rw0d%-%2m2rw0d%-%3m2rw0d% %4m2rw0d%:%5m2rw0d%:%6m2rw0d%")
      .arg(local.tm_year + 1900)
      .arg(local.tm_mon + 1)
      .arg(local.tm_mday)
      .arg(local.tm_hour)
      .arg(local.tm_min)
      .arg(local.tm_sec);
  KIV_LOG(kiv::odbg::Debugger::Level_INFO, "Date  : %1%", static_cast<const char *>(date_0));
  KIV_LOG(kiv::odbg::Debugger::Level_INFO, "svnrev: %1%", kiv::svnrev::SvnRev::use_instance().get_rev_nbr());
}

} // namespace kiv::tessor::shared
