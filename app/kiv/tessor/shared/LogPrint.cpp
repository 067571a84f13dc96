#include "kiv/tessor/shared/LogPrint.h"

#include "kiv/odbg/Log.h"
#include "kiv/svnrev/SvnRev.h"
#include "kiv/sys/UtcTime.h"
#include "kiv/txt/out/PrintNa.h"
#include "kiv/util/Date.h"

namespace kiv::tessor::shared {

void LogPrint::begin_log() {
  kiv::sys::UtcTime now;
  kiv::sys::UtcTime::get_current_time(now);
  const kiv::util::Date local(now, kiv::sys::TimeZoneType_LOCAL);

  char date_0[64];
  date_0[0] = '\0';
  kiv::txt::out::PrintNa date_fmt(date_0, sizeof(date_0) - 1);
  date_fmt.print("%1m4rw0d%-%2m2rw0d%-%3m2rw0d% %4m2rw0d%:%5m2rw0d%:%6m2rw0d%")
      .arg(local.get_year())
      .arg(local.get_month() + 1)
      .arg(local.get_day() + 1)
      .arg(local.get_hour())
      .arg(local.get_minute())
      .arg(static_cast<int>(local.get_second()));
  KIV_LOG(kiv::odbg::Debugger::Level_INFO, "Date  : %1%", static_cast<const char *>(date_0));
  KIV_LOG(kiv::odbg::Debugger::Level_INFO, "svnrev: %1%", kiv::svnrev::SvnRev::use_instance().get_rev_nbr());
}

} // namespace kiv::tessor::shared
