#pragma once

#include "kiv/mem/SharedPtr.h"
#include "kiv/vorl/object/UserManager.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kiv::vorl {

class ArrayMaster;
class CollectionMaster;
class Object;
class ObjectManager;
class VirtualMachine;

// The common core of a document replica (the client's and the server's):
// the user table, the object manager, the transaction being recorded, the
// controller of the running change and the container-reordering and
// pre-synchronisation steps of the post phase. Used from one thread.
//
// A derived document runs the post phase after a change in this order:
// enable_post(true), post_reorder_containers(), pre_sync(), tell the
// observers with the root, use_object_manager().empty_recycle_bin(), the
// root's synchronize() (not under Controller_DOC_RELEASE), enable_post(false).
class DocumentBase {
public:
  // Which path is changing the document.
  enum Controller : int {
    Controller_NONE = 0,
    Controller_SERVER = 1,       // the server builds its initial document
    Controller_SELF = 2,         // the local user's edits (also set by use_transaction)
    Controller_NETWORK_EXT = 3,  // another user's transaction
    Controller_NETWORK_ACK = 4,  // the server acknowledges a local transaction
    Controller_NETWORK_DENY = 5, // the server refuses a local transaction
    Controller_LOCAL = 6,        // a transaction from another replica of the same user
    Controller_UNDO_REDO = 7,
    Controller_DOC_READ = 8,
    Controller_DOC_WRITE = 9,
    Controller_DOC_DIF = 10,
    Controller_TRASH = 11,       // unacknowledged local transactions thrown away
    Controller_DOC_RELEASE = 12, // the document is torn down
  };

  using Bytes = std::vector<std::uint8_t>;
  using SignalBytesSptr = kiv::mem::SharedPtr<Bytes>;

  // The server's document: thread 0, object manager made at once.
  DocumentBase();
  // A client's replica: the object manager comes with the local user's id
  // (set_user_id).
  DocumentBase(const std::string &user_name, int thread_id);
  virtual ~DocumentBase();
  DocumentBase(const DocumentBase &) = delete;
  DocumentBase &operator=(const DocumentBase &) = delete;

  // Nothing for a known name; for the local user's name, a new object manager.
  void set_user_id(const std::string &user_name, int user_id);
  int get_user_id() const { return _user_manager.get_self_user_id(); }
  int get_thread_id() const { return _thread_id; }
  bool is_server() const { return _server_flag; }
  UserManager &use_user_manager() { return _user_manager; }
  const UserManager &use_user_manager() const { return _user_manager; }

  // Without one: logged at level 1 with a monitor dump, then std::bad_cast.
  ObjectManager &use_object_manager() const;
  bool has_object_manager() const { return _object_manager_aptr != nullptr; }
  // Made and replaced together with the object manager; the same failure
  // without one.
  VirtualMachine &use_virtual_machine() const;
  // Null without an object manager.
  Object *get_root() const;
  // Null for 0 and unknown references (and without an object manager).
  Object *get_object(std::int64_t ref) const;
  template <class T>
  T *get_object(std::int64_t ref) const {
    return dynamic_cast<T *>(get_object(ref));
  }

  const std::string &get_format_version() const;
  std::int64_t get_rev_id() const { return do_get_rev_id(); }

  Controller get_controller() const { return _controller; }
  bool is_in_post() const { return _in_post_task_flag; }

  // The transaction being recorded; under Controller_NONE a fresh empty one,
  // and the controller becomes Controller_SELF.
  Bytes &use_transaction();

  void require_sync_operations(const Object &object);
  void notify_order_changed(const ArrayMaster &array);
  void notify_order_changed(const CollectionMaster &collection);
  // The collection's order depends on the object (re-sorted when it changes).
  void add_dependency(const CollectionMaster &collection, const Object &object);
  void remove_dependencies(const CollectionMaster &collection);
  // The object under ref is gone for good: nothing depends on it any more
  // (called by the object manager as each object is destroyed).
  void forget_dependencies(std::int64_t ref) { _dependencies_set.erase(ref); }
  // The objects some collection's order depends on.
  std::size_t get_dependency_cnt() const { return _dependencies_set.size(); }

  // The object manager's trace.
  void trace() const { do_trace(); }

  // Object signals (Object::send_signal and its twins). A client sends to
  // the replicas (server_flag false) or to the server; a server sends to
  // one client. A document that carries no such signal logs and says false.
  bool send_object_signal(std::int64_t ref, std::uint32_t type, const SignalBytesSptr &data_sptr, bool server_flag) {
    return do_send_object_signal(ref, type, data_sptr, server_flag);
  }
  bool send_object_signal_client(const std::string &client, std::int64_t ref, std::uint32_t type,
                                 const std::uint8_t *data_ptr, std::uint32_t size) {
    return do_send_object_signal_client(client, ref, type, data_ptr, size);
  }

protected:
  void set_controller(Controller controller) { _controller = controller; }
  void enable_post(bool flag) { _in_post_task_flag = flag; }
  // Hands the transaction over, leaving the document without one.
  std::unique_ptr<Bytes> get_tx_data_aptr() { return std::move(_data_aptr); }

  // Post-phase steps (see the class comment).
  void pre_sync();
  void post_reorder_containers();

  void check_caller_thread() const {}
  std::uint32_t get_sys_thread_id() const { return _sys_thread_id; }

  // Defaults for a document that carries no object signal: logged, false.
  virtual bool do_send_object_signal(std::int64_t ref, std::uint32_t type, const SignalBytesSptr &data_sptr,
                                     bool server_flag);
  virtual bool do_send_object_signal_client(const std::string &client, std::int64_t ref, std::uint32_t type,
                                            const std::uint8_t *data_ptr, std::uint32_t size);
  virtual std::int64_t do_get_rev_id() const = 0;
  virtual void do_trace() const;
  virtual void do_check_user_inputs() {}

private:
  const int _thread_id;
  const bool _server_flag;
  UserManager _user_manager;
  std::unique_ptr<ObjectManager> _object_manager_aptr;
  std::unique_ptr<VirtualMachine> _virtual_machine_aptr;
  std::unique_ptr<Bytes> _data_aptr;
  Controller _controller = Controller_NONE;
  bool _in_post_task_flag = false;
  std::uint32_t _sys_thread_id = 0;
  std::set<std::int64_t> _cache_ref_set;
  std::map<std::int64_t, std::set<std::int64_t>> _dependencies_set;
  std::set<std::int64_t> _array_ref_set;
  std::set<std::int64_t> _collection_ref_set;
};

} // namespace kiv::vorl
