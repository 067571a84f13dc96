#pragma once

// An audio pin: its name and one name per channel (one or two channels).

#include <string>
#include <vector>

namespace nudd {

class PinProperty {
public:
  PinProperty() : PinProperty(1) {}
  explicit PinProperty(int nbr_chn) : _chn_name_arr(static_cast<size_t>(nbr_chn < 1 ? 1 : nbr_chn)) {}
  virtual ~PinProperty() = default;

  const std::string &get_name() const { return _name; }
  void set_name(const std::string &name) { _name = name; }
  int get_nbr_chn() const { return static_cast<int>(_chn_name_arr.size()); }
  // New channels get empty names.
  void set_nbr_chn(int nbr_chn) { _chn_name_arr.resize(static_cast<size_t>(nbr_chn < 1 ? 1 : nbr_chn)); }
  const std::string &get_chn_name(int chn) const { return _chn_name_arr.at(static_cast<size_t>(chn)); }
  void set_chn_name(int chn, const std::string &name) { _chn_name_arr.at(static_cast<size_t>(chn)) = name; }

private:
  std::string _name;
  std::vector<std::string> _chn_name_arr;
};

} // namespace nudd
