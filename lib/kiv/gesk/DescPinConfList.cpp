#include "kiv/gesk/DescPinConfList.h"

#include "kiv/odbg/Log.h"
#include "kiv/smev/Err.h"

#include <cassert>
#include <utility>

namespace kiv::gesk {

int DescPinConfList::add_conf(kiv::mem::SharedPtr<DescPinConf> conf_sptr) {
  _conf_list.push_back(std::move(conf_sptr));
  return static_cast<int>(_conf_list.size()) - 1;
}

int DescPinConfList::add_conf(std::uint64_t chn_in, std::uint64_t chn_out, int nbr_data_in, int nbr_data_out,
                              const char *name) {
  kiv::mem::SharedPtr<DescPinConf> conf_sptr(new DescPinConf);
  conf_sptr->set_pins(chn_in, chn_out, nbr_data_in, nbr_data_out);
  if (name != nullptr) {
    conf_sptr->set_name(name);
  }
  return add_conf(conf_sptr);
}

DescPinConf &DescPinConfList::use_conf(int index) {
  assert(index >= 0 && index < get_nbr_conf());
  return *_conf_list[static_cast<std::size_t>(index)];
}

const DescPinConf &DescPinConfList::use_conf(int index) const {
  assert(index >= 0 && index < get_nbr_conf());
  return *_conf_list[static_cast<std::size_t>(index)];
}

void DescPinConfList::clear() {
  _def_conf = -1;
  _conf_list.clear();
}

int DescPinConfList::create_conf(int index) {
  if (index < 0) {
    return kiv::smev::Err_OUT_OF_RANGE;
  }
  const auto pos = static_cast<std::size_t>(index);
  if (_conf_list.size() < pos + 1) {
    _conf_list.resize(pos + 1);
  }
  if (_conf_list[pos].get() != nullptr) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "create_conf(): Config # %1% already exists.", index);
    return kiv::smev::Err_DATA_CORRUPTED;
  }
  _conf_list[pos] = kiv::mem::SharedPtr<DescPinConf>(new DescPinConf);
  return 0;
}

void DescPinConfList::do_write(kiv::util::BinaryStreamOutputBase &out) const {
  out.write(static_cast<std::int32_t>(_def_conf < 0 ? -1 : _def_conf));
  out.write(static_cast<std::int32_t>(_conf_list.size()));
  const DescPinConf empty;
  for (const auto &conf_sptr : _conf_list) {
    const DescPinConf *conf_ptr = conf_sptr.get();
    (conf_ptr != nullptr ? *conf_ptr : empty).write(out);
  }
}

int DescPinConfList::do_read(kiv::util::BinaryStreamInput &in) {
  clear();
  std::int32_t def_conf = -1;
  std::int32_t nbr = 0;
  if (in.read(def_conf, "DescPinConfList: Error while reading _def_conf") != 0 ||
      in.read(nbr, "DescPinConfList: Error while reading size") != 0) {
    return kiv::smev::Err_DATA_CORRUPTED;
  }
  _def_conf = def_conf;
  if (nbr < 0 || static_cast<std::uint32_t>(nbr) > in.size() / MIN_REC_SIZE) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "DescPinConfList::do_read(): Size %1% impossible with %2% bytes left.",
            nbr, static_cast<unsigned>(in.size()));
    return kiv::smev::Err_DATA_CORRUPTED;
  }
  for (std::int32_t i = 0; i < nbr; ++i) {
    kiv::mem::SharedPtr<DescPinConf> conf_sptr(new DescPinConf);
    if (conf_sptr->read(in) != 0) {
      return kiv::smev::Err_DATA_CORRUPTED;
    }
    _conf_list.push_back(conf_sptr);
  }
  return 0;
}

} // namespace kiv::gesk
