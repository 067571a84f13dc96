#include "BenchNoteDocument.h"

#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/ObjectManager.h"

#include <string>
#include <vector>

namespace kiv::bench {

using namespace kiv::vorl;

namespace {

void declare_schema() {
  static const bool declared = [] {
    ClassDescManager::declare_basic_types();
    auto &note = ClassDescription<BenchNote>::use();
    note.set_name("kiv.bench.Note");
    note.push_var_desc(&BenchNote::_pos, "_pos");
    note.push_var_desc(&BenchNote::_gain, "_gain");
    note.push_var_desc(&BenchNote::_name, "_name");
    ClassDescManager::declare(note);
    auto &root = ClassDescription<BenchNoteRoot>::use();
    root.set_name("kiv.bench.NoteRoot");
    root.push_var_desc(&BenchNoteRoot::_notes, "_notes");
    root.push_var_desc(&BenchNoteRoot::_seq, "_seq");
    root.push_var_desc(&BenchNoteRoot::_data, "_data");
    root.enable_root("kiv.bench.Format.1");
    ClassDescManager::declare(root);
    return true;
  }();
  (void)declared;
}

} // namespace

BenchNote::BenchNote(DocumentBase &document) : Object(document), _pos(document), _gain(document), _name(document) {
  _name.set_inline(true);
  _name.push_encoder_escaped_ascii();
}

BenchNoteRoot::BenchNoteRoot(DocumentBase &document)
    : Object(document), _notes(document), _seq(document), _data(document) {
  _data.push_encoder_deflate();
  _data.push_encoder_base64();
}

BenchNoteDocument::BenchNoteDocument() : DocumentBase("bench", 1) {
  declare_schema();
  set_user_id("bench", 3);
  use_object_manager().create_root(ClassDescription<BenchNoteRoot>::use());
}

BenchNoteDocument::~BenchNoteDocument() {
  set_controller(Controller_DOC_RELEASE);
  use_object_manager().release_root();
  enable_post(true);
  use_object_manager().empty_recycle_bin();
  enable_post(false);
}

BenchNoteRoot &BenchNoteDocument::use_root() { return *static_cast<BenchNoteRoot *>(get_root()); }

void BenchNoteDocument::fill(int nbr_notes, int array_every, int array_phase) {
  BenchNoteRoot &root = use_root();
  for (int i = 0; i < nbr_notes; ++i) {
    BenchNote *note = get_object<BenchNote>(i % array_every != array_phase
                                                ? root._notes.insert(ClassDescription<BenchNote>::use())
                                                : root._seq.push_back(ClassDescription<BenchNote>::use()));
    note->_pos = static_cast<std::int64_t>(i) * 480;
    note->_gain = 1.0 / (1 + i % 7);
    if (i % 10 == 0) {
      note->_name.set("note " + std::to_string(i));
    }
  }
  std::vector<std::uint8_t> data(256 * 1024);
  for (std::size_t i = 0; i < data.size(); ++i) {
    data[i] = static_cast<std::uint8_t>((i * 31) ^ (i >> 7));
  }
  root._data.set(data.data(), static_cast<std::uint32_t>(data.size()));
}

void BenchNoteDocument::settle() {
  get_tx_data_aptr();
  enable_post(true);
  post_reorder_containers();
  pre_sync();
  use_object_manager().empty_recycle_bin();
  get_root()->synchronize();
  enable_post(false);
  set_controller(Controller_NONE);
}

} // namespace kiv::bench
