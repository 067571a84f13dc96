// The note-trace workload on two document replicas wired without a network:
// 64 tracks of 1,000 notes built one committed session per note (W1),
// replayed on a second replica (W2), 100,000 random position edits (W3),
// undo of the last 1,000 of them (W4), and the file form written and read
// back (W5). Prints one JSON line of milliseconds and bytes. TRACKS, NOTES
// and EDITS override the sizes.

#include "kiv/util/BinaryStreamOutput.h"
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

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using kiv::vorl::Args;
using kiv::vorl::DataMaster;
using kiv::vorl::DocumentBase;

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

// Replays the sent transactions from first on replica as other users' ones.
void replay(Replica &replica, const KeepSlot &from, std::size_t first, std::int64_t &rev_id) {
  for (std::size_t i = first; i < from._sent.size(); ++i) {
    replica.incoming_transaction(from._sent[i]._data, from._sent[i]._tx_id, ++rev_id);
  }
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
                .push(static_cast<std::int64_t>(36 + n % 48)).push(0.75);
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
  std::vector<std::size_t> edited_tracks;
  edited_tracks.reserve(edit_cnt);
  const std::size_t w3_first = slot_a._sent.size();
  Lcg lcg;
  Clock w3_clock;
  for (std::size_t e = 0; e < edit_cnt; ++e) {
    const std::size_t t = lcg.next() % track_cnt;
    const std::size_t n = lcg.next() % note_cnt;
    const auto position = static_cast<std::int64_t>(lcg.next());
    a.add(scribe_of(t, e));
    a.session([&] { notes[t][n]->_position = position; }, rev_a);
    edited_tracks.push_back(t);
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
    if (scribe_of(edited_tracks[e], e).undo_history(annotations) != 0) {
      ++undo_failures;
    }
    a.approve_sent(rev_a);
  }
  const double w4_undo_ms = w4_clock.ms();

  // W5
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

  scribes.clear();
  std::printf("{\"w1_build_ms\": %.1f, \"w1_bytes\": %llu, \"w2_remote_ms\": %.1f, \"w3_local_ms\": %.1f, "
              "\"w3_remote_ms\": %.1f, \"w4_undo_ms\": %.1f, \"w5_save_ms\": %.1f, \"w5_load_ms\": %.1f, "
              "\"w5_bytes\": %llu}\n",
              w1_build_ms, static_cast<unsigned long long>(w1_bytes), w2_remote_ms, w3_local_ms, w3_remote_ms,
              w4_undo_ms, w5_save_ms, w5_load_ms, static_cast<unsigned long long>(file_sptr->size()));
  if (undo_failures != 0 || load_rc != 0 || c.get_root() == nullptr) {
    std::fprintf(stderr, "note_trace: %d undo failures, load code %d\n", undo_failures, load_rc);
    return 1;
  }
  return 0;
}
