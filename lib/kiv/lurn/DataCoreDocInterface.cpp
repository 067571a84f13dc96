#include "kiv/lurn/DataCoreDocInterface.h"

#include "kiv/lurn/DataDocument.h"
#include "kiv/lurn/ObjectHandle.h"
#include "kiv/lurn/PatternInterface.h"
#include "kiv/lurn/PluginInterface.h"
#include "kiv/lurn/PluginListInterface.h"
#include "kiv/lurn/PluginPatListInterface.h"
#include "kiv/lurn/SeqTrackInterface.h"
#include "kiv/lurn/SequenceInterface.h"

#include <stdexcept>

namespace kiv::lurn {

const DataDocument &DataCoreDocInterface::use_latest_doc() {
  return dynamic_cast<const DataDocument &>(use_doc_handle().use_latest());
}

// The lists are walked by position: their by-id accessors expect the id.
const PatternInterface *DataCoreDocInterface::use_latest_pattern_tst(std::int32_t pat_id, std::int32_t plug_id) {
  const PluginListInterface &plug_list = use_latest_doc().use_plugin_list();
  for (int plug_pos = 0; plug_pos < plug_list.get_nbr_plugins(); ++plug_pos) {
    if (plug_list.get_plugin_id(plug_pos) == plug_id) {
      const PluginPatListInterface &pat_list = plug_list.use_plugin(plug_id).use_pat_list();
      for (int pat_pos = 0; pat_pos < pat_list.get_nbr_patterns(); ++pat_pos) {
        if (pat_list.get_pattern_id(pat_pos) == pat_id) {
          return &pat_list.use_pattern(pat_id);
        }
      }
      break;
    }
  }
  return nullptr;
}

const PatternInterface &DataCoreDocInterface::use_latest_pattern(std::int32_t pat_id, std::int32_t plug_id) {
  const PatternInterface *pat_ptr = use_latest_pattern_tst(pat_id, plug_id);
  if (pat_ptr == nullptr) {
    throw std::runtime_error("kiv::lurn::DataCoreDocInterface::use_latest_pattern(): unknown identifier");
  }
  return *pat_ptr;
}

const SeqTrackInterface &DataCoreDocInterface::use_latest_track(std::int32_t track_id) {
  const SequenceInterface &seq = use_latest_doc().use_sequence();
  for (int pos = 0; pos < seq.get_nbr_tracks(); ++pos) {
    if (seq.get_track_id(pos) == track_id) {
      return seq.use_track(track_id);
    }
  }
  throw std::runtime_error("kiv::lurn::DataCoreDocInterface::use_latest_track(): unknown identifier");
}

} // namespace kiv::lurn
