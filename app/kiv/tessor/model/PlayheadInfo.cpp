#include "kiv/tessor/model/PlayheadInfo.h"

#include "kiv/tessor/model/ClientData.h"
#include "kiv/tessor/model/Root.h"
#include "kiv/tessor/model/Trace.h"
#include "kiv/tessor/model/ViewSequenceInfo.h"
#include "kiv/txt/out/Print.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputNa.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

#include <array>
#include <cmath>
#include <utility>

namespace kiv::tessor::model {

namespace {

constexpr std::uint8_t TRIGGER_OFF = 0;
constexpr std::uint8_t TRIGGER_ON = 1;
constexpr std::uint8_t TRIGGER_CANCEL = 2;

// The formatter refuses numbers that are not finite; a trace never throws.
double traceable(double value) { return std::isfinite(value) ? value : 0.0; }

std::string text_of(const char *format, double a) {
  kiv::txt::out::Print text;
  text.print(format).arg(traceable(a));
  return text;
}

std::string text_of(const char *format, double a, double b) {
  kiv::txt::out::Print text;
  text.print(format).arg(traceable(a)).arg(traceable(b));
  return text;
}

void fire_byte(kiv::vorl::Cue &cue, std::uint8_t value) { cue.fire(&value, 1); }

// Marks the guard as transacting while a session edit runs.
template <class Edit> void wielded(kiv::vorl::TxSessionGuard &guard, Edit edit) {
  kiv::vorl::TxSessionGuard::AutoWield wield(guard);
  edit();
}

} // namespace

PlayheadInfo::PlayheadInfo(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _position_cue(document), _play_state_cue(document), _record_trigger_cue(document),
      _loop_flag(document), _loop_begin_pos(document), _loop_end_pos(document), _tx_session_guard(document) {
  require_sync_operations();
}

void PlayheadInfo::ctor(kiv::vorl::Args &) { _loop_end_pos = 4.0; }

void PlayheadInfo::declare() {
  kiv::vorl::ClassDescription<PlayheadInfo> &cdm = kiv::vorl::ClassDescription<PlayheadInfo>::use();
  cdm.set_name("kiv.tessor.PlayheadInfo");
  cdm.push_var_desc(&PlayheadInfo::_position_cue, "_position_cue");
  cdm.push_var_desc(&PlayheadInfo::_play_state_cue, "_play_state_cue");
  cdm.push_var_desc(&PlayheadInfo::_record_trigger_cue, "_record_trigger_cue");
  cdm.push_var_desc(&PlayheadInfo::_loop_flag, "_loop_flag");
  cdm.push_var_desc(&PlayheadInfo::_loop_begin_pos, "_loop_begin_pos");
  cdm.push_var_desc(&PlayheadInfo::_loop_end_pos, "_loop_end_pos");
  kiv::vorl::ClassDescManager::declare(cdm);
}

void PlayheadInfo::update() const {
  const auto each = [](const kiv::vorl::Cue &cue, auto &&take) {
    for (std::uint32_t i = 0; i < cue.get_elem_cnt(); ++i) {
      const std::uint8_t *data_ptr = nullptr;
      std::uint32_t size = 0;
      std::int32_t direction = 0;
      cue.get_elem(data_ptr, size, direction, i);
      take(data_ptr, size);
    }
  };
  _position = _old_position;
  _play_state = _old_play_state;
  _record_trigger_flag = _old_record_trigger_flag;
  _record_cancel_flag = false;
  each(_position_cue, [this](const std::uint8_t *data_ptr, std::uint32_t size) {
    kiv::util::BinaryStreamInput in(data_ptr, size);
    double position = 0.0;
    // A short element, or one that is no number, is ignored.
    if (in.read(position) == 0 && std::isfinite(position)) {
      _position = position;
    }
  });
  each(_play_state_cue, [this](const std::uint8_t *data_ptr, std::uint32_t size) {
    if (size >= 1 && data_ptr[0] < NBR_PlayState_TOTAL) {
      _play_state = static_cast<PlayState>(data_ptr[0]);
    }
  });
  each(_record_trigger_cue, [this](const std::uint8_t *data_ptr, std::uint32_t size) {
    if (size < 1) {
      return;
    }
    if (data_ptr[0] < TRIGGER_CANCEL) {
      _record_trigger_flag = data_ptr[0] != TRIGGER_OFF;
    } else if (data_ptr[0] == TRIGGER_CANCEL) {
      _record_cancel_flag = true;
    }
  });
}

void PlayheadInfo::do_post_sync() {
  // The cues are already emptied here: the values pre_sync applied stand.
  _old_position = _position;
  _old_play_state = _play_state;
  _old_record_trigger_flag = _record_trigger_flag;
  _record_cancel_flag = false;
}

double PlayheadInfo::get_position() const {
  update();
  return _position;
}

bool PlayheadInfo::is_playing() const {
  update();
  return _play_state == PlayState_PLAYING;
}

bool PlayheadInfo::is_record_triggered() const {
  update();
  return _record_trigger_flag;
}

bool PlayheadInfo::is_recording() const { return is_playing() && _record_trigger_flag; }

PlayheadInfo::RecordState PlayheadInfo::get_record_state() const {
  if (!is_record_triggered()) {
    return RecordState_OFF;
  }
  return _play_state == PlayState_PLAYING ? RecordState_ON : RecordState_TRIGGERED;
}

bool PlayheadInfo::play_state_changed() const {
  update();
  return _play_state != _old_play_state;
}

bool PlayheadInfo::record_trigger_changed() const {
  update();
  return _record_trigger_flag != _old_record_trigger_flag;
}

bool PlayheadInfo::loop_changed() const {
  return _loop_flag.did_value_change() || _loop_begin_pos.did_value_change() || _loop_end_pos.did_value_change();
}

// Setters -----------------------------------------------------------------------

void PlayheadInfo::ext_do_set_position(double pos) {
  std::array<std::uint8_t, 8> bytes{};
  kiv::util::BinaryStreamOutputNa out(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  out.write(pos);
  _position_cue.fire(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  update();
}

void PlayheadInfo::ext_do_set_play_state(PlayState state) {
  fire_byte(_play_state_cue, state);
  update();
}

void PlayheadInfo::ext_do_set_record_trigger(bool flag) {
  fire_byte(_record_trigger_cue, flag ? TRIGGER_ON : TRIGGER_OFF);
  update();
}

void PlayheadInfo::ext_set_position(double pos) {
  update();
  if (is_recording()) {
    ext_do_set_record_trigger(false);
  }
  ext_do_set_position(pos > 0.0 ? pos : 0.0);
}

void PlayheadInfo::ext_toggle_trigger_record() { ext_do_set_record_trigger(!is_record_triggered()); }

void PlayheadInfo::ext_enable_loop(bool enable_flag) { _loop_flag = enable_flag; }

void PlayheadInfo::ext_set_loop(double begin, double end) {
  if (!std::isfinite(begin) || !std::isfinite(end)) {
    return;
  }
  if (end == begin) {
    ext_enable_loop(false);
    return;
  }
  if (end < begin) {
    std::swap(begin, end);
  }
  _loop_flag = true;
  _loop_begin_pos = begin;
  _loop_end_pos = end;
}

double PlayheadInfo::get_return_position() const {
  if (is_loop_enabled()) {
    return _loop_begin_pos;
  }
  const auto *client_data = get_ancestor_ptr<ClientData>();
  return client_data != nullptr ? static_cast<double>(client_data->_view_sequence_info._cursor_x) : 0.0;
}

// Position session ---------------------------------------------------------------

bool PlayheadInfo::start_session_position() {
  trace_op("kiv::tessor::model::PlayheadInfo::start_session_position");
  return _tx_session_guard.start();
}

void PlayheadInfo::session_set_position(double pos) {
  trace_op("kiv::tessor::model::PlayheadInfo::session_set_position", text_of("pos=%1% ", pos));
  if (!_tx_session_guard.is_started()) {
    return;
  }
  wielded(_tx_session_guard, [&] { ext_set_position(pos); });
}

void PlayheadInfo::session_add_to_position(double delta) {
  update();
  session_set_position(_position + delta);
}

void PlayheadInfo::commit_session_position() {
  trace_op("kiv::tessor::model::PlayheadInfo::commit_session_position");
  if (_tx_session_guard.is_started()) {
    _tx_session_guard.commit();
  }
}

void PlayheadInfo::revert_session_position() {
  trace_op("kiv::tessor::model::PlayheadInfo::revert_session_position");
  if (_tx_session_guard.is_started()) {
    _tx_session_guard.revert();
    update();
  }
}

// Loop session ---------------------------------------------------------------------

bool PlayheadInfo::start_session_loop() {
  trace_op("kiv::tessor::model::PlayheadInfo::start_session_loop");
  _loop_enable_flag = false;
  _loop_set_flag = false;
  return Root::start_recorded_below(*this, _tx_session_guard);
}

void PlayheadInfo::session_enable_loop(bool enable_flag) {
  trace_op("kiv::tessor::model::PlayheadInfo::session_enable_loop", text_of("enable_flag=%1% ", enable_flag));
  if (!_tx_session_guard.is_started()) {
    return;
  }
  wielded(_tx_session_guard, [&] { ext_enable_loop(enable_flag); });
  _loop_enable_flag = true;
}

void PlayheadInfo::session_set_loop(double begin, double end) {
  trace_op("kiv::tessor::model::PlayheadInfo::session_set_loop", text_of("begin_pos=%1% end_pos=%2% ", begin, end));
  if (!_tx_session_guard.is_started()) {
    return;
  }
  if (end == begin) {
    session_enable_loop(false);
    return;
  }
  wielded(_tx_session_guard, [&] { ext_set_loop(begin, end); });
  _loop_set_flag = true;
}

void PlayheadInfo::commit_session_loop() {
  trace_op("kiv::tessor::model::PlayheadInfo::commit_session_loop");
  if (!_tx_session_guard.is_started()) {
    return;
  }
  const char *label = "Loop";
  if (_loop_set_flag) {
    label = "Set Loop";
  } else if (_loop_enable_flag) {
    label = is_loop_enabled() ? "Enable Loop" : "Disable Loop";
  }
  Root::set_scribe_metadata_below(*this, label);
  _tx_session_guard.commit();
}

void PlayheadInfo::revert_session_loop() {
  trace_op("kiv::tessor::model::PlayheadInfo::revert_session_loop");
  if (_tx_session_guard.is_started()) {
    _tx_session_guard.revert();
  }
}

// Transactions ---------------------------------------------------------------------

void PlayheadInfo::tx_play() {
  trace_op("kiv::tessor::model::PlayheadInfo::tx_play");
  if (!_tx_session_guard.start()) {
    return;
  }
  update();
  if (_play_state == PlayState_PLAYING) {
    if (is_recording()) {
      ext_do_set_record_trigger(false);
    } else {
      // Fired again, so that playback restarts from it.
      ext_set_position(_position);
    }
  }
  ext_do_set_play_state(PlayState_PLAYING);
  _tx_session_guard.commit();
}

void PlayheadInfo::tx_stop(double pos, bool cancel_record_flag) {
  trace_op("kiv::tessor::model::PlayheadInfo::tx_stop",
           text_of("pos=%1% cancel_record_flag=%2% ", pos, cancel_record_flag));
  if (!_tx_session_guard.start()) {
    return;
  }
  update();
  if (is_recording() && !cancel_record_flag) {
    ext_do_set_record_trigger(false);
  }
  if (_play_state == PlayState_STOPPED) {
    const double back = get_return_position();
    ext_set_position(_position != 0.0 && _position <= back ? 0.0 : back);
  } else {
    // Without the recording check: a cancelled take keeps the arm.
    ext_do_set_position(pos > 0.0 ? pos : 0.0);
  }
  ext_do_set_play_state(PlayState_STOPPED);
  if (cancel_record_flag) {
    fire_byte(_record_trigger_cue, TRIGGER_CANCEL);
    update();
  }
  _tx_session_guard.commit();
}

void PlayheadInfo::tx_toggle_trigger_record() {
  trace_op("kiv::tessor::model::PlayheadInfo::tx_toggle_trigger_record");
  if (!_tx_session_guard.start()) {
    return;
  }
  ext_toggle_trigger_record();
  _tx_session_guard.commit();
}

void PlayheadInfo::tx_toggle_trigger_record(double pos) {
  trace_op("kiv::tessor::model::PlayheadInfo::tx_toggle_trigger_record", text_of("pos=%1% ", pos));
  if (!_tx_session_guard.start()) {
    return;
  }
  ext_do_set_position(pos > 0.0 ? pos : 0.0);
  ext_toggle_trigger_record();
  _tx_session_guard.commit();
}

void PlayheadInfo::tx_enable_loop(bool enable_flag) {
  trace_op("kiv::tessor::model::PlayheadInfo::tx_enable_loop", text_of("enable_flag=%1% ", enable_flag));
  if (!Root::start_recorded_below(*this, _tx_session_guard)) {
    return;
  }
  ext_enable_loop(enable_flag);
  Root::set_scribe_metadata_below(*this, enable_flag ? "Enable Loop" : "Disable Loop");
  _tx_session_guard.commit();
}

void PlayheadInfo::tx_set_loop(double begin, double end) {
  trace_op("kiv::tessor::model::PlayheadInfo::tx_set_loop", text_of("begin_pos=%1% end_pos=%2% ", begin, end));
  if (end == begin) {
    tx_enable_loop(false);
    return;
  }
  if (!std::isfinite(begin) || !std::isfinite(end) || !Root::start_recorded_below(*this, _tx_session_guard)) {
    return;
  }
  ext_set_loop(begin, end);
  Root::set_scribe_metadata_below(*this, "Set Loop");
  _tx_session_guard.commit();
}

} // namespace kiv::tessor::model
