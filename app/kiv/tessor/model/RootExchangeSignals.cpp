// The root's signals that carry work orders and results between the main
// program and the engine: recorded takes (6), render orders (7) and their
// results (8), samples to add (14), recording options (23). They reach this program's replicas
// only; a render order holds the user's tokens, so nothing here logs a
// payload.

#include "kiv/tessor/model/Root.h"

#include "kiv/tessor/model/BounceInfo.h"
#include "kiv/tessor/model/RecordingInfo.h"
#include "kiv/tessor/model/SampleInfo.h"
#include "kiv/tessor/model/SignalPayload.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/util/Err.h"

namespace kiv::tessor::model {

namespace {

using BytesSptr = kiv::mem::SharedPtr<std::vector<std::uint8_t>>;

template <class Write> BytesSptr make_payload(Write write) {
  BytesSptr bytes(new std::vector<std::uint8_t>);
  kiv::util::BinaryStreamOutput out(*bytes);
  write(out);
  return bytes;
}

template <class T> BytesSptr make_list_payload(const std::list<T> &list) {
  return make_payload([&](kiv::util::BinaryStreamOutput &out) {
    out.write(static_cast<std::uint32_t>(list.size()));
    for (const T &element : list) {
      element.write(out);
    }
  });
}

// One record filling the whole payload; the output changes only then.
template <class T> bool read_one(T &record, const kiv::vorl::DataMaster &data, const char *op) {
  T read;
  if (!read_signal_payload(data, op, [&](kiv::util::BinaryStreamInput &in) { return read.read_checked(in); })) {
    return false;
  }
  record = std::move(read);
  return true;
}

} // namespace

void Root::signal_new_recording(const std::list<RecordingInfo> &infos) {
  send_local(Signal_NEW_RECORDING, make_list_payload(infos));
}

void Root::signal_bounce(const BounceInfo &info) {
  send_local(Signal_BOUNCE, make_payload([&](kiv::util::BinaryStreamOutput &out) { info.write(out); }));
}

void Root::signal_bounce_done(const BounceDoneInfo &info) {
  send_local(Signal_BOUNCE_DONE, make_payload([&](kiv::util::BinaryStreamOutput &out) { info.write(out); }));
}

void Root::signal_add_samples(const std::list<SampleAddInfo> &infos) {
  send_local(Signal_ADD_SAMPLES, make_list_payload(infos));
}

void Root::signal_record_config(const RecordConfig &config) {
  send_local(Signal_RECORD_CONFIG, make_payload([&](kiv::util::BinaryStreamOutput &out) { config.write(out); }));
}

bool Root::get_signal_new_recording(std::list<RecordingInfo> &infos, const kiv::vorl::DataMaster &data) {
  return read_signal_payload_list(infos, data, "Root::get_signal_new_recording()");
}

bool Root::get_signal_bounce(BounceInfo &info, const kiv::vorl::DataMaster &data) {
  return read_one(info, data, "Root::get_signal_bounce()");
}

bool Root::get_signal_bounce_done(BounceDoneInfo &info, const kiv::vorl::DataMaster &data) {
  return read_one(info, data, "Root::get_signal_bounce_done()");
}

bool Root::get_signal_add_samples(std::list<SampleAddInfo> &infos, const kiv::vorl::DataMaster &data) {
  return read_signal_payload_list(infos, data, "Root::get_signal_add_samples()");
}

bool Root::get_signal_record_config(RecordConfig &config, const kiv::vorl::DataMaster &data) {
  RecordConfig read;
  // Its reader takes what is there; the receiver wants all six bytes.
  if (!read_signal_payload(data, "Root::get_signal_record_config()", [&](kiv::util::BinaryStreamInput &in) {
        return in.size() < 6 ? kiv::util::Err_EOS : read.read(in);
      })) {
    return false;
  }
  config = read;
  return true;
}

} // namespace kiv::tessor::model
