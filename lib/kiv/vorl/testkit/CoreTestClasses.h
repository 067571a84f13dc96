#pragma once

// Small classes and a document for the core tests: plain objects without
// typed members, so that references, marks and walks are seen alone.

#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/DocumentBase.h"
#include "kiv/vorl/object/Object.h"

#include <cstdint>
#include <string>

namespace kiv::vorl::core_test {

// One reference, no members.
class Leaf : public Object {
public:
  explicit Leaf(DocumentBase &document) : Object(document) {}
};

// Three single-reference members: 4 references.
class Trio : public Object {
public:
  explicit Trio(DocumentBase &document) : Object(document), _a(document), _b(document), _c(document) {}
  Leaf _a;
  Leaf _b;
  Leaf _c;
};

// Trio and one more member: 5 references.
class TrioPlus : public Trio {
public:
  explicit TrioPlus(DocumentBase &document) : Trio(document), _d(document) {}
  Leaf _d;
};

// A compound member followed by a plain one.
class Holder : public Object {
public:
  explicit Holder(DocumentBase &document) : Object(document), _trio(document), _x(document) {}
  Trio _trio;
  Leaf _x;
};

// The root of the core tests: two compound members.
class CoreRoot : public Object {
public:
  explicit CoreRoot(DocumentBase &document) : Object(document), _p(document), _q(document) {}
  Trio _p;
  Trio _q;
};

// Counts its synchronisation hooks.
class Synced : public Object {
public:
  explicit Synced(DocumentBase &document) : Object(document) {}
  int _pre_cnt = 0;
  int _post_cnt = 0;

protected:
  void do_pre_sync() override { ++_pre_cnt; }
  void do_post_sync() override { ++_post_cnt; }
};

// Never declared: its class id stays 0.
class Undeclared : public Object {
public:
  explicit Undeclared(DocumentBase &document) : Object(document) {}
};

// Declares the basic types and the classes above, once per process.
void declare_core_classes();

// A replica whose post-phase steps the tests drive themselves.
class CoreDoc : public DocumentBase {
public:
  CoreDoc() = default;
  CoreDoc(const std::string &user_name, int thread_id) : DocumentBase(user_name, thread_id) {}

  using DocumentBase::enable_post;
  using DocumentBase::post_reorder_containers;
  using DocumentBase::pre_sync;
  using DocumentBase::set_controller;

  // Releases the root and destroys everything recycled.
  void tear_down();

private:
  std::int64_t do_get_rev_id() const override { return 0; }
};

} // namespace kiv::vorl::core_test
