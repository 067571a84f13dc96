#include "kiv/tessor/model/Sticky.h"

#include "kiv/tessor/model/Root.h"
#include "kiv/tessor/model/Trace.h"
#include "kiv/tessor/model/Track.h"
#include "kiv/txt/out/Print.h"

#include <cmath>

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

Sticky::Sticky(kiv::vorl::DocumentBase &document)
    : TemporalEvent(document), _width(document), _height(document), _content(document),
      _tx_session_guard(document) {
  _content.set_inline(true);
  _content.push_encoder_escaped_ascii();
}

void Sticky::ctor(kiv::vorl::Args &) {
  _width = 150.0;
  _height = 130.0;
}

void Sticky::declare() {
  kiv::vorl::ClassDescription<Sticky> &cdm = kiv::vorl::ClassDescription<Sticky>::use();
  cdm.set_name("kiv.tessor.Sticky");
  cdm.inherit<TemporalEvent>();
  cdm.push_var_desc(&Sticky::_width, "_width");
  cdm.push_var_desc(&Sticky::_height, "_height");
  cdm.push_var_desc(&Sticky::_content, "_content");
  kiv::vorl::ClassDescManager::declare(cdm);
}

std::int64_t Sticky::get_track_nbr() const {
  const Track *track = get_ancestor_ptr<Track>();
  return track != nullptr ? track->get_track_nbr() : -1;
}

void Sticky::ext_set_size(double width, double height) {
  _width = width;
  _height = height;
}

void Sticky::ext_set_content(const std::string &content) { _content.set(content); }

void Sticky::tx_set_content(const std::string &content) {
  trace_op("kiv::tessor::model::Sticky::tx_set_content");
  if (!Root::start_recorded_below(*this, _tx_session_guard)) {
    return;
  }
  ext_set_content(content);
  Root::set_scribe_metadata_below(*this, "Change Sticky Content");
  _tx_session_guard.commit();
}

bool Sticky::start_session() {
  trace_op("kiv::tessor::model::Sticky::start_session");
  return _tx_session_guard.start();
}

namespace {

void clamp_into(double &delta, const Range<double> &range) {
  if (range._max < range._min) {
    return;
  }
  range.limit_in_place(delta);
}

} // namespace

void Sticky::session_change_size(double &width_delta, double &height_delta) {
  kiv::txt::out::Print text;
  // The formatter takes finite numbers only; a view hands nothing else.
  if (std::isfinite(width_delta) && std::isfinite(height_delta)) {
    text.print("width_delta=%1% height_delta=%2% ").arg(width_delta).arg(height_delta);
  }
  trace_op("kiv::tessor::model::Sticky::session_change_size", text);
  if (!std::isfinite(width_delta) || !std::isfinite(height_delta)) {
    width_delta = 0.0;
    height_delta = 0.0;
    return;
  }
  kiv::vorl::TxSessionGuard::AutoWield wield(_tx_session_guard);
  clamp_into(width_delta, get_width_delta_range());
  clamp_into(height_delta, get_height_delta_range());
  ext_set_size(get_width() + width_delta, get_height() + height_delta);
}

void Sticky::commit_session() {
  trace_op("kiv::tessor::model::Sticky::commit_session");
  _tx_session_guard.commit();
}

void Sticky::revert_session() {
  trace_op("kiv::tessor::model::Sticky::revert_session");
  _tx_session_guard.revert();
}

void Sticky::intersect_track_nbr_delta_range(Range<std::int64_t> &range) const {
  Root *root = get_ancestor_ptr<Root>();
  const std::int64_t n = get_track_nbr();
  const std::int64_t count = root != nullptr ? root->get_nbr_track() : 0;
  range.raise_min(-n);
  range.lower_max(count - 1 - n);
}

} // namespace kiv::tessor::model
