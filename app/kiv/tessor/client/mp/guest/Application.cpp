#include "kiv/tessor/client/mp/guest/Application.h"

#include "kiv/odbg/Log.h"
#include "kiv/task/Clock.h"
#include "kiv/task/RunLoopGui.h"
#include "kiv/task/RunLoopManager.h"
#include "kiv/tessor/client/mp/ExceptionHandler2.h"
#include "kiv/tessor/client/mp/PortNames.h"
#include "kiv/tessor/shared/LogFile.h"
#include "kiv/tessor/shared/LogPrint.h"
#include "kiv/util/LogMgr.h"

#include <exception>
#include <stdexcept>

namespace kiv::tessor::client::mp {

using kiv::odbg::Debugger;

int Application::main(int /*argc*/, char ** /*argv*/, const AudioEngine::CentralFactory &central_factory) {
  // An allocation failure raises std::bad_alloc, the runtime's default;
  // uncaught, it reaches the crash handler through std::terminate.
  kiv::tessor::shared::open_log_file(LOG_FILE_NAME);
  ExceptionHandler2::create(false, PORT_PREFIX);

  int status = 0;
  kiv::task::RunLoopGui &gui = kiv::task::RunLoopGui::use_instance();
  kiv::task::RunLoopManager::use_instance().push_current(gui);
  try {
    run(central_factory, PORT_PREFIX);
  } catch (const std::exception &e) {
    KIV_LOG(Debugger::Level_ERROR, "Application::main(): Start-up or shutdown failed: %1%", e.what());
    status = 1;
  } catch (...) {
    KIV_LOG(Debugger::Level_ERROR, "Application::main(): Start-up or shutdown failed.");
    status = 1;
  }
  try {
    kiv::task::RunLoopManager::use_instance().pop_current(gui);
    gui.release();
    kiv::task::Clock::use_instance().release();
  } catch (const std::exception &e) {
    KIV_LOG(Debugger::Level_ERROR, "Application::main(): Shutdown failed: %1%", e.what());
    status = 1;
  }
  KIV_LOG(Debugger::Level_INFO, "Application::main(): Exiting with status %1%.", status);
  kiv::util::LogMgr::use_instance().close_file();
  return status;
}

void Application::run(const AudioEngine::CentralFactory &central_factory, const std::string &prefix) {
  kiv::tessor::shared::LogPrint::begin_log();
  // The video thread starts here once the GUI framework has one.
  AudioEngine engine(central_factory, prefix);
  if (const int r = engine.init(); r != 0) {
    KIV_LOG(Debugger::Level_ERROR, "Application::run(): Cannot start the aux port's receiver (%1%).", r);
    throw std::runtime_error("kiv::tessor::client::mp::Application::run(): cannot start");
  }
  // An exception escaping a command is a crash, not a failed shutdown: it
  // goes to the crash handler where it was thrown.
  [&]() noexcept { kiv::task::RunLoopGui::use_instance().run(); }();
  engine.restore();
  // The video thread stops here. The facade goes with its implementation.
  engine.dtor_impl();
}

} // namespace kiv::tessor::client::mp
