#pragma once

// A small versioned data object for the tests of handles, child lists and
// write protocols: one value, one child list, and a count of live versions.

#include "kiv/lurn/DocObjectInterface.h"
#include "kiv/lurn/HandleAttachableInterface.h"
#include "kiv/lurn/IdGen.h"
#include "kiv/lurn/ListSubObj.h"
#include "kiv/lurn/ObjectHandle.h"
#include "kiv/mem/SharedPtr.h"

#include <cstdint>

namespace kiv::lurn::test {

class TestData : public virtual HandleAttachableInterface, public virtual DocObjectInterface {
public:
  static inline int _nbr_live = 0;

  explicit TestData(ObjectHandle *hnd_ptr) : _id(IdGen::use_instance().get_id()), _hnd_ptr(hnd_ptr) { ++_nbr_live; }
  TestData(const TestData &other)
      : HandleAttachableInterface(), DocObjectInterface(), _id(other._id), _hnd_ptr(other._hnd_ptr),
        _val(other._val), _children(other._children) {
    ++_nbr_live;
  }
  ~TestData() override { --_nbr_live; }

  // A new child, attached to its own handle and listed.
  static kiv::mem::SharedPtr<ObjectHandle> make() {
    kiv::mem::SharedPtr<ObjectHandle> hnd_sptr(new ObjectHandle);
    hnd_sptr->attach(*new TestData(hnd_sptr.get()));
    return hnd_sptr;
  }

protected:
  HandleAttachableInterface *do_clone() const override { return new TestData(*this); }
  ObjectHandle *do_get_handle() const override { return _hnd_ptr; }
  void do_commit_fast() override { _children.commit_fast(); }
  std::int32_t do_get_id() const override { return _id; }

private:
  const std::int32_t _id;
  ObjectHandle *_hnd_ptr;

public:
  int _val = 0;
  ListSubObj<TestData> _children;
};

inline TestData &as_data(HandleAttachableInterface &obj) { return dynamic_cast<TestData &>(obj); }
inline const TestData &as_data(const HandleAttachableInterface &obj) { return dynamic_cast<const TestData &>(obj); }

} // namespace kiv::lurn::test
