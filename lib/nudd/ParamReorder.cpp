#include "nudd/ParamReorder.h"

#include "basic/Fnc.h"

#include <cctype>
#include <algorithm>
#include <cstdio>

namespace nudd {

void ParamReorder::init(long nbr_param) {
  const size_t n = nbr_param > 0 ? static_cast<size_t>(nbr_param) : 0;
  _nat_2_wrap.resize(n);
  _wrap_2_nat.resize(n);
  reset();
}

void ParamReorder::reset() {
  for (size_t i = 0; i < _nat_2_wrap.size(); ++i) {
    _nat_2_wrap[i] = static_cast<long>(i);
    _wrap_2_nat[i] = static_cast<long>(i);
  }
}

long ParamReorder::map_nat_2_wrap(long index) const {
  return (index >= 0 && index < get_nbr_param()) ? _nat_2_wrap[static_cast<size_t>(index)] : index;
}

long ParamReorder::map_wrap_2_nat(long index) const {
  return (index >= 0 && index < get_nbr_param()) ? _wrap_2_nat[static_cast<size_t>(index)] : index;
}

std::string ParamReorder::mangle_name(const std::string &txt) {
  std::string s = txt;
  for (char &c : s) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
      c = '_';
    }
  }
  return s;
}

std::vector<std::string> ParamReorder::make_stored_map(const NameProc &name_proc) const {
  constexpr long TXT_SIZE = 256;
  std::vector<std::string> list;
  const long n = get_nbr_param();
  list.reserve(static_cast<size_t>(n));
  for (long i = 0; i < n; ++i) {
    const long k = map_wrap_2_nat(i);
    char txt[TXT_SIZE];
    std::snprintf(txt, sizeof(txt), "%ld_", k);
    char *cur = txt;
    long rest = TXT_SIZE;
    if (!basic::str_jump_to_end(cur, rest) && name_proc) {
      cur[0] = '\0';
      name_proc(k, cur, rest);
      cur[rest - 1] = '\0';
    }
    list.push_back(mangle_name(txt));
  }
  return list;
}

void ParamReorder::apply_stored_map(const std::vector<std::optional<std::string>> &elt_arr) {
  const long n = get_nbr_param();
  std::vector<long> w2n(static_cast<size_t>(n), -1);
  std::vector<long> n2w(static_cast<size_t>(n), -1);
  const long nbr_elt = std::min(n, static_cast<long>(elt_arr.size()));
  for (long i = 0; i < nbr_elt; ++i) {
    const std::optional<std::string> &elt = elt_arr[static_cast<size_t>(i)];
    if (!elt) {
      continue;
    }
    const std::string &s = *elt;
    long k = 0;
    size_t pos = 0;
    bool overflow_flag = false;
    while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos])) != 0) {
      if (!overflow_flag) {
        k = k * 10 + (s[pos] - '0');
        overflow_flag = (k >= n);
      }
      ++pos;
    }
    if (pos == 0 || overflow_flag || k < 0 || k >= n || n2w[static_cast<size_t>(k)] >= 0) {
      continue;
    }
    w2n[static_cast<size_t>(i)] = k;
    n2w[static_cast<size_t>(k)] = i;
  }
  for (long j = 0; j < n; ++j) {
    if (w2n[static_cast<size_t>(j)] < 0 && n2w[static_cast<size_t>(j)] < 0) {
      w2n[static_cast<size_t>(j)] = j;
      n2w[static_cast<size_t>(j)] = j;
    }
  }
  long next_free = 0;
  for (long i = 0; i < n; ++i) {
    if (w2n[static_cast<size_t>(i)] >= 0) {
      continue;
    }
    while (n2w[static_cast<size_t>(next_free)] >= 0) {
      ++next_free;
    }
    w2n[static_cast<size_t>(i)] = next_free;
    n2w[static_cast<size_t>(next_free)] = i;
  }
  _wrap_2_nat.swap(w2n);
  _nat_2_wrap.swap(n2w);
}

} // namespace nudd
