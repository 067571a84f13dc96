#pragma once

#include "kiv/smev/PluginDsp.h"

#include <string>

namespace kiv::gesk {

// One parameter as the rest of the system sees it: conversions between its
// normalised, natural and text values, and its properties. The value given
// to conv_to_str and returned by conv_from_str is the public value (natural
// or normalised, as _val_public says). Implementations are shared read-only
// through kiv::mem::SharedPtr; every operation is const.
class ParamInterface {
public:
  struct Prop {
    std::string _name; // variants separated by line feeds, shortest first
    std::string _unit;
    int _flags = 0;     // ParamPropFlag bits
    kiv::smev::PluginDsp::ParamDir _dir = kiv::smev::PluginDsp::ParamDir_STATEFUL;
    kiv::smev::PluginDsp::ParamPredef _predef = kiv::smev::PluginDsp::ParamPredef_UNDEFINED;
    kiv::smev::PluginDsp::ParamType _type = kiv::smev::PluginDsp::ParamType_UNDEFINED;
    int _validity = 0;  // ParamPropValidity bits
    kiv::smev::PluginDsp::ParamRange _time_range = kiv::smev::PluginDsp::ParamRange_CONTINUOUS;
    kiv::smev::PluginDsp::ParamRange _val_range = kiv::smev::PluginDsp::ParamRange_CONTINUOUS;
    kiv::smev::PluginDsp::ParamPublicVal _val_public = kiv::smev::PluginDsp::ParamPublicVal_NORMALISED;
    double _min_val = 0;
    double _max_val = 0;
  };

  virtual ~ParamInterface() = default;

  int get_prop(Prop &prop) const { return do_get_prop(prop); }
  int conv_norm_to_nat(double norm, double &nat) const { return do_conv_norm_to_nat(norm, nat); }
  int conv_nat_to_norm(double nat, double &norm) const { return do_conv_nat_to_norm(nat, norm); }
  // Writes at most max_len characters plus a terminator.
  int conv_to_str(double val, char *txt, long max_len) const { return do_conv_to_str(val, txt, max_len); }
  int conv_from_str(const char *txt, double &val) const { return do_conv_from_str(txt, val); }

protected:
  virtual int do_get_prop(Prop &prop) const = 0;
  virtual int do_conv_norm_to_nat(double norm, double &nat) const = 0;
  virtual int do_conv_nat_to_norm(double nat, double &norm) const = 0;
  virtual int do_conv_to_str(double val, char *txt, long max_len) const = 0;
  virtual int do_conv_from_str(const char *txt, double &val) const = 0;
};

} // namespace kiv::gesk
