#include "kiv/gesk/DescParamList.h"

#include "kiv/odbg/Log.h"
#include "kiv/smev/Err.h"

#include <cassert>
#include <cstdint>

namespace kiv::gesk {

bool DescParamList::is_scope_valid(ParamScope scope) { return scope >= 0 && scope < kiv::smev::ParamScope_NBR_ELT; }

int DescParamList::get_nbr_param(ParamScope scope) const {
  return is_scope_valid(scope) ? static_cast<int>(_scope_list[scope].size()) : 0;
}

DescParam &DescParamList::use_param(ParamScope scope, int index) {
  assert(is_scope_valid(scope) && index >= 0 && index < get_nbr_param(scope));
  return *_scope_list[scope][static_cast<std::size_t>(index)];
}

const DescParam &DescParamList::use_param(ParamScope scope, int index) const {
  assert(is_scope_valid(scope) && index >= 0 && index < get_nbr_param(scope));
  return *_scope_list[scope][static_cast<std::size_t>(index)];
}

void DescParamList::set_nbr_param(ParamScope scope, int nbr) {
  if (!is_scope_valid(scope) || nbr < 0) {
    return;
  }
  ParamList &list = _scope_list[scope];
  const std::size_t old_nbr = list.size();
  list.resize(static_cast<std::size_t>(nbr));
  for (std::size_t i = old_nbr; i < list.size(); ++i) {
    list[i] = kiv::mem::SharedPtr<DescParam>(new DescParam);
  }
}

void DescParamList::clear() {
  for (auto &list : _scope_list) {
    list.clear();
  }
}

void DescParamList::do_write(kiv::util::BinaryStreamOutputBase &out) const {
  out.write(static_cast<std::int32_t>(VERSION));
  for (const auto &list : _scope_list) {
    out.write(static_cast<std::int32_t>(list.size()));
    for (const auto &param_sptr : list) {
      param_sptr->write(out);
    }
  }
}

int DescParamList::do_read(kiv::util::BinaryStreamInput &in) {
  clear();
  std::int32_t version = 0;
  if (in.read(version, "DescParamList: Error while reading version") != 0) {
    return kiv::smev::Err_DATA_CORRUPTED;
  }
  if (version != VERSION) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "DescParamList: version %1% not supported", version);
    return kiv::smev::Err_NOT_SUPPORTED;
  }
  for (int scope = 0; scope < kiv::smev::ParamScope_NBR_ELT; ++scope) {
    std::int32_t nbr = 0;
    if (in.read(nbr, "DescParamList: Error while reading param scope size") != 0) {
      return kiv::smev::Err_DATA_CORRUPTED;
    }
    if (nbr < 0 || static_cast<std::uint32_t>(nbr) > in.size() / DescParam::MIN_REC_SIZE) {
      KIV_LOG(kiv::odbg::Debugger::Level_ERROR,
              "DescParamList::do_read(): Scope size %1% impossible with %2% bytes left (scope %3%).", nbr,
              static_cast<unsigned>(in.size()), scope);
      return kiv::smev::Err_DATA_CORRUPTED;
    }
    const auto s = static_cast<ParamScope>(scope);
    set_nbr_param(s, nbr);
    for (int i = 0; i < nbr; ++i) {
      if (use_param(s, i).read(in) != 0) {
        return kiv::smev::Err_DATA_CORRUPTED;
      }
    }
  }
  return 0;
}

} // namespace kiv::gesk
