#include "kiv/zarn/plat/Chooser.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/FileUtil.h"
#include "kiv/zarn/plat/ChooserZenity.h"

#include <string>

namespace kiv::zarn::plat {

namespace {

std::unique_ptr<Chooser> &use_chooser_aptr() {
  static std::unique_ptr<Chooser> chooser_aptr;
  return chooser_aptr;
}

bool is_valid_utf8(const std::string &text) {
  return text.find('\0') == std::string::npos && kiv::sys::FileUtil::is_utf8_valid(text);
}

} // namespace

Chooser &Chooser::use_instance() {
  std::unique_ptr<Chooser> &aptr = use_chooser_aptr();
  if (!aptr) {
    aptr = std::make_unique<ChooserZenity>();
  }
  return *aptr;
}

void Chooser::install(std::unique_ptr<Chooser> chooser_aptr) { use_chooser_aptr() = std::move(chooser_aptr); }

Chooser::Result Chooser::run(const std::vector<std::string> &argv) {
  const Outcome outcome = do_run(argv);
  Result result;
  if (!outcome._ran_flag) {
    result._status = Status_FAILED; // logged by the back end
    return result;
  }
  if (outcome._exit_status == 1) {
    result._status = Status_CANCELLED;
    return result;
  }
  if (outcome._exit_status != 0) {
    KIV_LOG_ERR("Chooser::run(): The chooser ended with status %1%.", outcome._exit_status);
    result._status = Status_FAILED;
    return result;
  }
  std::string path = outcome._output;
  if (!path.empty() && path.back() == '\n') {
    path.pop_back();
  }
  if (outcome._overflow_flag || path.empty() || path.find('\n') != std::string::npos || !is_valid_utf8(path)) {
    KIV_LOG_ERR("Chooser::run(): The chooser's answer is no single line of UTF-8. Ignoring.");
    result._status = Status_CANCELLED;
    return result;
  }
  result._status = Status_CHOSEN;
  result._path = std::move(path);
  return result;
}

} // namespace kiv::zarn::plat
