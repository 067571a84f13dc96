#pragma once

#include "kiv/tessor/model/ClientAudioMidiData.h"
#include "kiv/tessor/model/ClientData.h"
#include "kiv/tessor/model/ConnectionRack.h"
#include "kiv/tessor/model/Rack.h"
#include "kiv/tessor/model/SampleObject.h"
#include "kiv/tessor/model/Signature.h"
#include "kiv/tessor/model/Tempo.h"
#include "kiv/vorl/object/Array.h"
#include "kiv/vorl/object/Collection.h"
#include "kiv/vorl/object/Object.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// The root of the project document.
class Root : public kiv::vorl::Object {
public:
  // The document format, reported for every document of this schema.
  static constexpr const char *FORMAT_VERSION = "KivTessor.Beta.Rev71280";

  explicit Root(kiv::vorl::DocumentBase &document);
  Root(const Root &) = delete;
  Root &operator=(const Root &) = delete;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  kiv::vorl::Collection<ClientData> _client_data_coll;
  kiv::vorl::Collection<ClientAudioMidiData> _client_audio_midi_data_coll;
  kiv::vorl::Collection<Tempo> _tempo_coll;
  kiv::vorl::Collection<Signature> _signature_coll;
  kiv::vorl::Array<Rack> _rack_arr;
  kiv::vorl::Collection<ConnectionRack> _connection_coll;
  kiv::vorl::Collection<SampleObject> _sample_coll;
};

} // namespace kiv::tessor::model
