// The virtual machine on the small replica: a mode byte, then a transaction,
// compiled and executed. A failure leaves the replica exactly as it was; a
// success runs backwards (its corrected form in auto-correct mode) to exactly
// where it started; conflict marking changes no value.

#include "FuzzKit.h"

#include "VmModes.h"
#include "kiv/vorl/tx/MachineCode.h"
#include "kiv/vorl/tx/ValidationReportWriter.h"
#include "kiv/vorl/tx/VirtualMachine.h"

using namespace kiv::vorl;
using namespace kiv::vorl::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  init();
  if (size < 1) {
    return 0;
  }
  const std::string &before = small_text();
  const VirtualMachine::Mode mode = test::all_modes[data[0] % std::size(test::all_modes)];
  test::TestDocument doc;
  if (read_into(doc, reinterpret_cast<const std::uint8_t *>(small_text().data()), small_text().size()) != 0) {
    fail("the small replica's text does not read");
  }
  doc.post();
  VirtualMachine vm(doc, doc.use_object_manager(), VirtualMachine::Master::no);
  test::set_mode(vm, mode);
  vm.set_mode_direction(1);
  Bytes report_bytes;
  ValidationReportWriter report(report_bytes);
  MachineCode code(data + 1, static_cast<std::uint32_t>(size - 1));
  code.bind(&report);
  if (vm.compile(code) != 0) {
    return 0;
  }
  const int rc = vm.execute(code);
  doc.post();
  const std::string after = write_text(doc);
  if (rc != 0 || mode == VirtualMachine::Mode_CONFLICT_MARKING) {
    if (after != before) {
      fail(rc != 0 ? "a failed execution changed the replica" : "conflict marking changed the replica", before,
           after);
    }
    return 0;
  }
  Bytes done(data + 1, data + size);
  if (code.has_corrected_tx()) {
    const auto &corrected = code.get_corrected_tx_data();
    done = corrected.get() != nullptr ? Bytes(corrected->begin(), corrected->end()) : Bytes();
  }
  if (done.empty()) {
    if (after != before) {
      fail("an execution that kept nothing changed the replica");
    }
    return 0;
  }
  MachineCode back(done.data(), static_cast<std::uint32_t>(done.size()));
  vm.set_mode_safe();
  vm.set_mode_direction(-1);
  if (vm.compile(back) != 0 || vm.execute(back) != 0) {
    fail("a transaction that ran does not run backwards");
  }
  doc.post();
  if (write_text(doc) != before) {
    fail("a transaction run backwards does not give the replica back", before, write_text(doc));
  }
  return 0;
}
