// Prints the path of its own program file as the file references see it, so
// that a test can start it from a path of its choosing. Exits 1 without one.

#include "kiv/sys/FileRefFactory.h"

#include <cstdio>
#include <exception>

int main() {
  try {
    const auto ref = kiv::sys::FileRefFactory::get_cur_application();
    if (ref.get() == nullptr) {
      return 1;
    }
    std::fputs(ref->to_utf8_path().c_str(), stdout);
    return 0;
  } catch (const std::exception &) {
    return 1;
  }
}
