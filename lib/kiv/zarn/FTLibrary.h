#pragma once

// One FreeType library per font thread: the user-input (GUI) thread and the
// video thread each register themselves and then reach only their own.

#include "kiv/sys/ThreadMgr.h"
#include "kiv/util/SingletonBase.h"

struct FT_LibraryRec_;

namespace kiv::zarn {

class FTLibrary : public kiv::util::SingletonBase<FTLibrary> {
public:
  using Handle = FT_LibraryRec_ *;

  // Frees nothing: the threads free their libraries when they stop.
  ~FTLibrary() override = default;

  // Called on the thread they name; each creates that thread's library.
  void register_user_input_thread();
  void register_video_thread();
  // Free the library; the thread stays recorded.
  void unregister_user_input_thread();
  void unregister_video_thread();

  // The calling thread's library. Throws std::runtime_error when the caller
  // is neither registered thread or its library is not open.
  Handle &get();

private:
  friend class kiv::util::SingletonBase<FTLibrary>;
  FTLibrary() = default;

  kiv::sys::ThreadMgr::IdType _user_input_thread_id = kiv::sys::ThreadMgr::get_invalid_thread_id();
  kiv::sys::ThreadMgr::IdType _video_thread_id = kiv::sys::ThreadMgr::get_invalid_thread_id();
  Handle _user_input_thread_library = nullptr;
  Handle _video_thread_library = nullptr;
};

} // namespace kiv::zarn
