#pragma once

#include "kiv/lurn/ParamHubObsInterface.h"

#include <memory>

namespace kiv::gesk {
class DescParamList;
}

namespace kiv::lurn {

// A parameter hub observer whose aggregated state its client reads on its
// own thread through process_param_queue.
class ParamStateInterface : public ParamHubObsInterface {
public:
  void process_param_queue() { do_process_param_queue(); }

protected:
  virtual void do_process_param_queue() = 0;
};

// The client of a parameter state: receives the aggregated messages inside
// its own scans, and is told when it should run process_param_queue.
class ParamStateClientCbInterface : public ParamHubObsInterface {
public:
  void notify_param_change() { do_notify_param_change(); }

protected:
  virtual void do_notify_param_change() = 0;
};

// Makes the client of a new parameter state; the caller owns it.
class ParamStateClientCbFactoryInterface {
public:
  virtual ~ParamStateClientCbFactoryInterface() = default;
  ParamStateClientCbInterface *create_param_cb(ParamStateInterface &state) { return do_create_param_cb(state); }

protected:
  virtual ParamStateClientCbInterface *do_create_param_cb(ParamStateInterface &state) = 0;
};

// Makes a hub observer for a plug-in of the given parameters; the caller
// owns it. Null when it could not be made.
class ParamRawFactoryInterface {
public:
  virtual ~ParamRawFactoryInterface() = default;
  ParamHubObsInterface *create(const kiv::gesk::DescParamList &desc) { return do_create(desc); }

protected:
  virtual ParamHubObsInterface *do_create(const kiv::gesk::DescParamList &desc) = 0;
};

} // namespace kiv::lurn
