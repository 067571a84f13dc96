#include "kiv/tessor/model/Rack.h"

#include "kiv/gesk/ParamTplVol.h"
#include "kiv/tessor/model/Master.h"
#include "kiv/tessor/model/Root.h"
#include "kiv/tessor/model/SampleInfo.h"
#include "kiv/tessor/model/SignalPayload.h"
#include "kiv/tessor/model/Trace.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/DataMaster.h"
#include "kiv/vorl/object/DocumentBase.h"

#include <algorithm>
#include <typeinfo>

namespace kiv::tessor::model {

Rack::Rack(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _display_name(document), _plugin_arr(document), _post_plugin_arr(document),
      _connection_coll(document), _send_arr(document), _sample_ref(document), _position_x(document),
      _position_y(document), _client_data_coll(document), _tx_session_guard(document),
      // The gain processor's volume description; the mixer's faders use the same.
      _param_tpl_vol_aptr(std::make_unique<kiv::gesk::ParamTplVol>("V\nVol\nVolume", 10.0, 4.0, 0, "%1m5rp1vf+%")) {
  _display_name.set_inline(true);
  _display_name.push_encoder_escaped_ascii();
}

Rack::~Rack() = default;

void Rack::declare() {
  kiv::vorl::ClassDescription<Rack> &cdm = kiv::vorl::ClassDescription<Rack>::use();
  cdm.set_name("kiv.tessor.Rack");
  cdm.push_var_desc(&Rack::_display_name, "_display_name");
  cdm.push_var_desc(&Rack::_plugin_arr, "_plugin_arr");
  cdm.push_var_desc(&Rack::_post_plugin_arr, "_post_plugin_arr");
  cdm.push_var_desc(&Rack::_connection_coll, "_connection_coll");
  cdm.push_var_desc(&Rack::_send_arr, "_send_arr");
  cdm.push_var_desc(&Rack::_sample_ref, "_sample_ref");
  cdm.push_var_desc(&Rack::_position_x, "_position_x");
  cdm.push_var_desc(&Rack::_position_y, "_position_y");
  cdm.push_var_desc(&Rack::_client_data_coll, "_client_data_coll");
  kiv::vorl::ClassDescManager::declare(cdm);
}

bool Rack::is_base_rack() const { return typeid(*this) == typeid(Rack); }

bool Rack::start_recorded() { return Root::start_recorded_below(*this, _tx_session_guard); }

void Rack::set_scribe_metadata(const std::string &label) { Root::set_scribe_metadata_below(*this, label); }

void Rack::tx_set_display_name(const std::string &name) {
  if (!start_recorded()) {
    return;
  }
  ext_set_display_name(name);
  set_scribe_metadata("Change Rack Name");
  _tx_session_guard.commit();
}

void Rack::ext_set_position(std::int64_t x, std::int64_t y) {
  _position_x = x;
  _position_y = y;
}

void Rack::tx_set_position(int x, int y) {
  trace_op("kiv::tessor::model::Rack::tx_set_position", "x=" + std::to_string(x) + " y=" + std::to_string(y) + " ");
  if (!start_recorded()) {
    return;
  }
  ext_set_position(x, y);
  set_scribe_metadata("Move Rack Position");
  _tx_session_guard.commit();
}

Sample *Rack::get_sample_ptr() const { return _sample_ref; }

Sample *Rack::get_old_sample_ptr() const { return _sample_ref.get_old_ptr(); }

void Rack::tx_set_sample(const Sample &sample) {
  trace_op("kiv::tessor::model::Rack::tx_set_sample", "sample.get_ref ()=" + std::to_string(sample.get_ref()) + " ");
  if (!start_recorded()) {
    return;
  }
  ext_set_sample(&sample);
  set_scribe_metadata("Bounce");
  _tx_session_guard.commit();
}

void Rack::invalidate_freeze(const Plugin &plugin) {
  const Plugin *last = last_cur();
  if (last == nullptr || last == &plugin) {
    return;
  }
  _freeze_valid_flag = false;
}

namespace {

void intersect_delta_range(Rack::Range &range, std::int64_t position) {
  // The low 32 bits, signed: the view's positions are ints.
  const auto pos = static_cast<std::int64_t>(static_cast<std::int32_t>(static_cast<std::uint32_t>(position)));
  range.raise_min(-pos);
  range.lower_max(Rack::POSITION_DELTA_MAX);
}

} // namespace

void Rack::intersect_position_x_delta_range(Range &range) const { intersect_delta_range(range, _position_x); }

void Rack::intersect_position_y_delta_range(Range &range) const { intersect_delta_range(range, _position_y); }

int Rack::get_order_in_section() const {
  const kiv::vorl::Object *parent = get_parent_ptr();
  const auto *arr = dynamic_cast<const kiv::vorl::Array<Rack> *>(parent);
  if (arr == nullptr) {
    return 0;
  }
  int count = 0;
  for (auto it = arr->begin(kiv::vorl::FindMask_CUR); !it.is_end(); ++it) {
    if (&*it == this) {
      break;
    }
    if (typeid(*it) == typeid(*this)) {
      ++count;
    }
  }
  return count;
}

bool Rack::display_cmp(const Rack *a, const Rack *b) {
  const bool a_master = dynamic_cast<const Master *>(a) != nullptr;
  const bool b_master = dynamic_cast<const Master *>(b) != nullptr;
  if (a_master != b_master) {
    return b_master;
  }
  return a->get_order() < b->get_order();
}

bool Rack::operator<(const Rack &other) const {
  if (Root *root = get_ancestor_ptr<Root>()) {
    if (const ClientData *client_data = root->use_self_client_data()) {
      const Selection &selection = client_data->use_selection_plugin_rack();
      const bool this_flag = selection.contains(*this);
      const bool other_flag = selection.contains(other);
      if (this_flag != other_flag) {
        return other_flag;
      }
    }
  }
  return get_ref() < other.get_ref();
}

double Rack::conv_val_nat_to_norm(double nat) const {
  double norm = 0.0;
  if (_param_tpl_vol_aptr->conv_nat_to_norm(nat, norm) != 0) {
    return 0.0;
  }
  return norm;
}

// Signals -------------------------------------------------------------------

void Rack::send_local(Signal signal, const std::vector<std::uint8_t> &payload) {
  kiv::mem::SharedPtr<std::vector<std::uint8_t>> data_sptr;
  if (!payload.empty()) {
    data_sptr = kiv::mem::SharedPtr<std::vector<std::uint8_t>>(new std::vector<std::uint8_t>(payload));
  }
  send_signal(static_cast<std::uint32_t>(signal), data_sptr);
}

void Rack::signal_bounce_done(const std::string &path) {
  std::vector<std::uint8_t> bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  out.write(path);
  send_local(Signal_BOUNCE_DONE, bytes);
}

void Rack::signal_freeze_validity_changed() { send_local(Signal_FREEZE_VALIDITY_CHANGED, {}); }

void Rack::signal_reset_vu_clip() { send_local(Signal_RESET_VU_CLIP, {}); }

std::string Rack::get_signal_bounce_done(const kiv::vorl::DataMaster &data) {
  kiv::util::BinaryStreamInput in(data.data(), data.size());
  std::string path;
  if (in.read(path) != 0) {
    return std::string();
  }
  return path;
}

void Rack::signal_add_sample(const SampleInfo &info) {
  std::vector<std::uint8_t> bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  info.write(out);
  send_local(Signal_ADD_SAMPLE, bytes);
}

bool Rack::get_signal_add_sample(SampleInfo &info, const kiv::vorl::DataMaster &data) {
  SampleInfo read;
  if (!read_signal_payload(data, "Rack::get_signal_add_sample()",
                           [&](kiv::util::BinaryStreamInput &in) { return read.read(in); })) {
    return false;
  }
  info = read;
  return true;
}

} // namespace kiv::tessor::model
