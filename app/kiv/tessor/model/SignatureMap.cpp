#include "kiv/tessor/model/SignatureMap.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kiv::tessor::model {

void SignatureMap::set(const kiv::vorl::Collection<Signature> &signature_coll) {
  _info_map.clear();
  std::vector<const Signature *> signatures;
  for (const Signature &signature : signature_coll) {
    if (!signature.was_restored() && Signature::is_valid(signature._numerator, signature._denominator) &&
        std::isfinite(static_cast<double>(signature._position))) {
      signatures.push_back(&signature);
    }
  }
  std::int64_t bar_num = 0;
  for (std::size_t i = 0; i < signatures.size(); ++i) {
    const Signature &sig = *signatures[i];
    const double p = sig._position;
    const std::int64_t n = sig._numerator;
    const std::int64_t d = sig._denominator;
    _info_map[p] = Info{n, d, bar_num, false};
    if (i + 1 == signatures.size()) {
      break;
    }
    const double q = signatures[i + 1]->_position;
    const double h = q - p;
    const double bar_len = 4.0 * static_cast<double>(n) / static_cast<double>(d);
    bar_num += static_cast<std::int64_t>(std::floor(h / bar_len));
    const double r = std::fmod(h, bar_len);
    if (r != 0.0) {
      double w = r * static_cast<double>(d) / 4.0;
      std::int64_t shadow_d = d;
      while (w != std::floor(w) && shadow_d < MAX_SHADOW_DENOMINATOR) {
        w *= 2.0;
        shadow_d *= 2;
      }
      const auto count = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::llround(w)));
      _info_map[q - r] = Info{count, shadow_d, bar_num, true};
      ++bar_num;
    }
  }
}

void SignatureMap::set_default() {
  _info_map.clear();
  _info_map[0.0] = Info{4, 4, 0, false};
}

} // namespace kiv::tessor::model
