#include "kiv/vorl/file/DocumentWriter.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/TimerReliable.h"
#include "kiv/vorl/object/ArrayMaster.h"
#include "kiv/vorl/object/BasicType.h"
#include "kiv/vorl/object/BinaryKey.h"
#include "kiv/vorl/object/Blob.h"
#include "kiv/vorl/object/Bool.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescriptionMaster.h"
#include "kiv/vorl/object/CollectionMaster.h"
#include "kiv/vorl/object/Cue.h"
#include "kiv/vorl/file/DataStreamOutput.h"
#include "kiv/vorl/object/DocumentBase.h"
#include "kiv/vorl/file/DocumentFormatter.h"
#include "kiv/vorl/object/EnumMaster.h"
#include "kiv/vorl/object/Err.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/object/Object.h"
#include "kiv/vorl/object/ObjectManager.h"
#include "kiv/vorl/object/ObjectRefMaster.h"
#include "kiv/vorl/object/UserName.h"

#include <algorithm>
#include <utility>
#include <cmath>
#include <vector>

namespace kiv::vorl {

namespace {

using Id = ClassDescManager::BasicTypeId;
using Fmt = DocumentFormatter;

} // namespace

DocumentWriter::DocumentWriter(DocumentBase &document, bool float64x_flag)
    : _document(document), _object_manager(document.use_object_manager()), _float64x_flag(float64x_flag) {}

int DocumentWriter::write(DataStreamOutput &out) {
  const kiv::sys::TimerReliable &timer = kiv::sys::TimerReliable::use_instance();
  const double start = timer.get();
  int ret = write_document(out);
  if (ret == 0) {
    ret = out.get_err();
  }
  const double ms = (timer.get() - start) * 1000.0;
  KIV_LOG(kiv::odbg::Debugger::Level_INFO, "DocumentWriter::write took %1% ms", static_cast<std::int64_t>(std::lround(ms)));
  return ret;
}

int DocumentWriter::check_users() const {
  for (const auto &[name, id] : _document.use_user_manager().get_user_name_id_map()) {
    if (!is_valid_user_name(name)) {
      KIV_LOG_ERR("DocumentWriter::write(): User name \"%1%\" (id %2%) cannot be written.", name.c_str(), id);
      return Err_DOC_BAD_USER_ID;
    }
  }
  return 0;
}

namespace {

// Every member is a basic value that never makes a record of its own (no
// blob, no schema object).
bool has_plain_members(const ClassDescriptionMaster &cdm) {
  for (const ClassDescriptionMaster::VarInfo &var : cdm.get_var_info_arr()) {
    if (var._cdm_ptr == nullptr || var._type_id <= 0 || var._type_id >= ClassDescManager::NBR_BasicTypeId_TOTAL ||
        var._type_id == ClassDescManager::BasicTypeId_BLOB) {
      return false;
    }
  }
  return true;
}

} // namespace

int DocumentWriter::write_document(DataStreamOutput &out) {
  int ret = check_users();
  if (ret != 0) {
    return ret;
  }
  const Object *root_ptr = _object_manager.get_root();
  if (root_ptr == nullptr) {
    KIV_LOG_ERR("DocumentWriter::write(): The document has no root.");
    return Err_DOC_INTERNAL_SYSTEM_ERROR;
  }

  _kind_arr.clear();
  _class_text_arr.clear();
  Fmt::write_header(out);
  std::vector<std::uint32_t> offset_arr;
  for (auto it = _object_manager.begin(); it != _object_manager.end(); ++it) {
    const Object *object_ptr = it.get_object_ptr();
    if (it.get_state() != ObjectManager::ObjectState_RESIDENT || object_ptr == nullptr ||
        !is_record_object(*object_ptr)) {
      continue;
    }
    // Offsets rise with every record.
    offset_arr.push_back(out.tell());
    if (get_kind(*object_ptr) == Kind_BLOB) {
      ret = write_blob_record(out, *object_ptr);
    } else {
      ret = write_object(out, *object_ptr, it);
      // Members that are plain values are no records: stepped over unread.
      const ClassDescriptionMaster *cdm = object_ptr->get_cdm();
      if (ret == 0 && cdm != nullptr && has_plain_members(*cdm)) {
        const std::int64_t end_ref = object_ptr->get_ref() + cdm->get_nbr_ref();
        auto next = it;
        while (++next != _object_manager.end() && next.get_ref() < end_ref) {
          it = next;
        }
        // The next record is read soon: its object is fetched while this one is printed.
        if (next != _object_manager.end()) {
          __builtin_prefetch(next.get_object_ptr());
        }
      }
    }
    if (ret != 0) {
      return ret;
    }
  }

  std::uint32_t xref_offset = 0;
  Fmt::write_xref_rising(out, xref_offset, offset_arr);
  Fmt::write_trailer(out, root_ptr->get_ref(), _document.get_rev_id(), _document.get_format_version(),
                     _document.use_user_manager().get_user_name_id_map());
  Fmt::write_start_xref(out, xref_offset);
  return 0;
}

DocumentWriter::Kind DocumentWriter::find_kind(const Object &object) {
  if (dynamic_cast<const Bool *>(&object) != nullptr) {
    return Kind_BOOL;
  }
  if (dynamic_cast<const Int64 *>(&object) != nullptr) {
    return Kind_INT64;
  }
  if (dynamic_cast<const Float64 *>(&object) != nullptr) {
    return Kind_FLOAT64;
  }
  if (dynamic_cast<const EnumMaster *>(&object) != nullptr) {
    return Kind_ENUM;
  }
  if (dynamic_cast<const Blob *>(&object) != nullptr) {
    return Kind_BLOB;
  }
  if (dynamic_cast<const ObjectRefMaster *>(&object) != nullptr) {
    return Kind_OBJECT_REF;
  }
  if (dynamic_cast<const ArrayMaster *>(&object) != nullptr) {
    return Kind_ARRAY;
  }
  if (dynamic_cast<const CollectionMaster *>(&object) != nullptr) {
    return Kind_COLLECTION;
  }
  if (dynamic_cast<const Cue *>(&object) != nullptr) {
    return Kind_CUE;
  }
  if (dynamic_cast<const BasicType *>(&object) != nullptr) {
    return Kind_OTHER_BASIC;
  }
  return Kind_OBJECT;
}

DocumentWriter::Kind DocumentWriter::get_kind(const Object &object) {
  // Casting every object of a large document through the whole list of kinds
  // would cost more than writing it: each class is cast once per write.
  const ClassDescriptionMaster *cdm = object.get_cdm();
  if (cdm == nullptr) {
    return find_kind(object);
  }
  for (const auto &[known_cdm, kind] : _kind_arr) {
    if (known_cdm == cdm) {
      return kind;
    }
  }
  const Kind kind = find_kind(object);
  _kind_arr.emplace_back(cdm, kind);
  return kind;
}

DocumentWriter::ClassText &DocumentWriter::get_class_text(const ClassDescriptionMaster &cdm) {
  // Records of one class mostly come in runs: the last one is looked at first.
  if (!_class_text_arr.empty() && _class_text_arr.back()._cdm == &cdm) {
    return _class_text_arr.back();
  }
  for (auto it = _class_text_arr.begin(); it != _class_text_arr.end(); ++it) {
    if (it->_cdm == &cdm) {
      std::iter_swap(it, _class_text_arr.end() - 1);
      return _class_text_arr.back();
    }
  }
  ClassText text;
  text._cdm = &cdm;
  text._begin_tail = Fmt::begin_obj_tail(cdm.get_name());
  for (const ClassDescriptionMaster::VarInfo &var : cdm.get_var_info_arr()) {
    MemberText member_text;
    member_text._head = Fmt::member_head(var._name_0 != nullptr ? var._name_0 : "");
    text._member_arr.push_back(std::move(member_text));
  }
  _class_text_arr.push_back(std::move(text));
  return _class_text_arr.back();
}

bool DocumentWriter::is_record_object(const Object &object) {
  switch (get_kind(object)) {
  case Kind_BLOB: {
    const auto &blob = dynamic_cast<const Blob &>(object);
    return !blob.empty() && !blob.is_inline();
  }
  case Kind_OBJECT:
    return true;
  default:
    return false;
  }
}

int DocumentWriter::write_object(DataStreamOutput &out, const Object &object, ObjectManager::iterator it) {
  const ClassDescriptionMaster *cdm = object.get_cdm();
  if (cdm == nullptr) {
    KIV_LOG_ERR("DocumentWriter::write(): Object %1% has no class.", object.get_ref());
    return Err_DOC_INTERNAL_SYSTEM_ERROR;
  }
  ClassText &text = get_class_text(*cdm);
  Fmt::write_begin_obj(out, object.get_ref(), text._begin_tail);
  const ObjectManager::iterator end = _object_manager.end();
  const std::vector<ClassDescriptionMaster::VarInfo> &var_arr = cdm->get_var_info_arr();
  for (std::size_t i = 0; i < var_arr.size(); ++i) {
    const ClassDescriptionMaster::VarInfo &var = var_arr[i];
    MemberText &member_text = text._member_arr[i];
    // Members follow their owner in reference order: the entries after the
    // owner's are walked instead of searching the whole manager each time.
    const std::int64_t member_ref = object.get_ref() + var._var_offset;
    while (it != end && it.get_ref() < member_ref) {
      ++it;
    }
    const Object *member = nullptr;
    if (it != end && it.get_ref() == member_ref && it.get_state() == ObjectManager::ObjectState_RESIDENT) {
      member = it.get_object_ptr();
    } else {
      member = _object_manager.get_object(member_ref);
    }
    if (member == nullptr) {
      out.print_raw(member_text._head.data(), member_text._head.size());
      // Going on would leave a line no reader accepts.
      KIV_LOG(kiv::odbg::Debugger::Level_PANIC, "Document write corrupted : object exists but member not");
      return Err_DOC_INTERNAL_SYSTEM_ERROR;
    }
    // Numbers, most of a document, go out as one head and the value.
    const Kind kind = get_kind(*member);
    if (kind == Kind_INT64 || (kind == Kind_FLOAT64 && _float64x_flag)) {
      if (member_text._typed_kind != kind) {
        const char *name_0 = var._name_0 != nullptr ? var._name_0 : "";
        member_text._typed_head =
            kind == Kind_INT64 ? Fmt::member_int64_head(name_0) : Fmt::member_float64x_head(name_0);
        member_text._typed_kind = kind;
      }
      out.print_raw(member_text._typed_head.data(), member_text._typed_head.size());
      if (kind == Kind_INT64) {
        // The kind came from a dynamic_cast on an object of this very class.
        Fmt::write_int64_line(out, static_cast<std::int64_t>(static_cast<const Int64 &>(*member)));
      } else {
        Fmt::write_float64x_line(out, static_cast<double>(static_cast<const Float64 &>(*member)));
      }
      continue;
    }
    out.print_raw(member_text._head.data(), member_text._head.size());
    const int ret = write_member_value(out, *member);
    if (ret != 0) {
      return ret;
    }
  }
  Fmt::write_end_obj(out);
  return 0;
}

int DocumentWriter::write_member_value(DataStreamOutput &out, const Object &member) {
  switch (get_kind(member)) {
  case Kind_BOOL:
    // The kind came from a dynamic_cast on an object of this very class.
    Fmt::write_member_bool(out, static_cast<bool>(static_cast<const Bool &>(member)));
    return 0;
  case Kind_INT64:
    Fmt::write_member_int64(out, static_cast<std::int64_t>(static_cast<const Int64 &>(member)));
    return 0;
  case Kind_FLOAT64: {
    const double val = static_cast<double>(static_cast<const Float64 &>(member));
    if (_float64x_flag) {
      Fmt::write_member_float64x(out, val);
    } else {
      Fmt::write_member_float64(out, val);
    }
    return 0;
  }
  case Kind_ENUM: {
    const auto &m = dynamic_cast<const EnumMaster &>(member);
    const char *val_name_0 = nullptr;
    const char *enum_name_0 = m.get_enum_type_name();
    if (enum_name_0 == nullptr || m.get_name_for_val(val_name_0, m.get()) != 0 || val_name_0 == nullptr) {
      KIV_LOG_ERR("DocumentWriter::write(): Enumeration member %1% holds no named value (%2%).", member.get_ref(),
                  m.get());
      return Err_DOC_INTERNAL_SYSTEM_ERROR;
    }
    Fmt::write_member_enum(out, enum_name_0, val_name_0);
    return 0;
  }
  case Kind_BLOB: {
    const auto &m = dynamic_cast<const Blob &>(member);
    if (m.empty()) {
      Fmt::write_member_blob_empty(out, m.is_inline());
    } else if (m.is_inline()) {
      Codec::Bytes encoded;
      const int ret = Codec::encode(encoded, m.get().data(), m.size(), m.get_encoder_arr());
      if (ret != 0) {
        KIV_LOG_ERR("DocumentWriter::write(): Blob %1% cannot be encoded (%2%).", member.get_ref(), ret);
        return Err_DOC_INTERNAL_SYSTEM_ERROR;
      }
      Fmt::write_member_blob_inline(out, encoded, m.get_encoder_arr());
    } else {
      Fmt::write_member_blob(out, member.get_ref());
    }
    return 0;
  }
  case Kind_OBJECT_REF:
    Fmt::write_member_object_ref(out, dynamic_cast<const ObjectRefMaster &>(member).get());
    return 0;
  case Kind_ARRAY:
    return write_array(out, dynamic_cast<const ArrayMaster &>(member));
  case Kind_COLLECTION:
    return write_collection(out, static_cast<const CollectionMaster &>(member));
  case Kind_CUE:
    Fmt::write_member_cue(out);
    return 0;
  case Kind_OTHER_BASIC:
  case Kind_OBJECT:
    break;
  }
  Fmt::write_member_object(out, member.get_ref());
  return 0;
}

int DocumentWriter::write_blob_record(DataStreamOutput &out, const Object &object) {
  const auto &blob = dynamic_cast<const Blob &>(object);
  Codec::Bytes encoded;
  const int ret = Codec::encode(encoded, blob.get().data(), blob.size(), blob.get_encoder_arr());
  if (ret != 0) {
    KIV_LOG_ERR("DocumentWriter::write(): Blob %1% cannot be encoded (%2%).", object.get_ref(), ret);
    return Err_DOC_INTERNAL_SYSTEM_ERROR;
  }
  Fmt::write_begin_blob(out, object.get_ref(), encoded, blob.get_encoder_arr());
  Fmt::write_blob(out, encoded);
  Fmt::write_end_blob(out);
  return 0;
}

int DocumentWriter::write_container_begin(DataStreamOutput &out, int class_id, bool array_flag) {
  switch (class_id) {
  case Id::BasicTypeId_BOOL:
    array_flag ? Fmt::write_member_array_bool_begin(out) : Fmt::write_member_collection_bool_begin(out);
    return 0;
  case Id::BasicTypeId_INT64:
    array_flag ? Fmt::write_member_array_int64_begin(out) : Fmt::write_member_collection_int64_begin(out);
    return 0;
  case Id::BasicTypeId_FLOAT64:
    array_flag ? Fmt::write_member_array_float64_begin(out) : Fmt::write_member_collection_float64_begin(out);
    return 0;
  case Id::BasicTypeId_BLOB:
    array_flag ? Fmt::write_member_array_blob_begin(out) : Fmt::write_member_collection_blob_begin(out);
    return 0;
  case Id::BasicTypeId_OBJECT_REF:
    array_flag ? Fmt::write_member_array_object_ref_begin(out) : Fmt::write_member_collection_object_ref_begin(out);
    return 0;
  case Id::BasicTypeId_ENUM:
  case Id::BasicTypeId_ARRAY:
  case Id::BasicTypeId_COLLECTION:
  case Id::BasicTypeId_CUE:
    KIV_LOG_ERR("DocumentWriter::write(): Containers of class id %1% have no written form.", class_id);
    return Err_DOC_INTERNAL_SYSTEM_ERROR;
  default:
    array_flag ? Fmt::write_member_array_object_begin(out) : Fmt::write_member_collection_object_begin(out);
    return 0;
  }
}

int DocumentWriter::write_element_value(DataStreamOutput &out, int class_id, std::int64_t element_ref) {
  // Only value elements are looked up: object elements have their records.
  const bool value_flag = class_id == Id::BasicTypeId_BOOL || class_id == Id::BasicTypeId_INT64 ||
                          class_id == Id::BasicTypeId_FLOAT64 || class_id == Id::BasicTypeId_OBJECT_REF;
  const Object *element = value_flag ? _object_manager.get_object(element_ref) : nullptr;
  switch (class_id) {
  case Id::BasicTypeId_BOOL:
    if (const auto *m = dynamic_cast<const Bool *>(element)) {
      Fmt::write_member_container_bool(out, static_cast<bool>(*m));
      return 0;
    }
    break;
  case Id::BasicTypeId_INT64:
    if (const auto *m = dynamic_cast<const Int64 *>(element)) {
      Fmt::write_member_container_int64(out, static_cast<std::int64_t>(*m));
      return 0;
    }
    break;
  case Id::BasicTypeId_FLOAT64:
    if (const auto *m = dynamic_cast<const Float64 *>(element)) {
      if (_float64x_flag) {
        Fmt::write_member_container_float64x(out, static_cast<double>(*m));
      } else {
        Fmt::write_member_container_float64(out, static_cast<double>(*m));
      }
      return 0;
    }
    break;
  case Id::BasicTypeId_OBJECT_REF:
    if (const auto *m = dynamic_cast<const ObjectRefMaster *>(element)) {
      Fmt::write_member_container_object_ref(out, m->get());
      return 0;
    }
    break;
  default:
    // Blob and object elements carry no value on the line.
    return 0;
  }
  KIV_LOG(kiv::odbg::Debugger::Level_PANIC, "Document write corrupted : object exists but member not");
  return Err_DOC_INTERNAL_SYSTEM_ERROR;
}

int DocumentWriter::write_array(DataStreamOutput &out, const ArrayMaster &array) {
  const int class_id = array.get_element_class_id();
  int ret = write_container_begin(out, class_id, true);
  if (ret != 0) {
    return ret;
  }
  // One pass: indexing each element would walk the array again per element.
  std::vector<std::pair<const BinaryKey *, std::int64_t>> key_ref_arr;
  array.get_element_key_refs(key_ref_arr);
  for (const auto &[key_ptr, element_ref] : key_ref_arr) {
    Fmt::write_member_array_key_ref(out, *key_ptr, element_ref);
    ret = write_element_value(out, class_id, element_ref);
    if (ret != 0) {
      return ret;
    }
  }
  Fmt::write_member_array_end(out);
  return 0;
}

int DocumentWriter::write_collection(DataStreamOutput &out, const CollectionMaster &coll) {
  const int class_id = coll.get_element_class_id();
  int ret = write_container_begin(out, class_id, false);
  if (ret != 0) {
    return ret;
  }
  std::vector<std::int64_t> ref_arr;
  if (_document.is_in_post()) {
    coll.get_element_refs(ref_arr);
    std::sort(ref_arr.begin(), ref_arr.end());
  } else {
    coll.get_cur_refs_ascending(ref_arr);
  }
  for (const std::int64_t element_ref : ref_arr) {
    Fmt::write_member_collection_ref(out, element_ref);
    ret = write_element_value(out, class_id, element_ref);
    if (ret != 0) {
      return ret;
    }
  }
  Fmt::write_member_collection_end(out);
  return 0;
}

} // namespace kiv::vorl
