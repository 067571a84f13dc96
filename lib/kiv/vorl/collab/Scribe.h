#pragma once

#include "kiv/mem/SharedPtr.h"
#include "kiv/vorl/object/DataMaster.h"

#include <cstddef>
#include <list>
#include <map>
#include <string>

namespace kiv::vorl {

class DocumentBase;
class Object;

// The undo and redo history of one document object. Each committed session
// that registered the scribe (TxSessionGuard::prepare_record) becomes a page:
// the session's transaction and the annotations the user interface shows.
// Undo runs a page in reverse, redo forward, against the current replica in
// auto-correct mode, and sends what was really done as a new transaction.
//
// A scribe of a replica whose thread id is not 0 keeps no pages: it hands
// each to the document client (send_history), for the thread-0 replica's
// scribe. Used on the document's thread; no operation throws.
class Scribe {
public:
  using Annotations = std::map<std::string, std::string>;
  using AnnotationsSptr = kiv::mem::SharedPtr<Annotations>;

  // Stacks hold at most this many undo pages; the oldest go first.
  static constexpr std::size_t MAX_UNDO_PAGES = 100;

  struct HistoryPage {
    // False for a page written by a commit: undo runs its bytes in reverse.
    // Inverted each time the page moves between the stacks.
    bool _normal_direction_flag = false;
    DataMaster _tx_data;
    AnnotationsSptr _annotation_sptr;
  };
  using HistoryBook = std::list<HistoryPage>;

  explicit Scribe(Object &owner);
  // Unregisters from the document client.
  virtual ~Scribe();
  Scribe(const Scribe &) = delete;
  Scribe &operator=(const Scribe &) = delete;

  // Annotation of the session being recorded.
  void annotate(const std::string &key, const std::string &value);
  // The session was reverted: its annotations go.
  void revert_history();

  // A committed session's transaction; empty bytes write no page. A new
  // annotation map starts in every case.
  void write_history(const DataMaster &tx_data);
  // A page handed over by a scribe of another replica.
  void write_history(const DataMaster &tx_data, const AnnotationsSptr &annotations);

  // 0, or Err_UNDO_TX_SESSION_COLLISION, Err_UNDO_EMPTY_STACK,
  // Err_UNDO_TX_EMPTY or the execution's code. The page moves to the other
  // stack whenever the stack was not empty, even when nothing was sent.
  // annotations receives the page's annotations only on success.
  int undo_history(AnnotationsSptr &annotations);
  int redo_history(AnnotationsSptr &annotations);

  bool has_undo() const { return !_undo_book.empty(); }
  bool has_redo() const { return !_redo_book.empty(); }
  // The annotations of the page the next undo or redo would take; the
  // argument is left alone when the stack is empty.
  void get_undo_annotation(AnnotationsSptr &annotations) const;
  void get_redo_annotation(AnnotationsSptr &annotations) const;

  bool is_forwarding() const { return _forward_flag; }
  const HistoryBook &use_undo_book() const { return _undo_book; }
  const HistoryBook &use_redo_book() const { return _redo_book; }

private:
  int move_page(HistoryBook &from_book, HistoryBook &to_book, AnnotationsSptr &annotations);
  void check_undo_stack_size();

  Object &_object;
  DocumentBase &_document;
  const bool _forward_flag;
  AnnotationsSptr _cur_annotation_sptr;
  HistoryBook _undo_book;
  HistoryBook _redo_book;
};

} // namespace kiv::vorl
