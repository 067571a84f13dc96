#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nudd {

// Maps the parameter indices the host sees onto the plug-in's own (native)
// ones. The two maps stay inverse permutations of 0..N-1.
//
// The stored form is the list of texts of the settings key
// "parameter_reorder_map": for each host index, the native index, "_" and
// the parameter's name (for a human reader only), mangled.
class ParamReorder {
public:
  // Writes the display name of a native parameter into (txt, max_len).
  using NameProc = std::function<void(long index, char *txt, long max_len)>;

  static constexpr const char *KEY_NAME = "parameter_reorder_map";

  virtual ~ParamReorder() = default;

  // N parameters, identity maps.
  void init(long nbr_param);
  void reset();
  long get_nbr_param() const { return static_cast<long>(_nat_2_wrap.size()); }

  // Indices outside 0..N-1 come back unchanged.
  long map_nat_2_wrap(long index) const;
  long map_wrap_2_nat(long index) const;

  // The texts to store, by host index, names already mangled.
  std::vector<std::string> make_stored_map(const NameProc &name_proc) const;
  // Rebuilds the maps from stored elements (nullopt: an element that is not
  // a text). Bad, doubled or missing entries are completed so that the maps
  // stay permutations.
  void apply_stored_map(const std::vector<std::optional<std::string>> &elt_arr);

  // Every character that is neither an ASCII letter nor a digit becomes "_".
  static std::string mangle_name(const std::string &txt);

private:
  std::vector<long> _nat_2_wrap;
  std::vector<long> _wrap_2_nat;
};

} // namespace nudd
