#include "kiv/tessor/model/Root.h"

#include "kiv/lurn/TempoEvent.h"
#include "kiv/lurn/TempoList.h"
#include "kiv/lurn/TimeSig.h"
#include "kiv/lurn/TimeSigList.h"
#include "kiv/odbg/Debugger.h"
#include "kiv/odbg/Log.h"
#include "kiv/tessor/model/PatternClass.h"
#include "kiv/tessor/model/SignatureMap.h"
#include "kiv/tessor/model/Trace.h"
#include "kiv/txt/out/Print.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/DocumentBase.h"

#include <algorithm>
#include <cmath>

namespace kiv::tessor::model {

namespace {

// The normal and detailed scales a new user's sequencer view starts with:
// pixels per beat, pixels per track unit.
constexpr double NORMAL_X_SCALE = 30.0;
constexpr double NORMAL_Y_SCALE = 24.0;
constexpr double DETAILED_X_SCALE = 90.0;
constexpr double DETAILED_Y_SCALE = 96.0;

} // namespace

Root::Root(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _client_data_coll(document), _client_audio_midi_data_coll(document),
      _tempo_coll(document), _signature_coll(document), _rack_arr(document), _connection_coll(document),
      _sample_coll(document), _tx_session_guard(document), _scribe(*this) {}

Root::~Root() = default;

void Root::declare() {
  kiv::vorl::ClassDescription<Root> &cdm = kiv::vorl::ClassDescription<Root>::use();
  cdm.set_name("kiv.tessor.Root");
  cdm.push_var_desc(&Root::_client_data_coll, "_client_data_coll");
  cdm.push_var_desc(&Root::_client_audio_midi_data_coll, "_client_audio_midi_data_coll");
  cdm.push_var_desc(&Root::_tempo_coll, "_tempo_coll");
  cdm.push_var_desc(&Root::_signature_coll, "_signature_coll");
  cdm.push_var_desc(&Root::_rack_arr, "_rack_arr");
  cdm.push_var_desc(&Root::_connection_coll, "_connection_coll");
  cdm.push_var_desc(&Root::_sample_coll, "_sample_coll");
  cdm.enable_root(FORMAT_VERSION);
  kiv::vorl::ClassDescManager::declare(cdm);
}

// Client data -----------------------------------------------------------------

ClientData *Root::use_self_client_data() {
  kiv::vorl::DocumentBase &document = use_document();
  if (ClientData *cached = document.get_object<ClientData>(_self_client_data_ref)) {
    return cached;
  }
  _self_client_data_ref = 0;
  const int user_id = document.get_user_id();
  for (ClientData &client_data : _client_data_coll) {
    if (client_data.get_user_id() == user_id) {
      _self_client_data_ref = client_data.get_ref();
      return &client_data;
    }
  }
  return nullptr;
}

ClientAudioMidiData *Root::get_self_client_audio_midi_data_ptr() {
  kiv::vorl::DocumentBase &document = use_document();
  if (ClientAudioMidiData *cached = document.get_object<ClientAudioMidiData>(_self_client_audio_midi_data_ref)) {
    return cached;
  }
  _self_client_audio_midi_data_ref = 0;
  const int user_id = document.get_user_id();
  ClientAudioMidiData *found = nullptr;
  for (ClientAudioMidiData &data : _client_audio_midi_data_coll) {
    if (data.get_user_id() == user_id) {
      found = &data;
    }
  }
  if (found != nullptr) {
    _self_client_audio_midi_data_ref = found->get_ref();
  }
  return found;
}

Root::ClientDataIterator Root::ext_add_client_data() {
  if (ClientData *self = use_self_client_data()) {
    return _client_data_coll.find(*self);
  }
  kiv::vorl::Args args;
  args.push(use_document().use_user_manager().get_self_user_name())
      .push(std::int64_t{0})
      .push(NORMAL_X_SCALE)
      .push(NORMAL_Y_SCALE)
      .push(DETAILED_X_SCALE)
      .push(DETAILED_Y_SCALE);
  ClientDataIterator it = _client_data_coll.insert(args);
  ClientData &client_data = *it;
  _self_client_data_ref = client_data.get_ref();
  if (_tempo_coll.size() > 1) {
    client_data._view_sequence_info.ext_show_tempo_track(true);
  }
  return it;
}

Root::ClientAudioMidiDataIterator Root::ext_add_client_audio_midi_data() {
  if (ClientAudioMidiData *self = get_self_client_audio_midi_data_ptr()) {
    return _client_audio_midi_data_coll.find(*self);
  }
  kiv::vorl::Args none;
  ClientAudioMidiDataIterator it = _client_audio_midi_data_coll.insert(none);
  _self_client_audio_midi_data_ref = (*it).get_ref();
  return it;
}

// Undo ------------------------------------------------------------------------

void Root::set_scribe_metadata(const std::string &label) {
  _scribe.annotate("main", label);
  // The local user's selections at commit come back with the step.
  std::string selection;
  if (const ClientData *client_data = use_self_client_data()) {
    client_data->save_selections(selection);
  }
  _scribe.annotate("selection", selection);
}

bool Root::start_recorded_below(const kiv::vorl::Object &obj, kiv::vorl::TxSessionGuard &guard) {
  Root *root = obj.get_ancestor_ptr<Root>();
  if (root == nullptr) {
    return false;
  }
  guard.prepare_record(root->use_scribe());
  return guard.start();
}

void Root::set_scribe_metadata_below(const kiv::vorl::Object &obj, const std::string &label) {
  if (Root *root = obj.get_ancestor_ptr<Root>()) {
    root->set_scribe_metadata(label);
  }
}

int Root::move_history(bool undo_flag, std::string &annotation, std::string &selection) {
  trace_op(undo_flag ? "kiv::tessor::model::Root::undo" : "kiv::tessor::model::Root::redo",
           undo_flag ? "undo" : "redo");
  kiv::vorl::Scribe::AnnotationsSptr annotations;
  const int rc = undo_flag ? _scribe.undo_history(annotations) : _scribe.redo_history(annotations);
  if (rc != 0) {
    return rc;
  }
  if (annotations.get() != nullptr) {
    const auto main_it = annotations->find("main");
    if (main_it == annotations->end()) {
      KIV_LOG(kiv::odbg::Debugger::Level_ERROR, undo_flag ? "missing undo annotation" : "missing redo annotation");
    } else {
      annotation = main_it->second;
    }
    trace_op(undo_flag ? "kiv::tessor::model::Root::undo" : "kiv::tessor::model::Root::redo", annotation);
    const auto selection_it = annotations->find("selection");
    if (selection_it != annotations->end()) {
      selection = selection_it->second;
    }
  } else {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, undo_flag ? "missing undo annotation" : "missing redo annotation");
  }
  return 0;
}

int Root::undo(std::string &annotation, std::string &selection) { return move_history(true, annotation, selection); }

int Root::redo(std::string &annotation, std::string &selection) { return move_history(false, annotation, selection); }

void Root::get_undo_annotation(std::string &annotation) const {
  kiv::vorl::Scribe::AnnotationsSptr annotations;
  _scribe.get_undo_annotation(annotations);
  if (annotations.get() == nullptr || annotations->find("main") == annotations->end()) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "missing undo annotation");
    return;
  }
  annotation = annotations->find("main")->second;
}

void Root::get_redo_annotation(std::string &annotation) const {
  kiv::vorl::Scribe::AnnotationsSptr annotations;
  _scribe.get_redo_annotation(annotations);
  if (annotations.get() == nullptr || annotations->find("main") == annotations->end()) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "missing redo annotation");
    return;
  }
  annotation = annotations->find("main")->second;
}

bool Root::start_recorded() {
  _tx_session_guard.prepare_record(_scribe);
  return _tx_session_guard.start();
}

void Root::do_push_history(const kiv::vorl::DataMaster &tx_data, const kiv::mem::SharedPtr<Annotations> &annotations) {
  _scribe.write_history(tx_data, annotations);
}

// Pattern class names -----------------------------------------------------------

void Root::ext_set_name(const PatternClassPtrList &pattern_class_list, const std::string &name) {
  for (PatternClass *pattern_class : pattern_class_list) {
    pattern_class->ext_set_name(name);
  }
}

void Root::tx_set_name(const PatternClassPtrList &pattern_class_list, const std::string &name) {
  kiv::txt::out::Print text;
  text.print("name=%1% ").arg(name.c_str());
  trace_op("kiv::tessor::model::Root::tx_set_name", text);
  if (!start_recorded()) {
    return;
  }
  ext_set_name(pattern_class_list, name);
  set_scribe_metadata(pattern_class_list.size() == 1 ? "Change Pattern Name" : "Change Patterns Name");
  _tx_session_guard.commit();
}

// Tempo and signature -----------------------------------------------------------

Root::TempoIterator Root::ext_add_tempo(double position, double tempo) {
  kiv::vorl::Args args;
  args.push(position).push(tempo);
  return _tempo_coll.insert(args);
}

Root::TempoIterator Root::ext_add_tempo(const Tempo &tempo) {
  return ext_add_tempo(static_cast<double>(tempo._position), static_cast<double>(tempo._tempo));
}

Root::SignatureIterator Root::ext_add_signature(double position, std::int64_t numerator, std::int64_t denominator) {
  kiv::vorl::Args args;
  args.push(position).push(numerator).push(denominator);
  return _signature_coll.insert(args);
}

Root::SignatureIterator Root::ext_add_signature(const Signature &signature) {
  return ext_add_signature(static_cast<double>(signature._position), static_cast<std::int64_t>(signature._numerator),
                           static_cast<std::int64_t>(signature._denominator));
}

void Root::ext_erase(TempoIterator it) { _tempo_coll.erase(it); }

void Root::ext_erase(SignatureIterator it) { _signature_coll.erase(it); }

Root::TempoIterator Root::tx_add_tempo(double position, double tempo) {
  kiv::txt::out::Print text;
  text.print("position=%1% tempo=%2% ").arg(position).arg(tempo);
  trace_op("kiv::tessor::model::Root::tx_add_tempo", text);
  if (!start_recorded()) {
    return _tempo_coll.end();
  }
  TempoIterator it = ext_add_tempo(position, tempo);
  set_scribe_metadata("Add Tempo");
  _tx_session_guard.commit();
  return it;
}

Root::SignatureIterator Root::tx_add_signature(double position, std::int64_t numerator, std::int64_t denominator) {
  kiv::txt::out::Print text;
  text.print("position=%1% numerator=%2% denominator=%3% ").arg(position).arg(numerator).arg(denominator);
  trace_op("kiv::tessor::model::Root::tx_add_signature", text);
  if (!start_recorded()) {
    return _signature_coll.end();
  }
  SignatureIterator it = ext_add_signature(position, numerator, denominator);
  set_scribe_metadata("Add Signature");
  _tx_session_guard.commit();
  return it;
}

Tempo *Root::use_tempo_at_position(double position) {
  Tempo *found = nullptr;
  for (Tempo &tempo : _tempo_coll) {
    if (tempo._position > position) {
      break;
    }
    found = &tempo;
  }
  return found;
}

double Root::get_tempo_at_position(double position) {
  const Tempo *tempo = use_tempo_at_position(std::max(position, 0.0));
  return tempo != nullptr ? static_cast<double>(tempo->_tempo) : DEFAULT_TEMPO;
}

Signature *Root::use_signature_at_position(double position) {
  Signature *found = nullptr;
  for (Signature &signature : _signature_coll) {
    if (signature._position > position) {
      break;
    }
    found = &signature;
  }
  return found;
}

void Root::get_signature_at_position(double &sig_position, std::int64_t &numerator, std::int64_t &denominator,
                                     double position) {
  const Signature *signature = use_signature_at_position(position);
  if (signature == nullptr) {
    sig_position = 0.0;
    numerator = 4;
    denominator = 4;
    return;
  }
  sig_position = signature->_position;
  numerator = signature->_numerator;
  denominator = signature->_denominator;
}

int Root::get_max_signature_denominator() {
  std::int64_t max_denominator = 4;
  for (const Signature &signature : _signature_coll) {
    max_denominator = std::max(max_denominator, static_cast<std::int64_t>(signature._denominator));
  }
  return static_cast<int>(max_denominator);
}

void Root::build_tempo_list(kiv::lurn::TempoList &tempo_list) {
  tempo_list.clear();
  for (const Tempo &tempo : _tempo_coll) {
    if (tempo.was_restored()) {
      continue;
    }
    kiv::lurn::TempoEvent event;
    event.set_data(tempo._position, tempo._tempo);
    tempo_list.add_tempo(event);
  }
}

void Root::build_time_sig_list(kiv::lurn::TimeSigList &sig_list) {
  sig_list.clear();
  SignatureMap signature_map;
  signature_map.set(_signature_coll);
  for (const auto &[position, info] : signature_map.use_info_map()) {
    (void)position;
    kiv::lurn::TimeSig sig;
    sig.set_data(static_cast<std::int32_t>(info._bar_num), static_cast<std::int32_t>(info._numerator),
                 static_cast<std::int32_t>(info._denominator));
    sig_list.add_timesig(sig);
  }
}

void Root::build_silt(kiv::lurn::SeqInfoLinearTime &silt) {
  const ClientAudioMidiData *config = get_self_client_audio_midi_data_ptr();
  const double sample_freq = config != nullptr ? config->use_audio_config().get_sample_freq() : 0.0;
  // A rate the configuration does not give (0, or no number) is the default.
  build_silt(silt, sample_freq > 0.0 && std::isfinite(sample_freq) ? sample_freq : DEFAULT_SAMPLE_FREQ);
}

void Root::build_silt(kiv::lurn::SeqInfoLinearTime &silt, double sample_freq) {
  kiv::lurn::TempoList tempo_list;
  kiv::lurn::TimeSigList sig_list;
  build_tempo_list(tempo_list);
  build_time_sig_list(sig_list);
  silt.build(sample_freq == 0.0 ? DEFAULT_SAMPLE_FREQ : sample_freq, tempo_list, sig_list);
}

const kiv::lurn::SeqInfoLinearTime &Root::get_silt() {
  if (_silt_need_update_flag) {
    build_silt(_silt);
    _silt_need_update_flag = false;
  }
  return _silt;
}

} // namespace kiv::tessor::model
