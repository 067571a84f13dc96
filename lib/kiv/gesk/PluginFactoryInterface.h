#pragma once

#include "kiv/gesk/ComponentInterface.h"
#include "kiv/pibase/BidirComPoint.h"
#include "kiv/smev/PluginFactory.h"

namespace kiv::gesk {

// The factory of a plug-in library in object form: the host's refresh,
// instantiation and identifier search, over protected do_... virtuals.
class PluginFactoryInterface : public ComponentInterface {
public:
  using RefreshType = kiv::smev::PluginFactory::RefreshType;

  // blacklist_0: identifiers to leave out, each followed by a line feed.
  int plug_refresh(const char *blacklist_0, RefreshType refresh_type) {
    return do_plug_refresh(blacklist_0, refresh_type);
  }
  // Creates the plug-in and fills the plug-in half of bdcp.
  int plug_instantiate(const char *unique_id_0, kiv::pibase::BidirComPoint &bdcp) {
    return do_plug_instantiate(unique_id_0, bdcp);
  }
  // txt_0 holds len characters and a zero; len is written back.
  int plug_find_closest_unique_id(const char *unique_id_0, char *txt_0, int &len) {
    return do_plug_find_closest_unique_id(unique_id_0, txt_0, len);
  }

protected:
  virtual int do_plug_refresh(const char *blacklist_0, RefreshType refresh_type) = 0;
  virtual int do_plug_instantiate(const char *unique_id_0, kiv::pibase::BidirComPoint &bdcp) = 0;
  virtual int do_plug_find_closest_unique_id(const char *unique_id_0, char *txt_0, int &len) = 0;
};

} // namespace kiv::gesk
