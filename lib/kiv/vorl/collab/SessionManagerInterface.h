#pragma once

#include "kiv/mem/SharedPtr.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::vorl {

// Where a client master keeps a session's document between sessions.
class SessionManagerInterface {
public:
  using Bytes = std::vector<std::uint8_t>;

  SessionManagerInterface() = default;
  virtual ~SessionManagerInterface() = default;
  SessionManagerInterface(const SessionManagerInterface &) = delete;
  SessionManagerInterface &operator=(const SessionManagerInterface &) = delete;

  bool has_revision() const { return do_has_revision(); }
  bool has_offline_work() const { return do_has_offline_work(); }
  std::string read_revision() { return do_read_revision(); }
  std::string read_head() { return do_read_head(); }
  void write_revision(const kiv::mem::SharedPtr<Bytes> &document) { do_write_revision(document); }
  void write_head(const kiv::mem::SharedPtr<Bytes> &document_head) { do_write_head(document_head); }

protected:
  virtual bool do_has_revision() const = 0;
  virtual bool do_has_offline_work() const = 0;
  virtual std::string do_read_revision() = 0;
  virtual std::string do_read_head() = 0;
  virtual void do_write_revision(const kiv::mem::SharedPtr<Bytes> &document) = 0;
  virtual void do_write_head(const kiv::mem::SharedPtr<Bytes> &document_head) = 0;
};

} // namespace kiv::vorl
