#include "kiv/vorl/file/DocumentReader.h"

#include "kiv/odbg/Log.h"
#include "kiv/vorl/object/BinaryKey.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescriptionMaster.h"
#include "kiv/vorl/object/Codec.h"
#include "kiv/vorl/object/DocumentBase.h"
#include "kiv/vorl/object/EnumDescManager.h"
#include "kiv/vorl/object/EnumDescriptionMaster.h"
#include "kiv/vorl/object/Err.h"
#include "kiv/vorl/object/Object.h"
#include "kiv/vorl/tx/MachineCode.h"
#include "kiv/vorl/object/UserManager.h"
#include "kiv/vorl/tx/VirtualMachine.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>

namespace kiv::vorl {

namespace {

// Object trees are shallow; a deeper chain of records is a damaged or
// hostile text, and the walk must not exhaust the stack.
constexpr int MAX_DEPTH = 256;

// The transaction is handed to the machine with a 32-bit size.
constexpr std::size_t MAX_TX_SIZE = 0xFFFFFFFFu;

using Type = DocumentParser::Object::Type;

// Members are found by name, the first entry of the name as the class
// description does; with unique names the entry after the last one found is
// tried first, since records list members in declaration order.
const ClassDescriptionMaster::VarInfo *find_member(const ClassDescriptionMaster &cdm,
                                                   const std::vector<std::string_view> &name_arr,
                                                   bool unique_names_flag, std::string_view name, std::size_t &hint) {
  const ClassDescriptionMaster::VarInfoArr &arr = cdm.get_var_info_arr();
  if (unique_names_flag && hint < name_arr.size() && name_arr[hint] == name) {
    return &arr[hint++];
  }
  for (std::size_t i = 0; i < name_arr.size(); ++i) {
    if (arr[i]._name_0 != nullptr && name_arr[i] == name) {
      hint = i + 1;
      return &arr[i];
    }
  }
  return nullptr;
}

// Fibonacci hashing: references differ mostly in their low bits, the product's
// high bits spread them over the table.
std::size_t visit_slot(std::int64_t ref, unsigned shift) {
  return static_cast<std::size_t>((static_cast<std::uint64_t>(ref) * 0x9E3779B97F4A7C15ull) >> shift);
}

constexpr std::size_t VISITED_MIN_SLOTS = 1024;

} // namespace

int DocumentReader::load(const std::string &path) {
  _tx_data.clear();
  clear_visits();
  _read_flag = false;
  int rc = _ds.open(path);
  if (rc == 0) {
    rc = _dp.init();
  }
  _state_rc = rc;
  return rc;
}

int DocumentReader::load_no_copy(const void *data_ptr, std::size_t size) {
  _tx_data.clear();
  clear_visits();
  _read_flag = false;
  int rc = _ds.assign_no_copy(data_ptr, size);
  if (rc == 0) {
    rc = _dp.init();
  }
  _state_rc = rc;
  return rc;
}

int DocumentReader::load_no_copy(const std::string &text) { return load_no_copy(text.data(), text.size()); }

int DocumentReader::read() {
  KIV_LOG(kiv::odbg::Debugger::Level_INFO, "DocumentReader::read started");
  const auto start = std::chrono::steady_clock::now();
  _tx_data.clear();
  clear_visits();
  _class_arr.clear();
  _root_cdm_ptr = nullptr;
  int rc = _state_rc;
  if (rc == 0) {
    // Instructions come to about a third of the text: most of it at once.
    _tx_data.reserve(_ds.size() / 4);
    rc = _dp.get_root_ref() == 0 ? Err_DOC_OBJECT_MISSING : read_object(_dp.get_root_ref(), nullptr, 0);
  }
  if (rc != 0) {
    // Nothing half-built may ever reach a document.
    _tx_data.clear();
  }
  _state_rc = rc;
  _read_flag = true;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  KIV_LOG(kiv::odbg::Debugger::Level_INFO, "DocumentReader::read took %1% ms", static_cast<std::int64_t>(ms.count()));
  KIV_LOG(kiv::odbg::Debugger::Level_INFO, "DocumentReader::read returned %1%", rc);
  return rc;
}

int DocumentReader::exec(DocumentBase &document) {
  if (_state_rc != 0) {
    return _state_rc;
  }
  // Members are found by their offset from the root: a root record of
  // another class would write into members the document's root has not.
  const Object *root_ptr = document.get_root();
  if (root_ptr != nullptr && _root_cdm_ptr != nullptr && root_ptr->get_cdm() != _root_cdm_ptr) {
    KIV_LOG_ERR("DocumentReader::exec(): The root record's class is not the document's root class; refused.");
    return Err_DOC_TYPE_MISMATCH;
  }
  if (_tx_data.empty()) {
    return 0;
  }
  VirtualMachine &vm = document.use_virtual_machine();
  VirtualMachine::Run run(vm);
  vm.set_mode_no_fault();
  vm.set_mode_direction(1);
  MachineCode code(_tx_data.data(), static_cast<std::uint32_t>(_tx_data.size()));
  int rc = vm.compile(code);
  if (rc == 0) {
    rc = vm.execute(code);
  }
  return rc;
}

void DocumentReader::get_users(UserManager &user_manager) const { user_manager.assign(_dp.get_user_name_id_map()); }

void DocumentReader::clear_visits() {
  _visited_rec_arr.clear();
  _visited_tab.clear();
  _visited_cnt = 0;
  _visited_zero_flag = false;
}

bool DocumentReader::visit(std::int64_t ref) {
  if (const std::int64_t idx = _dp.get_record_index(ref); idx >= 0) {
    if (_visited_rec_arr.size() != _dp.get_nbr_records()) {
      _visited_rec_arr.assign(_dp.get_nbr_records(), 0);
    }
    std::uint8_t &mark = _visited_rec_arr[static_cast<std::size_t>(idx)];
    const bool first_flag = mark == 0;
    mark = 1;
    return first_flag;
  }
  if (ref == 0) {
    const bool first_flag = !_visited_zero_flag;
    _visited_zero_flag = true;
    return first_flag;
  }
  // At most half full, so that probe runs stay short.
  if ((_visited_cnt + 1) * 2 > _visited_tab.size()) {
    std::vector<std::int64_t> old_tab(std::max(VISITED_MIN_SLOTS, _visited_tab.size() * 2), 0);
    old_tab.swap(_visited_tab);
    _visited_cnt = 0;
    for (const std::int64_t r : old_tab) {
      if (r != 0) {
        (void)visit(r);
      }
    }
  }
  const std::size_t mask = _visited_tab.size() - 1;
  const auto shift = static_cast<unsigned>(64 - std::countr_zero(_visited_tab.size()));
  for (std::size_t i = visit_slot(ref, shift);; i = (i + 1) & mask) {
    if (_visited_tab[i] == ref) {
      return false;
    }
    if (_visited_tab[i] == 0) {
      _visited_tab[i] = ref;
      ++_visited_cnt;
      return true;
    }
  }
}

const DocumentReader::ClassInfo *DocumentReader::find_class(std::string_view name) {
  // A text uses few classes: a short list, each name compared whole.
  for (const ClassInfo &info : _class_arr) {
    if (info._name == name) {
      return &info;
    }
  }
  const ClassDescriptionMaster *cdm_ptr = ClassDescManager::use_instance().find(std::string(name).c_str());
  // A name with a zero byte inside is no declared name, whatever its start.
  if (cdm_ptr == nullptr || std::string_view(cdm_ptr->get_name()) != name) {
    return nullptr;
  }
  ClassInfo &info = _class_arr.emplace_back();
  info._cdm_ptr = cdm_ptr;
  info._name = cdm_ptr->get_name();
  const ClassDescriptionMaster::VarInfoArr &arr = cdm_ptr->get_var_info_arr();
  info._unique_names_flag = true;
  for (const ClassDescriptionMaster::VarInfo &vi : arr) {
    const std::string_view member_name = vi._name_0 != nullptr ? vi._name_0 : "";
    if (vi._name_0 == nullptr ||
        std::find(info._member_name_arr.begin(), info._member_name_arr.end(), member_name) !=
            info._member_name_arr.end()) {
      info._unique_names_flag = false;
    }
    info._member_name_arr.push_back(member_name);
  }
  return &info;
}

int DocumentReader::read_head(std::int64_t ref, DocumentParser::Object &obj, const ClassInfo *&info_ptr) {
  int rc = _dp.seek_object(obj, ref);
  std::string_view name;
  if (rc != 0 || (rc = obj.read_class_name(name)) != 0) {
    return rc;
  }
  info_ptr = find_class(name);
  return info_ptr == nullptr ? Err_DOC_CLASS_NOT_DECLARED : 0;
}

int DocumentReader::read_object(std::int64_t ref, const ClassDescriptionMaster *expected_cdm_ptr, int depth) {
  if (depth > MAX_DEPTH || !visit(ref)) {
    return Err_DOC_BAD_REFERENCE;
  }
  DocumentParser::Object obj;
  const ClassInfo *info_ptr = nullptr;
  const int rc = read_head(ref, obj, info_ptr);
  if (rc != 0) {
    return rc;
  }
  if (expected_cdm_ptr != nullptr && info_ptr->_cdm_ptr != expected_cdm_ptr) {
    return Err_DOC_TYPE_MISMATCH;
  }
  if (depth == 0) {
    _root_cdm_ptr = info_ptr->_cdm_ptr;
  }
  return read_body(obj, ref, *info_ptr, depth);
}

int DocumentReader::read_body(DocumentParser::Object &obj, std::int64_t ref, const ClassInfo &info, int depth) {
  const ClassDescriptionMaster &cdm = *info._cdm_ptr;
  std::size_t hint = 0;
  for (;;) {
    std::string_view name;
    int rc = obj.read_attribute_name(name);
    if (rc == Err_DOC_NO_MORE_ATTRIBUTES) {
      return 0;
    }
    if (rc != 0) {
      return rc;
    }
    const ClassDescriptionMaster::VarInfo *vi_ptr =
        find_member(cdm, info._member_name_arr, info._unique_names_flag, name, hint);
    if (vi_ptr == nullptr || vi_ptr->_cdm_ptr == nullptr) {
      return Err_DOC_ATTRIBUTE_NOT_DECLARED;
    }
    if ((rc = read_member(obj, ref + vi_ptr->_var_offset, *vi_ptr->_cdm_ptr, depth)) != 0) {
      return rc;
    }
  }
}

int DocumentReader::read_member(DocumentParser::Object &obj, std::int64_t member_ref,
                                const ClassDescriptionMaster &member_cdm, int depth) {
  Type type = Type::Type_VOID;
  int rc = obj.read_type(type);
  if (rc != 0) {
    return rc;
  }
  if (type != DocumentParser::Object::declared_type(member_cdm.get_class_id())) {
    return Err_DOC_TYPE_MISMATCH;
  }
  switch (type) {
  case Type::Type_BOOL: {
    bool val = false;
    if ((rc = obj.read_bool(val)) == 0 && val) {
      MachineCode::build_bool_set(_tx_data, member_ref, false, true);
    }
    return rc;
  }
  case Type::Type_INT64: {
    std::int64_t val = 0;
    if ((rc = obj.read_int64(val)) == 0 && val != 0) {
      MachineCode::build_int64_set(_tx_data, member_ref, 0, val);
    }
    return rc;
  }
  case Type::Type_FLOAT64: {
    double val = 0.0;
    // -0.0 differs from the default in its bits, so it is set too.
    if ((rc = obj.read_float64(val)) == 0 && std::bit_cast<std::uint64_t>(val) != 0) {
      MachineCode::build_float64_set(_tx_data, member_ref, 0.0, val);
    }
    return rc;
  }
  case Type::Type_ENUM: {
    if ((rc = obj.read_sub_enum_name(_name)) != 0) {
      return rc;
    }
    const EnumDescriptionMaster *desc_ptr = EnumDescManager::use_instance().find(_name);
    if (desc_ptr == nullptr) {
      return Err_DOC_UNEXPECTED_TYPE;
    }
    std::int64_t val = 0;
    if ((rc = obj.read_enum(val, *desc_ptr)) == 0 && val != 0) {
      MachineCode::build_enum_set(_tx_data, member_ref, 0, val);
    }
    return rc;
  }
  case Type::Type_OBJECT_REF: {
    std::int64_t val = 0;
    if ((rc = obj.read_ref(val)) == 0 && val != 0) {
      MachineCode::build_object_ref_set(_tx_data, member_ref, 0, val);
    }
    return rc;
  }
  case Type::Type_CUE:
    return 0;
  case Type::Type_OBJECT: {
    std::int64_t ref = 0;
    if ((rc = obj.read_ref(ref)) != 0) {
      return rc;
    }
    if (ref != member_ref) {
      return Err_DOC_BAD_REFERENCE;
    }
    return read_object(ref, &member_cdm, depth + 1);
  }
  case Type::Type_BLOB:
    return read_blob_member(obj, member_ref);
  case Type::Type_ARRAY:
  case Type::Type_COLLECTION:
    return read_container(obj, member_ref, depth);
  default:
    return Err_DOC_INTERNAL_SYSTEM_ERROR;
  }
}

int DocumentReader::read_blob_member(DocumentParser::Object &obj, std::int64_t member_ref) {
  bool inline_flag = false;
  bool empty_flag = false;
  std::int64_t ref = 0;
  DocumentParser::EncoderArr encoder_arr;
  const std::uint8_t *ptr = nullptr;
  std::uint32_t len = 0;
  int rc = obj.read_blob(inline_flag, empty_flag, ref, encoder_arr, ptr, len);
  if (rc != 0 || empty_flag) {
    return rc;
  }
  std::vector<std::uint8_t> data;
  if (!inline_flag) {
    if (ref != member_ref || !visit(ref)) {
      return Err_DOC_BAD_REFERENCE;
    }
    if ((rc = _dp.read_blob(data, ref)) != 0) {
      return rc;
    }
  } else {
    if (len == 0) {
      return Err_DOC_INTERNAL_SYSTEM_ERROR;
    }
    if (encoder_arr.empty()) {
      data.assign(ptr, ptr + len);
    } else if ((rc = Codec::decode(data, ptr, len, encoder_arr)) != 0) {
      return rc;
    }
  }
  if (data.empty()) {
    return 0;
  }
  if (_tx_data.size() + data.size() > MAX_TX_SIZE) {
    return Err_FILE_TOO_LONG;
  }
  MachineCode::build_blob_set(_tx_data, member_ref, nullptr, 0, data.data(), static_cast<std::uint32_t>(data.size()));
  return 0;
}

int DocumentReader::read_container(DocumentParser::Object &obj, std::int64_t container_ref, int depth) {
  const bool array_flag = obj.get_type() == Type::Type_ARRAY;
  Type sub_type = Type::Type_VOID;
  int rc = obj.read_sub_type(sub_type);
  if (rc != 0) {
    return rc;
  }
  if (sub_type == Type::Type_BOOL || sub_type == Type::Type_ENUM) {
    return Err_DOC_UNEXPECTED_TYPE;
  }
  for (;;) {
    BinaryKey key;
    if (array_flag) {
      rc = obj.read_binary_key(key);
      if (rc == Err_DOC_ITERATION_NO_MORE_ITEMS) {
        return 0;
      }
      if (rc != 0) {
        return rc;
      }
    }
    std::int64_t elem_ref = 0;
    rc = obj.read_ref(elem_ref);
    if (!array_flag && rc == Err_DOC_ITERATION_NO_MORE_ITEMS) {
      return 0;
    }
    if (rc != 0) {
      return rc;
    }
    if (elem_ref == 0) {
      return Err_DOC_BAD_REFERENCE;
    }
    // An object element's record is entered once: its class gives the
    // insert, then its members follow.
    DocumentParser::Object elem;
    const ClassInfo *info_ptr = nullptr;
    std::uint32_t class_id = 0;
    if (sub_type == Type::Type_OBJECT) {
      if ((rc = read_head(elem_ref, elem, info_ptr)) != 0) {
        return rc;
      }
      class_id = static_cast<std::uint32_t>(info_ptr->_cdm_ptr->get_class_id());
    } else {
      if (!visit(elem_ref)) {
        return Err_DOC_BAD_REFERENCE;
      }
      class_id = sub_type == Type::Type_INT64 ? ClassDescManager::BasicTypeId_INT64
                                              : ClassDescManager::BasicTypeId_FLOAT64;
    }
    if (array_flag) {
      MachineCode::build_array_insert(_tx_data, container_ref, key, elem_ref, class_id);
    } else {
      MachineCode::build_collection_insert(_tx_data, container_ref, elem_ref, class_id);
    }
    if (sub_type == Type::Type_OBJECT) {
      if (depth + 1 > MAX_DEPTH || !visit(elem_ref)) {
        return Err_DOC_BAD_REFERENCE;
      }
      if ((rc = read_body(elem, elem_ref, *info_ptr, depth + 1)) != 0) {
        return rc;
      }
    } else if (sub_type == Type::Type_INT64) {
      std::int64_t val = 0;
      if ((rc = obj.read_int64(val)) != 0) {
        return rc;
      }
      if (val != 0) {
        MachineCode::build_int64_set(_tx_data, elem_ref, 0, val);
      }
    } else {
      double val = 0.0;
      if ((rc = obj.read_float64(val)) != 0) {
        return rc;
      }
      if (std::bit_cast<std::uint64_t>(val) != 0) {
        MachineCode::build_float64_set(_tx_data, elem_ref, 0.0, val);
      }
    }
  }
}

} // namespace kiv::vorl
