#pragma once

// Process-wide flight recorder: any thread writes short entries (thread,
// time stamp, function, message) into a ring of the last 500; fatal paths
// dump them to the log or, from the crash handler, as XML.

#include "kiv/mon/Msg.h"
#include "kiv/mon/MsgRingBuffer.h"
#include "kiv/util/SingletonBase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::txt::out {
class PrintTubeEscaper;
}

namespace kiv::mon {

class Monitor : public kiv::util::SingletonBase<Monitor> {
public:
  using CounterType = Msg::CounterType;

  static const uint32_t NBR_MSG = 500;

  // Rewrites function names when dumping: where _condition occurs in the name
  // (or is empty), every _search becomes _replace.
  class Rule {
  public:
    std::string _condition;
    std::string _search;
    std::string _replace;
  };

  Monitor();
  Monitor(const Monitor &) = delete;
  Monitor &operator=(const Monitor &) = delete;
  ~Monitor() override = default;

  // use_instance() gives the process's recorder, made on first use and
  // deleted at exit; a Monitor made directly is a separate recorder.

  static uint32_t thread_self();
  static CounterType counter();
  // Counter value in seconds.
  static double to_time(CounterType val);

  // Lock-free and allocation-free; the message is copied (cut at 255
  // characters). pretty_func_0 must outlive the recorder (a literal).
  void write(uint32_t thread, CounterType timestamp, const char *pretty_func_0, const char *msg_0);
  // As write, but only the message pointer is kept: both texts must outlive
  // the recorder (literals).
  void write_na(uint32_t thread, CounterType timestamp, const char *pretty_func_0, const char *msg_0);

  // Add rules before any dump; dumps read them without a lock.
  void add_rule(const std::string &search, const std::string &replace);
  void add_rule(const std::string &condition, const std::string &search, const std::string &replace);

  void trace_backtrace();
  void trace_backtrace(const char *txt_0, bool flag_1, bool flag_2);
  void suspend_threads();
  void resume_threads();
  // Logs the entries at level 4, oldest first.
  void trace_dump();
  // Writes the entries as XML; values go through the escaper's escaped output.
  void print_dump_xml(kiv::txt::out::PrintTubeEscaper &esc);

private:
  // Name with the undecoration and the rules applied, as the dumps show it.
  std::string rewrite_name(const char *pretty_func_0) const;
  void write_common(uint32_t thread, CounterType timestamp, const char *pretty_func_0, const char *msg_0,
                    bool copy_flag);
  static void load_map_dgbhelp();
  static std::string undecorate(const char *name_0);
  void apply_rules(std::string &name) const;

  static int64_t _pc_freq;

  std::vector<Rule> _rule_arr;
  MsgRingBuffer _msg_ring_buffer;
  [[maybe_unused]] void *_dbghelp_hnd = nullptr; // no debug-help library on this platform
};

} // namespace kiv::mon
