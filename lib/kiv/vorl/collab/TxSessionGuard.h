#pragma once

namespace kiv::vorl {

class DocumentBase;
class DocumentClient;
class Scribe;

// Opens, commits and reverts the transaction session of a document client
// for one editing object. All guards of a document share the client's one
// open session; a guard commits or reverts only the session it opened.
// On a document that is no client every operation does nothing (start,
// can_start and can_join say false). Used on the document's thread.
class TxSessionGuard {
public:
  // Marks the guard as in use for one step of a session.
  class AutoWield {
  public:
    explicit AutoWield(TxSessionGuard &guard);
    virtual ~AutoWield();
    AutoWield(const AutoWield &) = delete;
    AutoWield &operator=(const AutoWield &) = delete;

  private:
    TxSessionGuard &_guard;
  };

  explicit TxSessionGuard(DocumentBase &document);
  // Leaves any open session as it is.
  virtual ~TxSessionGuard() = default;
  TxSessionGuard(const TxSessionGuard &) = delete;
  TxSessionGuard &operator=(const TxSessionGuard &) = delete;

  // Outside a session: the scribe gets a page at the next commit. Inside
  // one, the scribes of the session's owner get the whole session.
  void prepare_record(Scribe &scribe);

  bool can_start() const;
  // False, changing nothing, when a session is open.
  bool start();
  bool is_started() const { return _started_flag; }
  // Only the session this guard started.
  void commit();
  void revert();
  bool can_join() const;

  bool is_wielded() const { return _wielded_flag; }

private:
  void wield() { _wielded_flag = true; }
  void unwield() { _wielded_flag = false; }

  DocumentClient *const _client_ptr;
  bool _started_flag = false;
  bool _wielded_flag = false;
};

} // namespace kiv::vorl
