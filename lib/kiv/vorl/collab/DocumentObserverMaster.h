#pragma once

#include <cstdint>

namespace kiv::vorl {

class DataMaster;
class Object;

// The observer bound to a document client: told once per post phase that the
// document changed (the objects carry the marks of the change), and handed
// the signals addressed to this replica. Called on the replica's thread.
class DocumentObserverMaster {
public:
  DocumentObserverMaster() = default;
  virtual ~DocumentObserverMaster() = default;

  void notify_document_changed(Object &root) { do_notify_document_changed(root); }
  // object is null for a signal addressed to no object.
  void signal(Object *object_ptr, std::uint32_t type, const DataMaster &data) {
    do_signal(object_ptr, type, data);
  }
  // A signal that came from the server rather than from a replica of this
  // user, so that an observer can refuse the types meant for local use.
  void signal_server(Object *object_ptr, std::uint32_t type, const DataMaster &data) {
    do_signal_server(object_ptr, type, data);
  }

protected:
  virtual void do_notify_document_changed(Object &root) = 0;
  virtual void do_signal(Object *object_ptr, std::uint32_t type, const DataMaster &data) = 0;
  // By default the same as any other signal.
  virtual void do_signal_server(Object *object_ptr, std::uint32_t type, const DataMaster &data) {
    do_signal(object_ptr, type, data);
  }
};

} // namespace kiv::vorl
