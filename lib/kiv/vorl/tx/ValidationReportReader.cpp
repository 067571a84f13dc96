#include "kiv/vorl/tx/ValidationReportReader.h"

#include "kiv/odbg/Log.h"

#include <string>

namespace kiv::vorl {

namespace {

// The report as one line of printable text: line feeds and tabs as "\n" and
// "\t", other control bytes as "\xHH"; cut after MAX_TRACE_LEN characters
// with a note of the full size.
std::string to_log_text(const std::uint8_t *data_ptr, std::uint32_t size, std::uint32_t max_len) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string txt;
  std::uint32_t pos = 0;
  for (; pos < size && txt.size() < max_len; ++pos) {
    const std::uint8_t c = data_ptr[pos];
    if (c == '\n') {
      txt += "\\n";
    } else if (c == '\t') {
      txt += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      txt += "\\x";
      txt.push_back(HEX[c >> 4]);
      txt.push_back(HEX[c & 0xF]);
    } else {
      txt.push_back(static_cast<char>(c));
    }
  }
  if (pos < size) {
    txt += " [... ";
    txt += std::to_string(size);
    txt += " bytes in all]";
  }
  return txt;
}

} // namespace

ValidationReportReader::ValidationReportReader(const DataMaster &report) : _report(report) {}

void ValidationReportReader::trace() const {
  const std::string txt = to_log_text(_report.data(), _report.size(), MAX_TRACE_LEN);
  KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "%1%", txt.c_str());
}

} // namespace kiv::vorl
