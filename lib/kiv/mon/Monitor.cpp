#include "kiv/mon/Monitor.h"

#include "kiv/odbg/Log.h"
#include "kiv/txt/out/PrintTubeEscaper.h"

#include <cstdlib>
#include <cxxabi.h>
#include <time.h>
#include <unistd.h>

namespace kiv::mon {

namespace {

// Bounds a rule whose replacements keep producing its search text.
const int MAX_REPLACE_PER_RULE = 1000;

} // namespace

// The counter counts nanoseconds of the monotonic clock.
int64_t Monitor::_pc_freq = 1000000000;

Monitor::Monitor() { _msg_ring_buffer.resize(NBR_MSG); }

uint32_t Monitor::thread_self() { return static_cast<uint32_t>(::gettid()); }

Monitor::CounterType Monitor::counter() {
  timespec ts = {};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<CounterType>(ts.tv_sec) * 1000000000u + static_cast<CounterType>(ts.tv_nsec);
}

double Monitor::to_time(CounterType val) { return static_cast<double>(val) / static_cast<double>(_pc_freq); }

void Monitor::write(uint32_t thread, CounterType timestamp, const char *pretty_func_0, const char *msg_0) {
  write_common(thread, timestamp, pretty_func_0, msg_0, true);
}

void Monitor::write_na(uint32_t thread, CounterType timestamp, const char *pretty_func_0, const char *msg_0) {
  write_common(thread, timestamp, pretty_func_0, msg_0, false);
}

void Monitor::write_common(uint32_t thread, CounterType timestamp, const char *pretty_func_0, const char *msg_0,
                           bool copy_flag) {
  // A slot still being filled by a writer overtaken by a whole round of
  // claims is passed over; after a round without a free slot the entry is dropped.
  for (uint32_t attempt = 0; attempt < _msg_ring_buffer.size(); ++attempt) {
    Msg *msg_ptr = _msg_ring_buffer.push();
    if (msg_ptr == nullptr) {
      return;
    }
    if (msg_ptr->try_begin_write()) {
      msg_ptr->fill(thread, timestamp, pretty_func_0, msg_0, copy_flag);
      msg_ptr->end_write();
      return;
    }
  }
}

void Monitor::add_rule(const std::string &search, const std::string &replace) { add_rule("", search, replace); }

void Monitor::add_rule(const std::string &condition, const std::string &search, const std::string &replace) {
  _rule_arr.push_back(Rule{condition, search, replace});
}

void Monitor::trace_backtrace() { KIV_LOG(kiv::odbg::Debugger::Level_INFO, "Monitor:backtrace"); }

void Monitor::trace_backtrace(const char * /*txt_0*/, bool /*flag_1*/, bool /*flag_2*/) {}

void Monitor::suspend_threads() {}

void Monitor::resume_threads() {}

void Monitor::trace_dump() {
  KIV_LOG(kiv::odbg::Debugger::Level_INFO, "Monitor:dump");
  load_map_dgbhelp();
  Msg msg;
  for (uint32_t i = 0; i < _msg_ring_buffer.size(); ++i) {
    if (!_msg_ring_buffer[i].read_stable(msg) || msg._pretty_func_0 == nullptr) {
      continue;
    }
    const std::string name = rewrite_name(msg._pretty_func_0);
    KIV_LOG(kiv::odbg::Debugger::Level_INFO, "%1m8rw0X% %2m10p2rv% %3% %4%", msg._thread, to_time(msg._timestamp),
            name.c_str(), msg.use_text());
  }
}

void Monitor::print_dump_xml(kiv::txt::out::PrintTubeEscaper &esc) {
  load_map_dgbhelp();
  esc.cat("  <monitor>\n");
  Msg msg;
  for (uint32_t i = 0; i < _msg_ring_buffer.size(); ++i) {
    if (!_msg_ring_buffer[i].read_stable(msg) || msg._pretty_func_0 == nullptr) {
      continue;
    }
    const std::string name = rewrite_name(msg._pretty_func_0);
    const char *name_0 = name.c_str();
    const char *text_0 = msg.use_text();
    esc.cat("    <item>\n");
    esc.cat("      <mach_port>");
    esc.esc_cat("%1%").arg(msg._thread);
    esc.cat("</mach_port>\n");
    esc.cat("      <timestamp>");
    esc.esc_cat("%1m10p2rv%").arg(to_time(msg._timestamp));
    esc.cat("</timestamp>\n");
    esc.cat("      <function>");
    esc.esc_cat("%1%").arg(name_0);
    esc.cat("</function>\n");
    esc.cat("      <message>");
    esc.esc_cat("%1%").arg(text_0);
    esc.cat("</message>\n");
    esc.cat("    </item>\n");
  }
  esc.cat("  </monitor>\n");
}

std::string Monitor::rewrite_name(const char *pretty_func_0) const {
  std::string name = undecorate(pretty_func_0);
  apply_rules(name);
  return name;
}

void Monitor::load_map_dgbhelp() {
  // There is no debug-help library to load here; names are demangled by the
  // C++ run time instead (undecorate).
}

std::string Monitor::undecorate(const char *name_0) {
  if (name_0 == nullptr) {
    return std::string();
  }
  // Only mangled function names: the demangler would also turn short plain
  // names such as "i" into type names.
  if (name_0[0] != '_' || name_0[1] != 'Z') {
    return name_0;
  }
  int status = -1;
  char *plain_0 = abi::__cxa_demangle(name_0, nullptr, nullptr, &status);
  std::string name = (status == 0 && plain_0 != nullptr) ? plain_0 : name_0;
  std::free(plain_0);
  return name;
}

void Monitor::apply_rules(std::string &name) const {
  for (const Rule &rule : _rule_arr) {
    if (rule._search.empty() || (!rule._condition.empty() && name.find(rule._condition) == std::string::npos)) {
      continue;
    }
    for (int n = 0; n < MAX_REPLACE_PER_RULE; ++n) {
      const size_t pos = name.find(rule._search);
      if (pos == std::string::npos) {
        break;
      }
      name.replace(pos, rule._search.size(), rule._replace);
    }
  }
}

} // namespace kiv::mon
