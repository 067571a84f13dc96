#pragma once

#include "kiv/tessor/model/Range.h"
#include "kiv/tessor/model/TemporalEvent.h"
#include "kiv/vorl/collab/TxSessionGuard.h"
#include "kiv/vorl/object/Blob.h"
#include "kiv/vorl/object/Float64.h"

#include <cstdint>
#include <string>

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// A sticky note pinned at a position of a track.
class Sticky : public TemporalEvent {
public:
  explicit Sticky(kiv::vorl::DocumentBase &document);
  Sticky(const Sticky &) = delete;
  Sticky &operator=(const Sticky &) = delete;
  // The creation hook: no arguments; 150 by 130 pixels.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  // Sizes in view pixels, whatever the zoom.
  static constexpr double MIN_WIDTH = 80.0;
  static constexpr double MAX_WIDTH = 300.0;
  static constexpr double MIN_HEIGHT = 60.0;
  static constexpr double MAX_HEIGHT = 300.0;

  double get_width() const { return _width; }
  double get_height() const { return _height; }
  std::string get_content() const { return _content.to_string(); }
  // The owning track's number; -1 outside a track.
  std::int64_t get_track_nbr() const;
  bool size_changed() const { return _width.did_value_change() || _height.did_value_change(); }
  bool content_changed() const { return _content.did_data_change(); }

  // Inside an open transaction, unchecked.
  void ext_set_size(double width, double height);
  void ext_set_content(const std::string &content);
  // One undo step "Change Sticky Content"; nothing when no session can
  // start.
  void tx_set_content(const std::string &content);

  // A resize drag: one transaction that is no undo step. start_session is
  // false while another session is open.
  bool start_session();
  // Clamps the deltas into the size limits, applies them and hands back
  // what was applied; each call adds to the size the last one reached.
  void session_change_size(double &width_delta, double &height_delta);
  void commit_session();
  void revert_session();

  Range<double> get_width_delta_range() const { return {MIN_WIDTH - get_width(), MAX_WIDTH - get_width()}; }
  Range<double> get_height_delta_range() const { return {MIN_HEIGHT - get_height(), MAX_HEIGHT - get_height()}; }
  // The note stays on an existing track when the selection moves it.
  void intersect_track_nbr_delta_range(Range<std::int64_t> &range) const;

  kiv::vorl::Float64 _width;
  kiv::vorl::Float64 _height;
  kiv::vorl::Blob _content;

private:
  kiv::vorl::TxSessionGuard _tx_session_guard;
};

} // namespace kiv::tessor::model
