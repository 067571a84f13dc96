#pragma once

namespace sys {

// The plug-in library's module handle, stored once by its entry and used to
// find resources and make windows. On Linux any address inside the library
// (dladdr finds the library from it).
class VarWin32 {
public:
  static void set_hinst(void *hinst);
  static void *get_hinst();
};

} // namespace sys
