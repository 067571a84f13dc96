#include "kiv/txt/out/PrintInterface.h"

#include "kiv/txt/out/ArgFloat.h"
#include "kiv/txt/out/ArgInt.h"
#include "kiv/txt/out/ArgString.h"
#include "kiv/txt/out/FmtInfo.h"

#include <cstdlib>
#include <cstring>
#include <cxxabi.h>

namespace kiv::txt::out {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

template <class T>
T read_value(const PrintInterface::ArgInfo &info) {
  T val;
  std::memcpy(&val, info.value, sizeof(val));
  return val;
}

// Placeholder numbers stop growing past this, so long digit runs cannot overflow.
constexpr int NUMBER_SATURATION = PrintInterface::MAX_NBR_ARGS + 1;

} // namespace

PrintInterface &PrintInterface::print(const char *fmt) {
  reset();
  _append = false;
  print_common(fmt);
  return *this;
}

PrintInterface &PrintInterface::cat(const char *fmt) {
  _append = true;
  print_common(fmt);
  return *this;
}

PrintInterface &PrintInterface::arg(const int &val, long o1, long o2, long o3, long o4) {
  const auto v = static_cast<std::int64_t>(val);
  return arg_generic(&v, sizeof(v), ArgInfo::Type_INT, o1, o2, o3, o4);
}

PrintInterface &PrintInterface::arg(const long &val, long o1, long o2, long o3, long o4) {
  const auto v = static_cast<std::int64_t>(val);
  return arg_generic(&v, sizeof(v), ArgInfo::Type_INT, o1, o2, o3, o4);
}

PrintInterface &PrintInterface::arg(const long long &val, long o1, long o2, long o3, long o4) {
  const auto v = static_cast<std::int64_t>(val);
  return arg_generic(&v, sizeof(v), ArgInfo::Type_INT, o1, o2, o3, o4);
}

PrintInterface &PrintInterface::arg(const unsigned int &val, long o1, long o2, long o3, long o4) {
  const auto v = static_cast<std::int64_t>(val);
  return arg_generic(&v, sizeof(v), ArgInfo::Type_INT, o1, o2, o3, o4);
}

PrintInterface &PrintInterface::arg(const unsigned long &val, long o1, long o2, long o3, long o4) {
  const auto v = static_cast<std::int64_t>(val);
  return arg_generic(&v, sizeof(v), ArgInfo::Type_INT, o1, o2, o3, o4);
}

PrintInterface &PrintInterface::arg(const unsigned long long &val, long o1, long o2, long o3, long o4) {
  const auto v = static_cast<std::int64_t>(val);
  return arg_generic(&v, sizeof(v), ArgInfo::Type_INT, o1, o2, o3, o4);
}

PrintInterface &PrintInterface::arg(const void *val, long o1, long o2, long o3, long o4) {
  const auto v = static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(val));
  return arg_generic(&v, sizeof(v), ArgInfo::Type_INT, o1, o2, o3, o4);
}

PrintInterface &PrintInterface::arg(const double &val, long o1, long o2, long o3, long o4) {
  return arg_generic(&val, sizeof(val), ArgInfo::Type_FLOAT, o1, o2, o3, o4);
}

PrintInterface &PrintInterface::arg(const long double &val, long o1, long o2, long o3, long o4) {
  const auto v = static_cast<double>(val);
  return arg_generic(&v, sizeof(v), ArgInfo::Type_FLOAT, o1, o2, o3, o4);
}

PrintInterface &PrintInterface::arg(const char *const &val, long o1, long o2, long o3, long o4) {
  const char *v = (val != nullptr) ? val : "";
  return arg_generic(&v, sizeof(v), ArgInfo::Type_STRING, o1, o2, o3, o4);
}

PrintInterface &PrintInterface::arg(const std::type_info &val, long o1, long o2, long o3, long o4) {
  const std::type_info *v = &val;
  return arg_generic(&v, sizeof(v), ArgInfo::Type_TYPE_NAME, o1, o2, o3, o4);
}

void PrintInterface::reset() {
  _fmt = nullptr;
  _needed = 0;
  _given = 0;
  _append = false;
  _begun = false;
  do_reset();
}

void PrintInterface::print_common(const char *fmt) {
  _fmt = (fmt != nullptr) ? fmt : "";
  _given = 0;
  const int highest = find_higher_arg_in_format_string();
  if (highest < 0 || highest > MAX_NBR_ARGS) {
    reset();
    return;
  }
  _needed = highest;
  write_if_complete();
}

int PrintInterface::find_higher_arg_in_format_string() { return scan_format_string(false); }

int PrintInterface::scan_format_string(bool write_flag) {
  int state = 0;
  int number = 0;
  int highest = 0;
  const char *opt = nullptr;
  for (const char *pos = _fmt; *pos != '\0'; ++pos) {
    const char c = *pos;
    switch (state) {
    case 0: // text
      if (c == '%') {
        state = 1;
      } else if (write_flag) {
        print_char(c);
      }
      break;
    case 1: // after "%"
      if (is_digit(c)) {
        number = c - '0';
        state = 2;
      } else {
        if (write_flag) {
          print_char('%');
          if (c != '%') {
            print_char(c);
          }
        }
        state = 0;
      }
      break;
    case 2: // placeholder number
      if (is_digit(c)) {
        if (number < NUMBER_SATURATION) {
          number = number * 10 + (c - '0');
        }
      } else if (c == '%') {
        highest = (number > highest) ? number : highest;
        if (write_flag) {
          write_arg(number - 1, nullptr, 0);
        }
        state = 0;
      } else {
        opt = pos;
        state = 3;
      }
      break;
    default: // options
      if (c == '%') {
        highest = (number > highest) ? number : highest;
        if (write_flag) {
          write_arg(number - 1, opt, static_cast<int>(pos - opt));
        }
        state = 0;
      }
      break;
    }
  }
  return (state == 0) ? highest : -1;
}

void PrintInterface::write_if_complete() {
  if (_fmt == nullptr || _given != _needed) {
    return;
  }
  if (!_append || !_begun) {
    print_begin();
    _begun = true;
  }
  try {
    scan_format_string(true);
  } catch (...) {
    // Close the write so that a fixed buffer is still terminated.
    print_end();
    throw;
  }
  print_end();
}

void PrintInterface::write_arg(int arg_idx, const char *opt, int opt_len) {
  // Placeholder 0 refers to no argument.
  if (arg_idx < 0 || arg_idx >= _given) {
    return;
  }
  const ArgInfo &info = _arg_arr[arg_idx];
  FmtInfo fmt;
  if (opt_len > 0 && fmt.parse_options(opt, opt_len, info.opt_vals, ArgInfo::NBR_OPT_VALS) != 0) {
    return;
  }
  switch (info.type) {
  case ArgInfo::Type_INT: {
    ArgInt renderer(*this, fmt);
    renderer.print(read_value<std::int64_t>(info));
    break;
  }
  case ArgInfo::Type_FLOAT: {
    ArgFloat renderer(*this, fmt);
    renderer.print(read_value<double>(info));
    break;
  }
  case ArgInfo::Type_STRING: {
    ArgString renderer(*this, fmt);
    renderer.print(read_value<const char *>(info));
    break;
  }
  case ArgInfo::Type_TYPE_NAME: {
    const std::type_info *type = read_value<const std::type_info *>(info);
    // The demangler may only be handed a heap buffer (it frees or grows it),
    // so it allocates its result here; type names are off the hot path.
    int status = 0;
    char *readable = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    ArgString renderer(*this, fmt);
    renderer.print((status == 0 && readable != nullptr) ? readable : type->name());
    std::free(readable);
    break;
  }
  }
}

PrintInterface &PrintInterface::arg_generic(const void *val, int size, ArgInfo::Type type, long o1, long o2, long o3,
                                            long o4) {
  if (_given >= MAX_NBR_ARGS) {
    return *this;
  }
  ArgInfo &info = _arg_arr[_given];
  info.type = type;
  std::memset(info.value, 0, sizeof(info.value));
  const auto nbr_bytes = (size < ArgInfo::VALUE_SIZE) ? static_cast<std::size_t>(size) : sizeof(info.value);
  std::memcpy(info.value, val, nbr_bytes);
  info.opt_vals[0] = static_cast<std::int32_t>(o1);
  info.opt_vals[1] = static_cast<std::int32_t>(o2);
  info.opt_vals[2] = static_cast<std::int32_t>(o3);
  info.opt_vals[3] = static_cast<std::int32_t>(o4);
  ++_given;
  write_if_complete();
  return *this;
}

} // namespace kiv::txt::out
