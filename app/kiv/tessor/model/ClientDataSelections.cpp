// The local user's sequencer and plug-in rack selections saved with each
// undo step as text, and given back by undo and redo.

#include "kiv/tessor/model/ClientData.h"

#include "kiv/odbg/Log.h"
#include "kiv/tessor/model/Root.h"
#include "kiv/tessor/model/Trace.h"
#include "kiv/util/Base64.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/object/DocumentBase.h"

#include <exception>

namespace kiv::tessor::model {

namespace {

constexpr int NBR_SAVED = 2;

} // namespace

void ClientData::save_selections(SelectionStorage &storage) const {
  storage.assign(NBR_SAVED, {});
  for (int i = 0; i < NBR_SAVED; ++i) {
    storage[static_cast<std::size_t>(i)] = use_selection(static_cast<SelectionType>(i)).get_object_ref_set();
  }
}

void ClientData::save_selections(std::string &text) const {
  SelectionStorage storage;
  save_selections(storage);
  std::vector<std::uint8_t> bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  for (const std::set<std::int64_t> &refs : storage) {
    out.write(static_cast<std::uint32_t>(refs.size()));
    for (const std::int64_t ref : refs) {
      out.write(ref);
    }
  }
  text.clear();
  kiv::util::Base64::encode(text, bytes, 0, "");
}

void ClientData::restore_selections(const SelectionStorage &storage) {
  const kiv::vorl::DocumentBase &document = use_document();
  for (int i = 0; i < NBR_SAVED && static_cast<std::size_t>(i) < storage.size(); ++i) {
    std::vector<const kiv::vorl::Object *> objects;
    for (const std::int64_t ref : storage[static_cast<std::size_t>(i)]) {
      if (const kiv::vorl::Object *object = document.get_object(ref)) {
        objects.push_back(object);
      }
    }
    trace_op("kiv::tessor::model::Selection::tx_replace");
    if (!_tx_session_guard.start()) {
      continue;
    }
    use_selection(static_cast<SelectionType>(i)).ext_replace(objects);
    _tx_session_guard.commit();
  }
}

void ClientData::restore_selections(const std::string &text) {
  std::vector<std::uint8_t> bytes;
  try {
    kiv::util::Base64::decode(bytes, text);
  } catch (const std::exception &) {
    KIV_LOG(kiv::odbg::Debugger::Level_WARNING, "ClientData::restore_selections(): Selection text is not Base64.");
    return;
  }
  SelectionStorage storage(NBR_SAVED);
  kiv::util::BinaryStreamInput in(bytes);
  // A short text gives what it holds.
  for (std::set<std::int64_t> &refs : storage) {
    std::uint32_t count = 0;
    if (in.read(count) != 0) {
      break;
    }
    bool whole = true;
    for (std::uint32_t k = 0; k < count; ++k) {
      std::int64_t ref = 0;
      if (in.read(ref) != 0) {
        whole = false;
        break;
      }
      refs.insert(ref);
    }
    if (!whole) {
      break;
    }
  }
  restore_selections(storage);
}

void ClientData::ext_clear_all_selections() {
  _selection_sequence.ext_clear();
  _selection_plugin_rack.ext_clear();
  _selection_inspector.ext_clear();
}

void ClientData::tx_clear_all_selections() {
  trace_op("kiv::tessor::model::ClientData::tx_clear_all_selections");
  if (!_tx_session_guard.start()) {
    return;
  }
  ext_clear_all_selections();
  _tx_session_guard.commit();
}

void ClientData::undo(std::string &label) {
  Root *root = get_ancestor_ptr<Root>();
  if (root == nullptr) {
    return;
  }
  tx_clear_all_selections();
  std::string selection;
  if (root->undo(label, selection) != 0) {
    label = "Cannot Undo";
    return;
  }
  if (!selection.empty()) {
    restore_selections(selection);
  }
}

void ClientData::redo(std::string &label) {
  Root *root = get_ancestor_ptr<Root>();
  if (root == nullptr) {
    return;
  }
  tx_clear_all_selections();
  std::string selection;
  if (root->redo(label, selection) != 0) {
    label = "Cannot Redo";
    return;
  }
  if (!selection.empty()) {
    restore_selections(selection);
  }
}

} // namespace kiv::tessor::model
