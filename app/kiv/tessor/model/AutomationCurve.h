#pragma once

#include "kiv/tessor/model/AutomationPoint.h"
#include "kiv/tessor/model/PluginScope.h"
#include "kiv/tessor/model/TemporalEventGroup.h"
#include "kiv/vorl/collab/TxSessionGuard.h"
#include "kiv/vorl/object/Blob.h"
#include "kiv/vorl/object/Enum.h"
#include "kiv/vorl/object/Int64.h"

#include <cstdint>
#include <list>
#include <set>
#include <string>

namespace kiv::vorl {
class Args;
class DocumentBase;
class ObjectMoldData;
} // namespace kiv::vorl

namespace kiv::util {
class BinaryStreamInput;
class BinaryStreamOutputBase;
} // namespace kiv::util

namespace kiv::tessor::model {

class ParamInfo;
class Plugin;

// The points of one automated parameter of a plug-in. It declares the
// plug-in scope enumeration, which its scope member uses.
class AutomationCurve : public TemporalEventGroup {
public:
  explicit AutomationCurve(kiv::vorl::DocumentBase &document);
  AutomationCurve(const AutomationCurve &) = delete;
  AutomationCurve &operator=(const AutomationCurve &) = delete;
  // The creation hook: the plug-in identifier, the parameter scope and index.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  // The identity of a curve's target.
  class Key {
  public:
    Key() = default;
    explicit Key(const AutomationCurve &curve);
    Key(std::string dsp_identifier, PluginScope scope, std::int64_t index)
        : _dsp_identifier(std::move(dsp_identifier)), _plugin_scope(scope), _param_index(index) {}
    bool operator==(const Key &other) const = default;
    // By identifier (byte-wise), then scope, then index.
    bool operator<(const Key &other) const;

    std::string _dsp_identifier;
    PluginScope _plugin_scope = PluginScope_MAIN;
    std::int64_t _param_index = 0;
  };

  // A curve outside the document: its target and its points in order.
  class RawData {
  public:
    RawData() = default;
    explicit RawData(const AutomationCurve &curve);
    virtual ~RawData() = default;

    std::string _dsp_identifier;
    PluginScope _plugin_scope = PluginScope_MAIN;
    std::int64_t _param_index = 0;
    std::list<AutomationPoint::RawData> _point_list;

    // Identifier, scope byte, index, point count, the points.
    void write(kiv::util::BinaryStreamOutputBase &stream) const;
    // Always 0; a field the stream cannot supply keeps its value, and only
    // the points whose bytes are there are read.
    int read(kiv::util::BinaryStreamInput &stream);
  };
  // Inside an open transaction: a new point applied from the record.
  kiv::vorl::Collection<TemporalEvent>::iterator ext_add_point(const AutomationPoint::RawData &raw_data);
  // Inside an open transaction: one new point per record; the target and
  // the points already there stay.
  void ext_set(const RawData &raw_data);
  bool matches(const std::string &dsp_identifier, PluginScope scope, std::int64_t index) const;
  kiv::vorl::Collection<TemporalEvent>::iterator ext_add_point(double position, double value,
                                                               kiv::lurn::ParamPoint::Type type);
  // One undo step "Add Automation Point" that selects the new point; the
  // end while another session is open.
  kiv::vorl::Collection<TemporalEvent>::iterator tx_add_point(double position, double value,
                                                              kiv::lurn::ParamPoint::Type type);

  std::string get_dsp_identifier() const { return _dsp_identifier.to_string(); }
  PluginScope get_plugin_scope() const { return _plugin_scope; }
  std::int64_t get_param_index() const { return _param_index; }
  // The same members of a copied curve that is not in the document.
  static std::string get_dsp_identifier(const kiv::vorl::ObjectMoldData &data);
  static PluginScope get_plugin_scope(const kiv::vorl::ObjectMoldData &data);
  static std::int64_t get_param_index(const kiv::vorl::ObjectMoldData &data);

  // The target parameter's description from the root's catalogue; null
  // (and looked up again next time) while the plug-in is not catalogued or
  // the index lies outside its parameters.
  const ParamInfo *get_param_info_ptr() const;
  // Without a description: false, and the conversions are the identity.
  bool is_continuous() const;
  double pub_2_norm(double x) const;
  double norm_2_pub(double x) const;
  // Asks the plug-in holding the curve to convert values of the target.
  void signal_param_conv_value_req(double value) const;
  void signal_param_conv_value_req(const std::set<double> &values) const;

  kiv::vorl::Blob _dsp_identifier;
  kiv::vorl::Enum<PluginScope, 0, 2> _plugin_scope;
  kiv::vorl::Int64 _param_index;

protected:
  // The event's position.
  double do_get_event_end(const TemporalEvent &event) const override;

private:
  Plugin *use_plugin() const;

  kiv::vorl::TxSessionGuard _tx_session_guard;
  mutable const ParamInfo *_param_info_ptr = nullptr;
};

} // namespace kiv::tessor::model
