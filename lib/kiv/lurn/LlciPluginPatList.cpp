#include "kiv/lurn/LlciPluginPatList.h"

#include "kiv/lurn/DataCoreDocInterface.h"
#include "kiv/lurn/DataPluginPatList.h"
#include "kiv/lurn/Err.h"
#include "kiv/mem/TransactionGuard.h"
#include "kiv/mem/trans/TransactionMultiple.h"

namespace kiv::lurn {

LlciPluginPatList::LlciPluginPatList(DataCoreDocInterface &data_core,
                                     const kiv::mem::SharedPtr<ObjectHandle> &handle_sptr,
                                     kiv::mem::TransactionMultiple &trans)
    : _llci_core(data_core), _handle(handle_sptr), _trans(trans) {
  const PluginPatListInterface &list = use_latest();
  const int nbr_pat = list.get_nbr_patterns();
  for (int pos = 0; pos < nbr_pat; ++pos) {
    _pattern_list.push_back(make_pattern_client(list.get_pattern_id(pos)));
  }
  Tools::build_id_map(_id_map, _pattern_list);
}

const PluginPatListInterface &LlciPluginPatList::use_latest() const {
  return dynamic_cast<const PluginPatListInterface &>(_handle->use_latest());
}

kiv::mem::SharedPtr<LlciPattern> LlciPluginPatList::make_pattern_client(std::int32_t pat_id) const {
  const auto &list = dynamic_cast<const DataPluginPatList &>(_handle->use_latest());
  const DataPluginPatList::PatternList &pats = list.use_pattern_list();
  return kiv::mem::SharedPtr<LlciPattern>(
      new LlciPattern(_llci_core, pats.use_handle_sptr_by_pos(pats.get_pos_by_id(pat_id)), _trans));
}

std::int32_t LlciPluginPatList::do_get_id() const { return use_latest().get_id(); }

int LlciPluginPatList::do_get_nbr_patterns() const { return use_latest().get_nbr_patterns(); }

std::int32_t LlciPluginPatList::do_get_pattern_id(int index) const { return use_latest().get_pattern_id(index); }

const PatternInterface &LlciPluginPatList::do_use_pattern(std::int32_t id) const {
  return *_pattern_list[static_cast<std::size_t>(Tools::get_pos(_id_map, id))];
}

PatternInterface &LlciPluginPatList::do_use_pattern(std::int32_t id) {
  return *_pattern_list[static_cast<std::size_t>(Tools::get_pos(_id_map, id))];
}

int LlciPluginPatList::do_add_pattern(std::int32_t &id) {
  if (_llci_core.is_pat_trans_started()) {
    return Err_TRANSACTION_ONGOING;
  }
  _trans.add(*_handle);
  kiv::mem::TransactionGuard<kiv::mem::TransactionMultiple> guard(_trans);
  auto &list = dynamic_cast<DataPluginPatList &>(_handle->use_for_mod());
  const int status = list.add_pattern(id);
  if (status == Err_OK) {
    _pattern_list.push_back(make_pattern_client(id));
    try {
      Tools::build_id_map(_id_map, _pattern_list);
    } catch (...) {
      _pattern_list.pop_back();
      throw;
    }
    guard.commit_fast();
  }
  return status;
}

int LlciPluginPatList::do_remove_pattern(std::int32_t id) {
  if (_llci_core.is_pat_trans_started()) {
    return Err_TRANSACTION_ONGOING;
  }
  _trans.add(*_handle);
  kiv::mem::TransactionGuard<kiv::mem::TransactionMultiple> guard(_trans);
  auto &list = dynamic_cast<DataPluginPatList &>(_handle->use_for_mod());
  const int status = list.remove_pattern(id);
  if (status == Err_OK) {
    Tools::remove_id(_id_map, _pattern_list, id);
    guard.commit_fast();
  }
  return status;
}

} // namespace kiv::lurn
