#pragma once

#include "kiv/lurn/SmevComponentCommonInterface.h"
#include "kiv/lurn/SmevComponentInterface.h"
#include "kiv/pibase/BidirComPoint.h"
#include "kiv/smev/PluginFactory.h"

#include <string>

namespace kiv::lurn {

// A plug-in library's factory as the engine drives it.
class SmevPluginFactoryInterface : public virtual SmevComponentInterface,
                                   public virtual SmevComponentCommonInterface {
public:
  // blacklist_0: identifiers to leave out, each followed by a line feed.
  int refresh(const char *blacklist_0, kiv::smev::PluginFactory::RefreshType refresh_type) {
    return do_refresh(blacklist_0, refresh_type);
  }
  // Fills the plug-in half of com_point.
  int instantiate(const char *unique_id_0, bool confined_flag, kiv::pibase::BidirComPoint &com_point) {
    return do_instantiate(unique_id_0, confined_flag, com_point);
  }
  // id_list: the closest identifiers, one per line.
  int find_closest_unique_id(const char *unique_id_0, std::string &id_list) {
    return do_find_closest_unique_id(unique_id_0, id_list);
  }

protected:
  virtual int do_refresh(const char *blacklist_0, kiv::smev::PluginFactory::RefreshType refresh_type) = 0;
  virtual int do_instantiate(const char *unique_id_0, bool confined_flag, kiv::pibase::BidirComPoint &com_point) = 0;
  virtual int do_find_closest_unique_id(const char *unique_id_0, std::string &id_list) = 0;
};

} // namespace kiv::lurn
