#pragma once

namespace kiv::sys::win32 {

// Scope in which the calling thread may use the component model. There is no
// such model here: the scope always succeeds and undoes nothing. Create and
// destroy it on the same thread.
class LocalUseCom {
public:
  // co_init_flags and throw_flag have no effect: nothing can fail.
  LocalUseCom(int co_init_flags, bool throw_flag);
  virtual ~LocalUseCom() = default;
  LocalUseCom(const LocalUseCom &) = delete;
  LocalUseCom &operator=(const LocalUseCom &) = delete;

  bool is_successfully_initialised() const { return _success_flag; }

private:
  bool _success_flag = false;
};

} // namespace kiv::sys::win32
