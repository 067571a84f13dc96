#pragma once

// Re-resolves any version of a data object T (public interface I) to the
// version asked for, through its handle: a walk that must read one
// consistent state (all published, or all latest) uses it at every level,
// because a parent's accessors give the children's latest versions.

#include "kiv/lurn/ObjectHandle.h"

namespace kiv::lurn {

template <class T, class I = T>
class HandleNav {
public:
  static const T &use_latest(const I &obj) { return dynamic_cast<const T &>(hnd(obj).use_latest()); }
  static T &use_latest(I &obj) { return dynamic_cast<T &>(hnd(obj).use_latest_rw()); }
  static const T &use_safe(const I &obj) { return dynamic_cast<const T &>(hnd(obj).use_safe()); }
  static T &use_safe_rw(I &obj) { return dynamic_cast<T &>(hnd(obj).use_safe_rw()); }
  static const T &use(const I &obj, bool latest_flag) { return latest_flag ? use_latest(obj) : use_safe(obj); }
  static T &use(I &obj, bool latest_flag) { return latest_flag ? use_latest(obj) : use_safe_rw(obj); }

private:
  static ObjectHandle &hnd(const I &obj) { return dynamic_cast<const HandleAttachableInterface &>(obj).get_handle(); }
};

} // namespace kiv::lurn
