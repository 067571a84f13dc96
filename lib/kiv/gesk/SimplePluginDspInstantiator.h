#pragma once

#include "kiv/gesk/SimpleFactoryBase.h"
#include "kiv/pibase/BidirComPoint.h"

namespace kiv::gesk {

// The instantiator of a factory table row (SimplePluginEntry::InstFncPtr)
// for a processor T made as new T(bdcp, factory, identifier); T installs
// itself on bdcp and deletes itself on DESTROY. Nothing escapes: when the
// allocation or the constructor throws, the point is emptied again (a base
// may have installed an object that no longer exists), so that the factory
// sees an instantiation that produced nothing.
template <class T>
class SimplePluginDspInstantiator {
public:
  static void instantiate(kiv::pibase::BidirComPoint &bdcp, SimpleFactoryBase &factory, const char *unique_id_0) {
    try {
      new T(bdcp, factory, unique_id_0);
    } catch (...) {
      bdcp._plug_data_ptr = nullptr;
      bdcp._to_plug_fnc_ptr = nullptr;
    }
  }
};

} // namespace kiv::gesk
