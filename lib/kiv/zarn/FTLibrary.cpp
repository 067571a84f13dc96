#include "kiv/zarn/FTLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdexcept>

namespace kiv::zarn {

using kiv::sys::ThreadMgr;

namespace {

// An open library stays: the faces of its fonts live in it.
void open_library(FTLibrary::Handle &library) {
  if (library != nullptr) {
    return;
  }
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) == 0) {
    library = lib;
  }
}

void close_library(FTLibrary::Handle &library) {
  if (library != nullptr) {
    FT_Done_FreeType(library);
    library = nullptr;
  }
}

} // namespace

void FTLibrary::register_user_input_thread() {
  _user_input_thread_id = ThreadMgr::get_current_thread_id();
  open_library(_user_input_thread_library);
}

void FTLibrary::register_video_thread() {
  _video_thread_id = ThreadMgr::get_current_thread_id();
  open_library(_video_thread_library);
}

void FTLibrary::unregister_user_input_thread() { close_library(_user_input_thread_library); }

void FTLibrary::unregister_video_thread() { close_library(_video_thread_library); }

FTLibrary::Handle &FTLibrary::get() {
  const ThreadMgr::IdType id = ThreadMgr::get_current_thread_id();
  Handle *library_ptr = nullptr;
  if (id == _user_input_thread_id) {
    library_ptr = &_user_input_thread_library;
  } else if (id == _video_thread_id) {
    library_ptr = &_video_thread_library;
  } else {
    throw std::runtime_error("FTLibrary::get(): Called from a thread that is not a font thread.");
  }
  if (*library_ptr == nullptr) {
    throw std::runtime_error("FTLibrary::get(): The thread's library is not open.");
  }
  return *library_ptr;
}

} // namespace kiv::zarn
