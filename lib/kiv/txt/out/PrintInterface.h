#pragma once

#include "kiv/txt/out/DevInterface.h"

#include <cstdint>
#include <typeinfo>

namespace kiv::txt::out {

// The "%1%" formatting engine. Usage: print(format), then one arg() per
// placeholder number; the text reaches the device when the last needed
// argument arrives. The format text and string arguments are referenced, not
// copied: they must outlive the chain of calls. Allocates nothing.
// One thread at a time per object.
class PrintInterface : public DevInterface {
public:
  static constexpr int MAX_NBR_ARGS = 64;

  struct ArgInfo {
    enum Type : int {
      Type_INT = 0,
      Type_FLOAT = 1,
      Type_STRING = 2,
      Type_TYPE_NAME = 3,
    };
    static constexpr int NBR_OPT_VALS = 4;
    static constexpr int VALUE_SIZE = 16;

    // Left uninitialised: a record is filled before it is read, and a
    // formatter is built for every log line.
    Type type;
    // An integer as std::int64_t, a floating-point value as double, a text as
    // const char *, a type name as const std::type_info *.
    alignas(8) unsigned char value[VALUE_SIZE];
    // Values that "!" and "$n" in the placeholder's options refer to.
    std::int32_t opt_vals[NBR_OPT_VALS];
  };

  ~PrintInterface() override = default;
  PrintInterface(const PrintInterface &) = delete;
  PrintInterface &operator=(const PrintInterface &) = delete;

  // Starts a new output with this format.
  PrintInterface &print(const char *fmt);
  // Appends the output of a further format to the current output.
  PrintInterface &cat(const char *fmt);

  // The next argument, with four option values for the placeholder options.
  // A 65th and later argument is ignored. A floating-point value that is not
  // finite raises std::runtime_error.
  PrintInterface &arg(const int &val, long o1 = 0, long o2 = 0, long o3 = 0, long o4 = 0);
  PrintInterface &arg(const long &val, long o1 = 0, long o2 = 0, long o3 = 0, long o4 = 0);
  PrintInterface &arg(const long long &val, long o1 = 0, long o2 = 0, long o3 = 0, long o4 = 0);
  PrintInterface &arg(const unsigned int &val, long o1 = 0, long o2 = 0, long o3 = 0, long o4 = 0);
  PrintInterface &arg(const unsigned long &val, long o1 = 0, long o2 = 0, long o3 = 0, long o4 = 0);
  // Values of 2^63 and more render as negative numbers.
  PrintInterface &arg(const unsigned long long &val, long o1 = 0, long o2 = 0, long o3 = 0, long o4 = 0);
  // The address, in the placeholder's base.
  PrintInterface &arg(const void *val, long o1 = 0, long o2 = 0, long o3 = 0, long o4 = 0);
  PrintInterface &arg(const double &val, long o1 = 0, long o2 = 0, long o3 = 0, long o4 = 0);
  // Held as a double.
  PrintInterface &arg(const long double &val, long o1 = 0, long o2 = 0, long o3 = 0, long o4 = 0);
  // A null text renders as the empty text.
  PrintInterface &arg(const char *const &val, long o1 = 0, long o2 = 0, long o3 = 0, long o4 = 0);
  // Renders the readable type name.
  PrintInterface &arg(const std::type_info &val, long o1 = 0, long o2 = 0, long o3 = 0, long o4 = 0);

  // Forgets the format, the arguments and the output.
  void reset();
  bool is_truncated() const { return do_is_truncated(); }
  // Length of the whole output, also when a fixed buffer cut it.
  std::int32_t get_string_len() const { return do_get_string_len(); }

protected:
  PrintInterface() = default;

  virtual void do_reset() = 0;
  virtual bool do_is_truncated() const = 0;
  virtual std::int32_t do_get_string_len() const = 0;

private:
  void print_common(const char *fmt);
  int scan_format_string(bool write_flag);
  void write_if_complete();
  void write_arg(int arg_idx, const char *opt, int opt_len);
  int find_higher_arg_in_format_string();
  PrintInterface &arg_generic(const void *val, int size, ArgInfo::Type type, long o1, long o2, long o3, long o4);

  const char *_fmt = nullptr;
  std::int32_t _needed = 0;
  std::int32_t _given = 0;
  ArgInfo _arg_arr[MAX_NBR_ARGS];
  bool _append = false;
  bool _begun = false;
};

} // namespace kiv::txt::out
