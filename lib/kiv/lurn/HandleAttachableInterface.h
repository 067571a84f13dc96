#pragma once

namespace kiv::lurn {

class ObjectHandle;

// One version of a versioned engine object. A handle owns its versions and
// asks them to clone themselves and to pass a commit on to their children.
class HandleAttachableInterface {
public:
  virtual ~HandleAttachableInterface() = default;

  // The caller owns the copy.
  HandleAttachableInterface *clone() const { return do_clone(); }
  // Throws when the object is attached to no handle.
  ObjectHandle &get_handle() const;
  // Called on a version right after it became the published one.
  void commit_fast() { do_commit_fast(); }

protected:
  virtual HandleAttachableInterface *do_clone() const = 0;
  // Null when the object has no handle.
  virtual ObjectHandle *do_get_handle() const = 0;
  virtual void do_commit_fast() = 0;
};

} // namespace kiv::lurn
