#pragma once

#include "kiv/tessor/model/ClientRackData.h"
#include "kiv/tessor/model/ConnectionPlugin.h"
#include "kiv/tessor/model/Plugin.h"
#include "kiv/tessor/model/Sample.h"
#include "kiv/tessor/model/Send.h"
#include "kiv/vorl/object/Array.h"
#include "kiv/vorl/object/Blob.h"
#include "kiv/vorl/object/Collection.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/object/Object.h"
#include "kiv/vorl/object/ObjectRef.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// One channel strip: its plug-in chain, connections, sends, bounced
// sample, place in the rack view and one record per user.
class Rack : public kiv::vorl::Object {
public:
  explicit Rack(kiv::vorl::DocumentBase &document);
  Rack(const Rack &) = delete;
  Rack &operator=(const Rack &) = delete;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  // The local user's record, or null; cached by reference.
  ClientRackData *use_self_client_data() const;
  // Racks outside the local user's plug-in rack selection before those in
  // it; otherwise (also without client data) by reference.
  bool operator<(const Rack &other) const;
  // Shown shrunk for the local user, and the scale of its tracks then.
  bool is_shrink() const;
  double get_shrink_factor() const;

  kiv::vorl::Blob _display_name;
  kiv::vorl::Array<Plugin> _plugin_arr;
  kiv::vorl::Array<Plugin> _post_plugin_arr;
  kiv::vorl::Collection<ConnectionPlugin> _connection_coll;
  kiv::vorl::Array<Send> _send_arr;
  kiv::vorl::ObjectRef<Sample> _sample_ref;
  kiv::vorl::Int64 _position_x;
  kiv::vorl::Int64 _position_y;
  kiv::vorl::Collection<ClientRackData> _client_data_coll;

private:
  mutable std::int64_t _self_client_data_ref = 0;
};

} // namespace kiv::tessor::model
