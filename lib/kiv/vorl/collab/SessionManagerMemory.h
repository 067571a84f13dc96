#pragma once

#include "kiv/vorl/collab/SessionManagerInterface.h"

#include <string>

namespace kiv::vorl {

// The session store of a client that keeps nothing: no revision, no offline
// work, and what it is given to write is dropped.
class SessionManagerMemory : public SessionManagerInterface {
public:
  SessionManagerMemory() = default;
  ~SessionManagerMemory() override = default;

protected:
  bool do_has_revision() const override { return !_revision.empty(); }
  bool do_has_offline_work() const override { return !_head.empty(); }
  std::string do_read_revision() override { return _revision; }
  std::string do_read_head() override { return _head; }
  void do_write_revision(const kiv::mem::SharedPtr<Bytes> &document) override;
  void do_write_head(const kiv::mem::SharedPtr<Bytes> &document_head) override;

private:
  std::string _revision;
  std::string _head;
};

} // namespace kiv::vorl
