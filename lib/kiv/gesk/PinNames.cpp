#include "kiv/gesk/PinNames.h"

#include "kiv/gesk/ToolsMisc.h"
#include "kiv/smev/Err.h"

namespace kiv::gesk {

namespace {

bool is_dir_valid(kiv::smev::PinDir dir) {
  return dir == kiv::smev::PinDir_IN || dir == kiv::smev::PinDir_OUT;
}

} // namespace

void PinNames::add_pin(kiv::smev::PinDir dir, const char *name) {
  if (is_dir_valid(dir)) {
    _side_arr[dir].emplace_back((name != nullptr) ? name : "");
  }
}

void PinNames::clear() {
  for (auto &side : _side_arr) {
    side.clear();
  }
}

int PinNames::get_audio_pin_name(int pin, kiv::smev::PinDir dir, char *name, int max_len, int &state) const {
  if (pin < 0 || !is_dir_valid(dir)) {
    return kiv::smev::Err_OUT_OF_RANGE;
  }
  const std::vector<std::string> &side = _side_arr[dir];
  if (std::size_t(pin) >= side.size()) {
    state = 0;
    return 0;
  }
  if (name == nullptr || max_len < 0) {
    return kiv::smev::Err_OUT_OF_RANGE;
  }
  ToolsMisc::print_name_bestfit(name, max_len, side[std::size_t(pin)].c_str());
  state = 1;
  return 0;
}

} // namespace kiv::gesk
