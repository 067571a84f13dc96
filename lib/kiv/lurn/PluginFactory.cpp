#include "kiv/lurn/PluginFactory.h"

#include "kiv/gesk/DescMain.h"
#include "kiv/gesk/DescProperties.h"
#include "kiv/lurn/Err.h"
#include "kiv/lurn/PluginInstanceCbInterface.h"
#include "kiv/lurn/PluginInstancePool.h"
#include "kiv/lurn/SmevPluginDsp.h"
#include "kiv/lurn/SmevPluginViewCtrl.h"
#include "kiv/lurn/SmevPluginViewCtrlCbInterface.h"
#include "kiv/lurn/SmevTxtVarReader.h"
#include "kiv/odbg/Log.h"
#include "kiv/pibase/EntryPointCmd.h"
#include "kiv/pibase/Err.h"
#include "kiv/pibase/Tools.h"
#include "kiv/smev/Chk.h"
#include "kiv/smev/Component.h"
#include "kiv/smev/Err.h"

namespace kiv::lurn {

namespace {

using kiv::smev::Component;
using SmevFact = kiv::smev::PluginFactory;

constexpr int LEVEL_ERR = kiv::odbg::Debugger::Level_ERROR;

} // namespace

PluginFactory::PluginFactory(EntryPointPtr entry_point_ptr, SmevPluginFactoryCbInterface &callback,
                             const kiv::mem::SharedPtr<kiv::sys::DynLib> &lib_sptr, PluginInstancePool &pi_pool)
    : SmevComponentMixin(_factory, _cmd_sender), _lib_sptr(lib_sptr), _entry_point_ptr(entry_point_ptr),
      _callback(callback), _pi_pool(pi_pool), _factory{&factory_callback_static, nullptr, this, nullptr},
      _cmd_sender(_factory) {}

PluginFactory::~PluginFactory() {
  if (is_initialised()) {
    _cmd_sender.send_simple_command(Component::CmdComp::DESTROY, nullptr, false, false);
    reset_com_point();
  }
}

void PluginFactory::reset_com_point() {
  _factory._to_host_fnc_ptr = &factory_callback_static;
  _factory._to_plug_fnc_ptr = nullptr;
  _factory._host_data_ptr = this;
  _factory._plug_data_ptr = nullptr;
}

int PluginFactory::init() {
  const int ret = _entry_point_ptr(kiv::pibase::EntryPointCmd_CREATE_AUDIO_PI_FACTORY, &_factory);
  if (ret != kiv::pibase::Err_OK) {
    if (ret == kiv::pibase::Err_NOT_IMPLEMENTED) {
      KIV_LOG(LEVEL_ERR, "init(): This library does not build audio plug-in factories.");
    } else {
      KIV_LOG(LEVEL_ERR, "init(): Entry point call returned an error (%1%).", ret);
    }
    reset_com_point();
    return ret;
  }
  if (_factory._to_plug_fnc_ptr == nullptr) {
    KIV_LOG(LEVEL_ERR, "init(): _to_fact_fnc_ptr field not filled by the factory ctor.");
    reset_com_point();
    return Err_CORRUPTED_DATA;
  }
  return kiv::pibase::Err_OK;
}

int PluginFactory::do_describe(std::vector<std::uint8_t> &data) {
  const int ret = SmevComponentMixin::do_describe(data);
  if (ret != kiv::pibase::Err_OK) {
    return ret;
  }
  if (!_persistent_check_flag) {
    kiv::gesk::DescMain desc;
    kiv::gesk::DescProperties prop;
    desc.add_desc_part(prop);
    if (desc.conv_from_bin(data) == 0) {
      if (prop.test_flag("is_wrapper")) {
        _pi_pool.set_fact_as_persistent(*this);
      }
      _persistent_check_flag = true;
    }
  }
  return kiv::pibase::Err_OK;
}

int PluginFactory::call_factory(int cmd, void *data_ptr) {
  if (_factory._to_plug_fnc_ptr == nullptr) {
    return _cmd_sender.send_simple_command(cmd, data_ptr, true, false);
  }
  return _factory._to_plug_fnc_ptr(&_factory, cmd, data_ptr);
}

int PluginFactory::do_refresh(const char *blacklist_0, SmevFact::RefreshType refresh_type) {
  SmevFact::CmdFact::Refresh rec{blacklist_0, int(refresh_type)};
  const int ret = call_factory(SmevFact::CmdFact::REFRESH, &rec);
  if (kiv::pibase::Tools::not_imp_success(ret) != 0) {
    KIV_LOG(LEVEL_ERR, "do_refresh(): Error %1%.", ret);
  }
  return ret;
}

int PluginFactory::do_instantiate(const char *unique_id_0, bool confined_flag, kiv::pibase::BidirComPoint &com_point) {
  SmevFact::CmdFact::Instantiate rec{unique_id_0, &com_point, confined_flag ? int(SmevFact::InstFlag_CONFINED) : 0};
  return call_factory(SmevFact::CmdFact::INSTANTIATE, &rec);
}

int PluginFactory::do_find_closest_unique_id(const char *unique_id_0, std::string &id_list) {
  SmevFact::CmdFact::FindClosestUniqueId rec{unique_id_0, nullptr, 0};
  return SmevTxtVarReader::read(id_list, _cmd_sender, SmevFact::CmdFact::FIND_CLOSEST_UNIQUE_ID, &rec,
                                rec.max_val_len, rec.unique_id_list_0, ID_LIST_LEN_INIT, ID_LIST_LEN_MAX, true);
}

int PluginFactory::instantiate_dsp(kiv::mem::SharedPtr<SmevPluginDsp> &plugin_sptr, const std::string &unique_id,
                                   bool confined_flag, const kiv::mem::SharedPtr<PluginFactory> &this_sptr,
                                   PluginInstanceCbInterface &callback) {
  plugin_sptr = kiv::mem::SharedPtr<SmevPluginDsp>(new SmevPluginDsp(this_sptr, unique_id));
  BufferedRef<PluginInstanceCbInterface> &cb_ref = plugin_sptr->use_callback_addr();
  cb_ref.set(&callback);
  cb_ref.commit_fast();
  cb_ref.clean();
  kiv::pibase::BidirComPoint &com_point = plugin_sptr->use_com_point();
  const int ret = instantiate(unique_id.c_str(), confined_flag, com_point);
  if (ret != kiv::pibase::Err_OK) {
    KIV_LOG(LEVEL_ERR, "instantiate_dsp(): Error instantiating plugin %1%: %2%.",
            SmevCmdSender::make_log_safe(unique_id.c_str()).c_str(), ret);
    com_point._to_plug_fnc_ptr = nullptr;
    com_point._plug_data_ptr = nullptr;
    return ret;
  }
  if (com_point._to_plug_fnc_ptr == nullptr) {
    KIV_LOG(LEVEL_ERR, "instantiate_dsp(): to_plug_fnc_ptr not filled at instantiation of plug-in %1%.",
            SmevCmdSender::make_log_safe(unique_id.c_str()).c_str());
    return Err_INVALID_POINTER;
  }
  return kiv::pibase::Err_OK;
}

int PluginFactory::instantiate_viewctrl(kiv::mem::SharedPtr<SmevPluginViewCtrl> &plugin_sptr,
                                        SmevPluginDsp *main_plug_ptr, const std::string &unique_id,
                                        const kiv::mem::SharedPtr<PluginFactory> &this_sptr,
                                        SmevPluginViewCtrlCbInterface &callback) {
  plugin_sptr = kiv::mem::SharedPtr<SmevPluginViewCtrl>(new SmevPluginViewCtrl(this_sptr, unique_id));
  BufferedRef<SmevPluginViewCtrlCbInterface> &cb_ref = plugin_sptr->use_callback_addr();
  cb_ref.set(&callback);
  cb_ref.commit_fast();
  cb_ref.clean();
  kiv::pibase::BidirComPoint &com_point = plugin_sptr->use_com_point();
  int ret = instantiate(unique_id.c_str(), false, com_point);
  if (ret != kiv::pibase::Err_OK) {
    KIV_LOG(LEVEL_ERR, "instantiate_viewctrl(): Error instantiating plugin %1%: %2%.",
            SmevCmdSender::make_log_safe(unique_id.c_str()).c_str(), ret);
  }
  if (com_point._to_plug_fnc_ptr == nullptr) {
    KIV_LOG(LEVEL_ERR, "instantiate_viewctrl(): to_plug_fnc_ptr not filled at instantiation of plug-in %1%.",
            SmevCmdSender::make_log_safe(unique_id.c_str()).c_str());
    ret = Err_INVALID_POINTER;
  }
  if (main_plug_ptr != nullptr && ret == kiv::pibase::Err_OK) {
    const std::string main_id = main_plug_ptr->get_unique_id();
    const int ret_cnx = kiv::pibase::Tools::not_imp_success(
        plugin_sptr->connect(main_plug_ptr->use_com_point(), main_id.c_str()));
    if (ret_cnx != kiv::pibase::Err_OK) {
      KIV_LOG(LEVEL_ERR, "instantiate_viewctrl(): Cannot connect View/Control plug-in %1% to DSP plug-in %2%.",
              SmevCmdSender::make_log_safe(unique_id.c_str()).c_str(),
              SmevCmdSender::make_log_safe(main_id.c_str()).c_str());
      ret = ret_cnx;
    }
  }
  return ret;
}

int PluginFactory::find_closest_unique_id(IdList &id_list, const std::string &unique_id) {
  std::string txt;
  int ret = SmevPluginFactoryInterface::find_closest_unique_id(unique_id.c_str(), txt);
  id_list.clear();
  if (ret == kiv::pibase::Err_OK) {
    ret = extract_id_list(id_list, txt);
  }
  if (kiv::pibase::Tools::not_imp_success(ret) != 0) {
    KIV_LOG(LEVEL_ERR, "find_closest_unique_id(): Error %1%.", ret);
  }
  return ret;
}

int PluginFactory::extract_id_list(IdList &id_list, const std::string &txt) {
  id_list.clear();
  std::size_t pos = 0;
  while (pos < txt.size()) {
    std::size_t end = txt.find('\n', pos);
    if (end == std::string::npos) {
      end = txt.size();
    }
    const std::string line = txt.substr(pos, end - pos);
    const int ret = kiv::smev::Chk::check_plug_id_str(line.c_str(), '\0');
    if (ret != 0) {
      KIV_LOG(LEVEL_ERR, "extract_id_list(): Bad identifier format, error %1%", ret);
      return ret;
    }
    id_list.push_back(line);
    pos = end + 1;
  }
  return kiv::pibase::Err_OK;
}

int PluginFactory::factory_callback_static(kiv::pibase::BidirComPoint *com_ptr, int cmd, void *data_ptr) {
  if (com_ptr == nullptr || com_ptr->_host_data_ptr == nullptr) {
    KIV_LOG(LEVEL_ERR, "factory_callback_static(): data corrupted - _host_data_ptr is null.\n");
    return kiv::smev::Err_DATA_CORRUPTED;
  }
  // Only the address is formed: a foreign pointer is never read through.
  auto *fact_ptr = static_cast<PluginFactory *>(com_ptr->_host_data_ptr);
  if (&fact_ptr->_factory != com_ptr) {
    KIV_LOG(LEVEL_ERR, "factory_callback_static(): data corrupted - object addresses are not consistent.\n");
    return kiv::smev::Err_DATA_CORRUPTED;
  }
  return fact_ptr->factory_callback(cmd, data_ptr);
}

int PluginFactory::factory_callback(int cmd, void *data_ptr) {
  switch (cmd) {
  case Component::Cmd::REPORT_ERROR: {
    if (data_ptr == nullptr) {
      return kiv::pibase::Err_GENERIC_FAILURE;
    }
    const auto &rec = *static_cast<const Component::Cmd::ReportError *>(data_ptr);
    return _callback.report_error((rec.txt_0 != nullptr) ? rec.txt_0 : "");
  }
  case Component::Cmd::DESCRIBE: {
    if (data_ptr == nullptr) {
      return kiv::pibase::Err_GENERIC_FAILURE;
    }
    auto &rec = *static_cast<Component::Cmd::Describe *>(data_ptr);
    return _callback.describe(rec.data_ptr, rec.max_data_len);
  }
  case Component::Cmd::GET_VENDOR_SPECIFIC_DATA: {
    if (data_ptr == nullptr) {
      return kiv::pibase::Err_GENERIC_FAILURE;
    }
    auto &rec = *static_cast<Component::Cmd::GetVendorSpecificData *>(data_ptr);
    return _callback.get_vendor_specific_data(rec.custom_ptr);
  }
  case Component::Cmd::GET_CALL_CONTEXT: {
    if (data_ptr == nullptr) {
      return kiv::pibase::Err_GENERIC_FAILURE;
    }
    auto &rec = *static_cast<Component::Cmd::GetCallContext *>(data_ptr);
    return _callback.get_call_context(rec.data_ptr, rec.max_data_size, rec.magic_code);
  }
  case SmevFact::CmdHost::REFRESH_CALLBACK: {
    if (data_ptr == nullptr) {
      return kiv::pibase::Err_GENERIC_FAILURE;
    }
    const auto &rec = *static_cast<const SmevFact::CmdHost::RefreshCallback *>(data_ptr);
    return _callback.refresh_callback((rec.scan_id_0 != nullptr) ? rec.scan_id_0 : "",
                                      (rec.disp_text_0 != nullptr) ? rec.disp_text_0 : "",
                                      SmevFact::RefreshCallbackEvtType(rec.evt_type), rec.eta);
  }
  default:
    KIV_LOG(LEVEL_ERR, "factory_callback(): Call to a unknown or not-implemented host opcode: %1%.", cmd);
    return kiv::pibase::Err_NOT_IMPLEMENTED;
  }
}

} // namespace kiv::lurn
