#pragma once

namespace kiv::sys::win32 {

// Scope in which the calling thread may use the OLE layer (drag and drop,
// clipboard objects). There is no such layer here: the scope always succeeds
// and undoes nothing. Create and destroy it on the same thread.
class LocalUseOle {
public:
  // throw_flag has no effect: nothing can fail.
  explicit LocalUseOle(bool throw_flag);
  virtual ~LocalUseOle() = default;
  LocalUseOle(const LocalUseOle &) = delete;
  LocalUseOle &operator=(const LocalUseOle &) = delete;

  bool is_successfully_initialised() const { return _success_flag; }

private:
  bool _success_flag = false;
};

} // namespace kiv::sys::win32
