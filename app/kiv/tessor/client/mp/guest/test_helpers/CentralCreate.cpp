// The test build's engine bridge: the recording one, scanning at start-up
// and taking crash and render requests, over the vorl tests' schema.

#include "CentralRecording.h"
#include "TestSchema.h"

namespace kiv::tessor::client::pace {

std::unique_ptr<Central> Central::create(AudioEngine &engine) {
  // The mirror follows the tests' documents.
  kiv::vorl::test::declare_test_schema();
  kiv::tessor::client::test::CentralRecording::Options options;
  options._scan_at_startup_flag = true;
  options._requests_flag = true;
  return std::make_unique<kiv::tessor::client::test::CentralRecording>(engine, options);
}

} // namespace kiv::tessor::client::pace
