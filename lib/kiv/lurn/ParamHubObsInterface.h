#pragma once

#include "kiv/lurn/ParamHub2Msg.h"

namespace kiv::lurn {

// An observer of a parameter hub. A scan is begin_scan, handle_hub_msg for
// each message in order, end_scan (true: something of interest arrived).
class ParamHubObsInterface {
public:
  virtual ~ParamHubObsInterface() = default;

  void begin_scan() { do_begin_scan(); }
  bool end_scan() { return do_end_scan(); }
  void handle_hub_msg(const ParamHub2Msg &msg) { do_handle_hub_msg(msg); }

protected:
  virtual void do_begin_scan() = 0;
  virtual bool do_end_scan() = 0;
  virtual void do_handle_hub_msg(const ParamHub2Msg &msg) = 0;
};

// Told by an aggregator that an update should run soon.
class ParamAggregatorCbInterface {
public:
  virtual ~ParamAggregatorCbInterface() = default;
  void notify_update_needed() { do_notify_update_needed(); }

protected:
  virtual void do_notify_update_needed() = 0;
};

// Receives the ends of manual gestures.
class ParamGestEndInterface {
public:
  virtual ~ParamGestEndInterface() = default;
  void end_gesture(int elt, int index) { do_end_gesture(elt, index); }

protected:
  virtual void do_end_gesture(int elt, int index) = 0;
};

} // namespace kiv::lurn
