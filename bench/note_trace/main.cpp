// The note-trace workload on two document replicas wired without a network:
// 64 tracks of 1,000 notes built one committed session per note (W1),
// replayed on a second replica (W2), 100,000 random position edits (W3),
// undo of the last 1,000 of them (W4), and the file form written and read
// back (W5), then once more with the envelope on one core. Prints one JSON
// line of milliseconds and bytes. TRACKS, NOTES and EDITS override the sizes.
// After the last timed step it checks the replicas against a model of the
// expected values and exits non-zero with a message when one differs.

#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/file/BlockDeflater.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/Collection.h"
#include "kiv/vorl/object/DataMaster.h"
#include "kiv/vorl/collab/DocumentClient.h"
#include "kiv/vorl/collab/DocumentClientMasterSlot.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/object/Object.h"
#include "kiv/vorl/object/ObjectManager.h"
#include "kiv/vorl/collab/Scribe.h"
#include "kiv/vorl/tx/TxDesc.h"
#include "kiv/vorl/collab/private/StdCtlMsg.h"

#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using kiv::vorl::Args;
using kiv::vorl::DataMaster;
using kiv::vorl::DocumentBase;

constexpr double NOTE_VELOCITY = 0.75;

class Note : public kiv::vorl::Object {
public:
  explicit Note(DocumentBase &document)
      : Object(document), _position(document), _duration(document), _pitch(document), _velocity(document) {}
  // Creation arguments: position, duration, pitch, velocity.
  void ctor(Args &args) {
    _position.ctor(args);
    _duration.ctor(args);
    _pitch.ctor(args);
    _velocity.ctor(args);
  }
  static void declare() {
    auto &cdm = kiv::vorl::ClassDescription<Note>::use();
    cdm.set_name("kiv.bench.Note");
    cdm.push_var_desc(&Note::_position, "_position");
    cdm.push_var_desc(&Note::_duration, "_duration");
    cdm.push_var_desc(&Note::_pitch, "_pitch");
    cdm.push_var_desc(&Note::_velocity, "_velocity");
    kiv::vorl::ClassDescManager::declare(cdm);
  }

  kiv::vorl::Int64 _position;
  kiv::vorl::Int64 _duration;
  kiv::vorl::Int64 _pitch;
  kiv::vorl::Float64 _velocity;
};

class Track : public kiv::vorl::Object {
public:
  explicit Track(DocumentBase &document) : Object(document), _notes(document) {}
  static void declare() {
    auto &cdm = kiv::vorl::ClassDescription<Track>::use();
    cdm.set_name("kiv.bench.Track");
    cdm.push_var_desc(&Track::_notes, "_notes");
    kiv::vorl::ClassDescManager::declare(cdm);
  }

  kiv::vorl::Collection<Note> _notes;
};

class Song : public kiv::vorl::Object {
public:
  explicit Song(DocumentBase &document) : Object(document), _tracks(document) {}
  static void declare() {
    auto &cdm = kiv::vorl::ClassDescription<Song>::use();
    cdm.set_name("kiv.bench.Song");
    cdm.push_var_desc(&Song::_tracks, "_tracks");
    cdm.enable_root("kiv.bench.NoteTrace.1");
    kiv::vorl::ClassDescManager::declare(cdm);
  }

  kiv::vorl::Collection<Track> _tracks;
};

void declare_schema() {
  kiv::vorl::ClassDescManager::declare_basic_types();
  Note::declare();
  Track::declare();
  Song::declare();
}

// A connected slot of no master: keeps what its replica sends to the server.
class KeepSlot : public kiv::vorl::DocumentClientMasterSlot {
public:
  struct Sent {
    DataMaster _data;
    std::int64_t _tx_id;
  };

  KeepSlot() {
    init();
    notify_connected();
  }

  std::vector<Sent> _sent;

protected:
  bool do_send(const DataMaster &data, const kiv::vorl::TxDesc &desc,
               const kiv::vorl::MsgRouting &routing) override {
    if (routing._network_flag) {
      _sent.push_back(Sent{data, desc.get_tx_id()});
    }
    return true;
  }
  bool do_send_ctl_msg(std::uint32_t, const DataMaster &, const kiv::vorl::MsgRouting &) override { return true; }
};

// A replica whose own user id is known and whose document is ready.
class Replica : public kiv::vorl::DocumentClient {
public:
  Replica(KeepSlot &slot, const std::string &user_name, std::uint32_t user_id)
      : DocumentClient(slot, user_name, 0), _slot(slot) {
    auto bytes_sptr = std::make_unique<DataMaster::Bytes>();
    kiv::util::BinaryStreamOutput out(*bytes_sptr);
    out.write(user_name);
    out.write(user_id);
    DataMaster msg;
    msg.assign(bytes_sptr);
    incoming_ctl_msg(kiv::vorl::StdCtlMsg_SET_USER_ID, msg);
    incoming_ctl_msg(kiv::vorl::StdCtlMsg_DOC_OK, DataMaster());
  }
  ~Replica() override { restore(); }

  void create_root() {
    use_object_manager().create_root(kiv::vorl::ClassDescription<Song>::use());
    get_tx_data_aptr();
    post_document_change_task();
    set_controller(Controller_NONE);
  }
  Song &song() { return *dynamic_cast<Song *>(get_root()); }
  // The replica's own copy of an object, found by its reference.
  Note *note(std::int64_t ref) { return dynamic_cast<Note *>(use_object_manager().get_object(ref)); }

  // One committed session around edit; the server's approval follows.
  template <class F>
  void session(F &&edit, std::int64_t &rev_id) {
    start_session();
    edit();
    notify_post_user_inputs_tasks();
    commit_session();
    notify_post_user_inputs_tasks();
    approve_sent(rev_id);
  }
  // Approves what was sent since the last call, as the server would.
  void approve_sent(std::int64_t &rev_id) {
    for (; _approved_cnt < _slot._sent.size(); ++_approved_cnt) {
      transaction_approved(_slot._sent[_approved_cnt]._tx_id, ++rev_id);
    }
  }

private:
  KeepSlot &_slot;
  std::size_t _approved_cnt = 0;
};

std::size_t env_size(const char *name_0, std::size_t def) {
  const char *val_0 = std::getenv(name_0);
  if (val_0 == nullptr || *val_0 == '\0') {
    return def;
  }
  const long long v = std::atoll(val_0);
  return v > 0 ? static_cast<std::size_t>(v) : def;
}

class Clock {
public:
  double ms() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _start).count();
  }

private:
  std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
};

// x ← (1103515245·x + 12345) mod 2^31
class Lcg {
public:
  std::uint32_t next() {
    _x = (1103515245ull * _x + 12345ull) % 2147483648ull;
    return static_cast<std::uint32_t>(_x);
  }

private:
  std::uint64_t _x = 12345;
};

// Replays the sent transactions [first, last) on replica as other users' ones.
void replay(Replica &replica, const KeepSlot &from, std::size_t first, std::size_t last, std::int64_t &rev_id) {
  for (std::size_t i = first; i < last; ++i) {
    replica.incoming_transaction(from._sent[i]._data, from._sent[i]._tx_id, ++rev_id);
  }
}
void replay(Replica &replica, const KeepSlot &from, std::size_t first, std::int64_t &rev_id) {
  replay(replica, from, first, from._sent.size(), rev_id);
}

// One W3 edit, drawn before the timed loop.
struct Edit {
  std::size_t _track;
  std::size_t _note;
  std::int64_t _position;
};

// The values every note should hold: positions per note (tracks × notes);
// the other members never change after W1.
struct Model {
  std::size_t _note_cnt;
  std::vector<std::int64_t> _positions;
};

// Counts the notes of replica whose members differ from the model, and
// prints the first few of them.
std::size_t mismatches(const char *what_0, Replica &replica, const std::vector<std::vector<std::int64_t>> &refs,
                       const Model &model) {
  std::size_t cnt = 0;
  for (std::size_t t = 0; t < refs.size(); ++t) {
    for (std::size_t n = 0; n < refs[t].size(); ++n) {
      const Note *note_ptr = replica.note(refs[t][n]);
      const double velocity = note_ptr != nullptr ? double(note_ptr->_velocity) : 0.0;
      const bool ok = note_ptr != nullptr && note_ptr->_position == model._positions[t * model._note_cnt + n] &&
                      note_ptr->_duration == 120 &&
                      note_ptr->_pitch == static_cast<std::int64_t>(36 + n % 48) &&
                      std::memcmp(&velocity, &NOTE_VELOCITY, sizeof(double)) == 0;
      if (!ok && ++cnt <= 3) {
        std::fprintf(stderr, "note_trace: %s: track %zu note %zu differs from the model\n", what_0, t, n);
      }
    }
  }
  return cnt;
}

// The text inside a "zlib" envelope, inflated by zlib itself; empty when it
// does not inflate.
std::string inflated_text(const DataMaster::Bytes &file) {
  if (file.size() < 8 || std::memcmp(file.data(), "zlib", 4) != 0) {
    return {};
  }
  const uLongf declared = (uLongf{file[4]} << 24) | (uLongf{file[5]} << 16) | (uLongf{file[6]} << 8) | file[7];
  std::string text(declared, '\0');
  uLongf len = declared;
  if (uncompress(reinterpret_cast<Bytef *>(text.data()), &len, file.data() + 8, static_cast<uLong>(file.size() - 8)) !=
          Z_OK ||
      len != declared) {
    return {};
  }
  return text;
}

// The text without its user line (the trailer's user table, which names the
// replica's own user).
std::string without_user_line(const std::string &text) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string_view line(text.data() + pos, end - pos);
    if (line.rfind("\t/User ", 0) != 0) {
      out.append(line);
    }
    pos = end;
  }
  return out;
}

} // namespace

int main() {
  const std::size_t track_cnt = env_size("TRACKS", 64);
  const std::size_t note_cnt = env_size("NOTES", 1000);
  const std::size_t edit_cnt = env_size("EDITS", 100000);
  const std::size_t undo_cnt = edit_cnt < 1000 ? edit_cnt : 1000;
  declare_schema();

  KeepSlot slot_a;
  KeepSlot slot_b;
  Replica a(slot_a, "ann", 1);
  Replica b(slot_b, "bob", 2);
  a.create_root();
  b.create_root();
  std::int64_t rev_a = 1;
  std::int64_t rev_b = 1;

  // The empty tracks: one session, carried to B before the timed steps.
  std::vector<Track *> tracks;
  a.session(
      [&] {
        for (std::size_t t = 0; t < track_cnt; ++t) {
          Args args;
          tracks.push_back(&*a.song()._tracks.insert(args));
        }
      },
      rev_a);
  replay(b, slot_a, 0, rev_b);
  const std::size_t w1_first = slot_a._sent.size();

  // W1
  std::vector<std::vector<Note *>> notes(track_cnt);
  Clock w1_clock;
  for (std::size_t t = 0; t < track_cnt; ++t) {
    notes[t].reserve(note_cnt);
    for (std::size_t n = 0; n < note_cnt; ++n) {
      a.session(
          [&] {
            Args args;
            args.push(static_cast<std::int64_t>(n * 240)).push(std::int64_t{120})
                .push(static_cast<std::int64_t>(36 + n % 48)).push(NOTE_VELOCITY);
            notes[t].push_back(&*tracks[t]->_notes.insert(args));
          },
          rev_a);
    }
  }
  const double w1_build_ms = w1_clock.ms();
  std::uint64_t w1_bytes = 0;
  for (std::size_t i = w1_first; i < slot_a._sent.size(); ++i) {
    w1_bytes += slot_a._sent[i]._data.size();
  }

  // W2
  Clock w2_clock;
  replay(b, slot_a, w1_first, rev_b);
  const double w2_remote_ms = w2_clock.ms();

  // W3: each track keeps its own undo history, split in books of at most
  // a scribe's page limit so that every one of the last edits stays undoable.
  constexpr std::size_t BOOK_PAGES = kiv::vorl::Scribe::MAX_UNDO_PAGES;
  const std::size_t book_cnt = undo_cnt / BOOK_PAGES + 2;
  std::vector<std::unique_ptr<kiv::vorl::Scribe>> scribes;
  for (Track *track_ptr : tracks) {
    for (std::size_t k = 0; k < book_cnt; ++k) {
      scribes.push_back(std::make_unique<kiv::vorl::Scribe>(*track_ptr));
    }
  }
  const auto scribe_of = [&](std::size_t t, std::size_t e) -> kiv::vorl::Scribe & {
    const std::size_t from_end = edit_cnt - 1 - e;
    const std::size_t book = (from_end < undo_cnt) ? from_end / BOOK_PAGES : book_cnt - 1;
    return *scribes[t * book_cnt + book];
  };
  std::vector<Edit> edits;
  edits.reserve(edit_cnt);
  Lcg lcg;
  for (std::size_t e = 0; e < edit_cnt; ++e) {
    const std::size_t t = lcg.next() % track_cnt;
    const std::size_t n = lcg.next() % note_cnt;
    edits.push_back(Edit{t, n, static_cast<std::int64_t>(lcg.next())});
  }
  const std::size_t w3_first = slot_a._sent.size();
  Clock w3_clock;
  for (std::size_t e = 0; e < edit_cnt; ++e) {
    const Edit &edit = edits[e];
    a.add(scribe_of(edit._track, e));
    a.session([&] { notes[edit._track][edit._note]->_position = edit._position; }, rev_a);
  }
  const double w3_local_ms = w3_clock.ms();
  Clock w3_remote_clock;
  replay(b, slot_a, w3_first, rev_b);
  const double w3_remote_ms = w3_remote_clock.ms();

  // W4
  int undo_failures = 0;
  Clock w4_clock;
  for (std::size_t u = 0; u < undo_cnt; ++u) {
    const std::size_t e = edit_cnt - 1 - u;
    kiv::vorl::Scribe::AnnotationsSptr annotations;
    if (scribe_of(edits[e]._track, e).undo_history(annotations) != 0) {
      ++undo_failures;
    }
    a.approve_sent(rev_a);
  }
  const double w4_undo_ms = w4_clock.ms();

  // W5, on all cores, then with the envelope on one core.
  Clock w5_save_clock;
  const auto file_sptr = a.write_document();
  const double w5_save_ms = w5_save_clock.ms();
  KeepSlot slot_c;
  Replica c(slot_c, "cid", 3);
  DataMaster file;
  file.assign(file_sptr);
  Clock w5_load_clock;
  const int load_rc = c.read_document(file);
  const double w5_load_ms = w5_load_clock.ms();

  kiv::vorl::BlockDeflater::set_thread_limit(1);
  Clock w5_save_1t_clock;
  const auto file_1t_sptr = a.write_document();
  const double w5_save_1t_ms = w5_save_1t_clock.ms();
  KeepSlot slot_c1;
  Replica c1(slot_c1, "cid", 3);
  DataMaster file_1t;
  file_1t.assign(file_1t_sptr);
  Clock w5_load_1t_clock;
  const int load_1t_rc = c1.read_document(file_1t);
  const double w5_load_1t_ms = w5_load_1t_clock.ms();
  kiv::vorl::BlockDeflater::set_thread_limit(0);

  scribes.clear();
  std::printf("{\"w1_build_ms\": %.1f, \"w1_bytes\": %llu, \"w2_remote_ms\": %.1f, \"w3_local_ms\": %.1f, "
              "\"w3_remote_ms\": %.1f, \"w4_undo_ms\": %.1f, \"w5_save_ms\": %.1f, \"w5_load_ms\": %.1f, "
              "\"w5_save_1t_ms\": %.1f, \"w5_load_1t_ms\": %.1f, \"w5_bytes\": %llu}\n",
              w1_build_ms, static_cast<unsigned long long>(w1_bytes), w2_remote_ms, w3_local_ms, w3_remote_ms,
              w4_undo_ms, w5_save_ms, w5_load_ms, w5_save_1t_ms, w5_load_1t_ms,
              static_cast<unsigned long long>(file_sptr->size()));
  std::fflush(stdout);

  // The checks, after the last timed step. The model: W1's values, then W3's
  // edits, all of them for B and all but the undone ones for A.
  std::size_t failures = 0;
  const auto fail = [&](const char *what_0) {
    std::fprintf(stderr, "note_trace: %s\n", what_0);
    ++failures;
  };
  if (undo_failures != 0) {
    std::fprintf(stderr, "note_trace: %d undo failures\n", undo_failures);
    ++failures;
  }
  if (load_rc != 0 || c.get_root() == nullptr || load_1t_rc != 0 || c1.get_root() == nullptr) {
    std::fprintf(stderr, "note_trace: load codes %d and %d\n", load_rc, load_1t_rc);
    ++failures;
  }
  std::vector<std::vector<std::int64_t>> refs(track_cnt);
  Model model{note_cnt, std::vector<std::int64_t>(track_cnt * note_cnt)};
  for (std::size_t t = 0; t < track_cnt; ++t) {
    for (std::size_t n = 0; n < note_cnt; ++n) {
      refs[t].push_back(notes[t][n]->get_ref());
      model._positions[t * note_cnt + n] = static_cast<std::int64_t>(n * 240);
    }
  }
  {
    // B after W2: W2 replayed once more, on a fresh replica, since looking
    // at B itself then would sit between timed steps.
    KeepSlot slot_d;
    Replica d(slot_d, "dan", 4);
    d.create_root();
    std::int64_t rev_d = 1;
    replay(d, slot_a, 0, w3_first, rev_d);
    if (mismatches("B after W2", d, refs, model) != 0) {
      fail("B after W2 differs from A after W1");
    }
  }
  for (std::size_t e = 0; e + undo_cnt < edit_cnt; ++e) {
    model._positions[edits[e]._track * note_cnt + edits[e]._note] = edits[e]._position;
  }
  if (mismatches("A after W4", a, refs, model) != 0) {
    fail("A after W4 does not hold the undone state");
  }
  for (std::size_t e = edit_cnt - undo_cnt; e < edit_cnt; ++e) {
    model._positions[edits[e]._track * note_cnt + edits[e]._note] = edits[e]._position;
  }
  if (mismatches("B after W3", b, refs, model) != 0) {
    fail("B after W3 differs from A after W3");
  }
  const std::string text_a = inflated_text(*file_sptr);
  if (text_a.empty() || inflated_text(*file_1t_sptr) != text_a) {
    fail("the saved file does not inflate with zlib to one text");
  }
  if (c.get_root() != nullptr && without_user_line(inflated_text(*c.write_document())) != without_user_line(text_a)) {
    fail("C does not write the text A wrote");
  }
  if (c.get_root() != nullptr && !refs.empty() && !refs[0].empty()) {
    std::int64_t rev_c = 1000000000;
    Note *note_ptr = c.note(refs[0][0]);
    const std::size_t sent_cnt = slot_c._sent.size();
    if (note_ptr != nullptr) {
      c.session([&] { note_ptr->_position = -1; }, rev_c);
    }
    if (note_ptr == nullptr || note_ptr->_position != -1 || slot_c._sent.size() != sent_cnt + 1) {
      fail("C does not accept one more edit");
    }
  }
  return failures == 0 ? 0 : 1;
}
