// The test build's engine bridge: the recording one, scanning at start-up
// and taking crash and render requests, over the vorl tests' schema.

#include "CentralRecording.h"
#include "TestSchema.h"

#include <chrono>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace kiv::tessor::client::pace {

std::unique_ptr<Central> Central::create(AudioEngine &engine) {
  // Nothing outlives a test: the program ends when the test that started it
  // is gone (the main program's own start kills leftovers by name instead).
  static std::once_flag watch_once;
  std::call_once(watch_once, [] {
    const pid_t parent = getppid();
    std::thread([parent] {
      while (getppid() == parent) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      _exit(3);
    }).detach();
  });
  // The mirror follows the tests' documents.
  kiv::vorl::test::declare_test_schema();
  kiv::tessor::client::test::CentralRecording::Options options;
  options._scan_at_startup_flag = true;
  options._requests_flag = true;
  return std::make_unique<kiv::tessor::client::test::CentralRecording>(engine, options);
}

} // namespace kiv::tessor::client::pace
