#include "kiv/gesk/ParamDescList.h"

#include "kiv/gesk/DescParamList.h"
#include "kiv/odbg/Log.h"
#include "kiv/smev/Err.h"

namespace kiv::gesk {

void ParamDescList::add_param(int index, kiv::mem::SharedPtr<ParamDescInterface> desc) {
  if (index < 0) {
    return;
  }
  if (std::size_t(index) >= _desc_list.size()) {
    _nbr_holes += index + 1 - int(_desc_list.size());
    _desc_list.resize(std::size_t(index) + 1);
  }
  const bool was_hole = (_desc_list[std::size_t(index)].get() == nullptr);
  const bool is_hole = (desc.get() == nullptr);
  _nbr_holes += int(is_hole) - int(was_hole);
  _desc_list[std::size_t(index)] = desc;
}

void ParamDescList::clear() {
  _desc_list.clear();
  _nbr_holes = 0;
}

bool ParamDescList::is_param_set(int index) const {
  return index >= 0 && index < get_nbr_param() && _desc_list[std::size_t(index)].get() != nullptr;
}

int ParamDescList::conv_param_norm_to_nat(int index, double norm, double &nat) const {
  if (!is_param_set(index)) {
    return kiv::smev::Err_OUT_OF_RANGE;
  }
  return use_desc(index).conv_norm_to_nat(norm, nat);
}

int ParamDescList::conv_param_nat_to_norm(int index, double nat, double &norm) const {
  if (!is_param_set(index)) {
    return kiv::smev::Err_OUT_OF_RANGE;
  }
  return use_desc(index).conv_nat_to_norm(nat, norm);
}

int ParamDescList::conv_param_to_str(int index, double val, char *txt, long max_len) const {
  if (!is_param_set(index)) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "conv_param_to_str(): index out of range (%1%, nbr param = %2%)",
            index, get_nbr_param());
    if (txt != nullptr && max_len >= 0) {
      txt[0] = '\0';
    }
    return kiv::smev::Err_OUT_OF_RANGE;
  }
  return use_desc(index).conv_to_str(val, txt, max_len);
}

int ParamDescList::conv_param_from_str(int index, const char *txt, double &val) const {
  if (!is_param_set(index)) {
    val = 0;
    return kiv::smev::Err_OUT_OF_RANGE;
  }
  return use_desc(index).conv_from_str(txt, val);
}

int ParamDescList::copy_to_desc(DescParamList &desc, kiv::smev::ParamScope scope) const {
  if (!is_ok()) {
    return kiv::smev::Err_OUT_OF_RANGE;
  }
  const int nbr_param = get_nbr_param();
  desc.set_nbr_param(scope, nbr_param);
  for (int index = 0; index < nbr_param; ++index) {
    ParamInterface::Prop prop;
    const int ret = use_desc(index).get_prop(prop);
    if (ret != 0) {
      return ret;
    }
    DescParam &rec = desc.use_param(scope, index);
    rec.set_name(prop._name);
    rec.set_unit(prop._unit);
    rec.set_dir(prop._dir);
    rec.set_domain_time(prop._time_range);
    rec.set_domain_val(prop._val_range);
    rec.set_flags(prop._flags);
    rec.set_public_range(prop._val_public);
    rec.set_range(prop._min_val, prop._max_val);
    rec.set_type_data(prop._type);
    rec.set_type_use(prop._predef);
    rec.set_validity(prop._validity);
  }
  return 0;
}

} // namespace kiv::gesk
