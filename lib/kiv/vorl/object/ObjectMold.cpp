#include "kiv/vorl/object/ObjectMold.h"

#include "kiv/vorl/object/ArrayMaster.h"
#include "kiv/vorl/object/Blob.h"
#include "kiv/vorl/object/Bool.h"
#include "kiv/vorl/object/CollectionMaster.h"
#include "kiv/vorl/object/DocumentBase.h"
#include "kiv/vorl/object/EnumMaster.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/object/Object.h"
#include "kiv/vorl/object/ObjectRefMaster.h"

namespace kiv::vorl {

namespace {

using Id = ClassDescManager::BasicTypeId;

// The class id of a member's class, as its description has it now.
int class_id_of(const ClassDescriptionMaster::VarInfo &var) {
  return var._cdm_ptr != nullptr ? var._cdm_ptr->get_class_id() : var._type_id;
}

bool is_basic(int class_id) { return class_id > 0 && class_id < ClassDescManager::NBR_BasicTypeId_TOTAL; }

template <class M> M *member_at(DocumentBase &document, const ObjectMold::RefMap &ref_map, std::int64_t owner_ref,
                                std::int64_t offset) {
  return dynamic_cast<M *>(document.get_object(ObjectMold::Instruction::translate(ref_map, owner_ref, offset)));
}

class InstructionSetBool : public ObjectMold::Instruction {
public:
  InstructionSetBool(std::int64_t owner_ref, std::int64_t offset, bool val)
      : Instruction(owner_ref, offset), _val(val) {}

protected:
  void do_execute(DocumentBase &document, ObjectMold::RefMap &ref_map) override {
    if (auto *m = member_at<Bool>(document, ref_map, _owner_ref, _offset)) {
      *m = _val;
    }
  }

private:
  bool _val;
};

class InstructionSetInt64 : public ObjectMold::Instruction {
public:
  InstructionSetInt64(std::int64_t owner_ref, std::int64_t offset, std::int64_t val)
      : Instruction(owner_ref, offset), _val(val) {}

protected:
  void do_execute(DocumentBase &document, ObjectMold::RefMap &ref_map) override {
    if (auto *m = member_at<Int64>(document, ref_map, _owner_ref, _offset)) {
      *m = _val;
    }
  }

private:
  std::int64_t _val;
};

class InstructionSetEnum : public ObjectMold::Instruction {
public:
  InstructionSetEnum(std::int64_t owner_ref, std::int64_t offset, std::int64_t val)
      : Instruction(owner_ref, offset), _val(val) {}

protected:
  void do_execute(DocumentBase &document, ObjectMold::RefMap &ref_map) override {
    if (auto *m = member_at<EnumMaster>(document, ref_map, _owner_ref, _offset)) {
      m->ctor(_val);
    }
  }

private:
  std::int64_t _val;
};

class InstructionSetFloat64 : public ObjectMold::Instruction {
public:
  InstructionSetFloat64(std::int64_t owner_ref, std::int64_t offset, double val)
      : Instruction(owner_ref, offset), _val(val) {}

protected:
  void do_execute(DocumentBase &document, ObjectMold::RefMap &ref_map) override {
    if (auto *m = member_at<Float64>(document, ref_map, _owner_ref, _offset)) {
      *m = _val;
    }
  }

private:
  double _val;
};

class InstructionSetBlob : public ObjectMold::Instruction {
public:
  InstructionSetBlob(std::int64_t owner_ref, std::int64_t offset, std::vector<std::uint8_t> bytes)
      : Instruction(owner_ref, offset), _bytes(std::move(bytes)) {}

protected:
  // An empty recorded blob leaves the target at its default.
  void do_execute(DocumentBase &document, ObjectMold::RefMap &ref_map) override {
    if (_bytes.empty()) {
      return;
    }
    if (auto *m = member_at<Blob>(document, ref_map, _owner_ref, _offset)) {
      m->set(_bytes.data(), static_cast<std::uint32_t>(_bytes.size()));
    }
  }

private:
  std::vector<std::uint8_t> _bytes;
};

// Cues are never copied; the step only keeps the member's translation pair.
class InstructionSetCue : public ObjectMold::Instruction {
public:
  using Instruction::Instruction;

protected:
  void do_execute(DocumentBase &, ObjectMold::RefMap &) override {}
};

class InstructionSetObjectRef : public ObjectMold::Instruction {
public:
  InstructionSetObjectRef(std::int64_t owner_ref, std::int64_t offset, std::int64_t target_ref)
      : Instruction(owner_ref, offset), _target_ref(target_ref) {}

protected:
  void do_execute(DocumentBase &, ObjectMold::RefMap &) override {}
  // After every copy exists: a target inside the copied sub-tree becomes its
  // copy, one outside stays as recorded.
  void do_post_execute(DocumentBase &document, ObjectMold::RefMap &ref_map) override {
    if (_target_ref == 0) {
      return;
    }
    if (auto *m = member_at<ObjectRefMaster>(document, ref_map, _owner_ref, _offset)) {
      m->set(translate(ref_map, _target_ref, 0));
    }
  }

private:
  std::int64_t _target_ref;
};

// Inserts a new element of the recorded class into the container member and
// maps the copied element's reference to the new one, so that the element's
// own member steps, which follow, land in the new element.
class InstructionContainerInsert : public ObjectMold::Instruction {
public:
  InstructionContainerInsert(std::int64_t owner_ref, std::int64_t offset, std::int64_t elem_ref,
                             const ClassDescriptionMaster &cdm)
      : Instruction(owner_ref, offset), _elem_ref(elem_ref), _cdm(cdm) {}

protected:
  void do_push_translation(ObjectMold::TranslationList &translations, const ObjectMold::RefMap &) const override {
    translations.emplace_back(_elem_ref, _new_elem_ref);
  }
  void remember(ObjectMold::RefMap &ref_map, std::int64_t new_ref) {
    _new_elem_ref = new_ref;
    if (new_ref != 0) {
      ref_map[_elem_ref] = new_ref;
    }
  }

  std::int64_t _elem_ref;
  const ClassDescriptionMaster &_cdm;
  std::int64_t _new_elem_ref = 0;
};

class InstructionArrayInsert : public InstructionContainerInsert {
public:
  using InstructionContainerInsert::InstructionContainerInsert;

protected:
  void do_execute(DocumentBase &document, ObjectMold::RefMap &ref_map) override {
    if (auto *arr = member_at<ArrayMaster>(document, ref_map, _owner_ref, _offset)) {
      remember(ref_map, arr->push_back(_cdm));
    }
  }
};

class InstructionCollectionInsert : public InstructionContainerInsert {
public:
  using InstructionContainerInsert::InstructionContainerInsert;

protected:
  void do_execute(DocumentBase &document, ObjectMold::RefMap &ref_map) override {
    if (auto *coll = member_at<CollectionMaster>(document, ref_map, _owner_ref, _offset)) {
      remember(ref_map, coll->insert(_cdm));
    }
  }
};

} // namespace

std::int64_t ObjectMold::Instruction::translate(const RefMap &ref_map, std::int64_t owner_ref, std::int64_t offset) {
  auto it = ref_map.find(owner_ref);
  return (it != ref_map.end() ? it->second : owner_ref) + offset;
}

void ObjectMold::Instruction::do_push_translation(TranslationList &translations, const RefMap &ref_map) const {
  translations.emplace_back(_owner_ref + _offset, translate(ref_map, _owner_ref, _offset));
}

ObjectMold::ObjectMold(const Object &object) : _ref(object.get_ref()), _cdm_ptr(object.get_cdm()) {
  if (_cdm_ptr == nullptr) {
    throw std::runtime_error("kiv::vorl::ObjectMold::ObjectMold(): Object without class description.");
  }
  for (const Object *obj = &object; obj != nullptr; obj = obj->get_parent_ptr()) {
    const int class_id = obj->get_cdm() != nullptr ? obj->get_cdm()->get_class_id() : 0;
    auto data = std::make_unique<ObjectMoldData>(obj->get_ref(), class_id);
    parse(*data, *obj, std::string());
    _data_list.push_back(std::move(data));
  }
  parse_properties(object);
}

ObjectMold::~ObjectMold() = default;

void ObjectMold::parse(ObjectMoldData &data, const Object &object, const std::string &prefix) {
  if (object.get_cdm() == nullptr) {
    return;
  }
  DocumentBase &document = object.use_document();
  for (const ClassDescriptionMaster::VarInfo &var : object.get_cdm()->get_var_info_arr()) {
    const Object *member = document.get_object(object.get_ref() + var._var_offset);
    if (member == nullptr) {
      continue;
    }
    const std::string path = prefix + (var._name_0 != nullptr ? var._name_0 : "");
    switch (class_id_of(var)) {
    case Id::BasicTypeId_BOOL:
      if (auto *m = dynamic_cast<const Bool *>(member)) {
        data.add_value(path, Id::BasicTypeId_BOOL, static_cast<std::int64_t>(static_cast<bool>(*m) ? 1 : 0));
      }
      break;
    case Id::BasicTypeId_INT64:
      if (auto *m = dynamic_cast<const Int64 *>(member)) {
        data.add_value(path, Id::BasicTypeId_INT64, static_cast<std::int64_t>(*m));
      }
      break;
    case Id::BasicTypeId_ENUM:
      if (auto *m = dynamic_cast<const EnumMaster *>(member)) {
        data.add_value(path, Id::BasicTypeId_ENUM, m->get());
      }
      break;
    case Id::BasicTypeId_FLOAT64:
      if (auto *m = dynamic_cast<const Float64 *>(member)) {
        data.add_value(path, Id::BasicTypeId_FLOAT64, static_cast<double>(*m));
      }
      break;
    case Id::BasicTypeId_BLOB:
      if (auto *m = dynamic_cast<const Blob *>(member)) {
        data.add_value(path, Id::BasicTypeId_BLOB, m->get());
      }
      break;
    case Id::BasicTypeId_OBJECT_REF:
      if (auto *m = dynamic_cast<const ObjectRefMaster *>(member)) {
        data.add_value(path, Id::BasicTypeId_OBJECT_REF, m->get());
      }
      break;
    case Id::BasicTypeId_ARRAY:
    case Id::BasicTypeId_COLLECTION:
    case Id::BasicTypeId_CUE:
      break;
    default:
      parse(data, *member, path + ".");
      break;
    }
  }
}

void ObjectMold::parse_properties(const Object &object) {
  const int class_id = object.get_cdm() != nullptr ? object.get_cdm()->get_class_id() : 0;
  if (is_basic(class_id)) {
    parse_basic_type(object, object.get_ref(), 0);
    return;
  }
  parse_members(object, object.get_ref());
}

// Nested compound members keep the outer owner, so their steps are
// addressed relative to the outer object.
void ObjectMold::parse_members(const Object &members_of, std::int64_t owner_ref) {
  if (members_of.get_cdm() == nullptr) {
    return;
  }
  DocumentBase &document = members_of.use_document();
  for (const ClassDescriptionMaster::VarInfo &var : members_of.get_cdm()->get_var_info_arr()) {
    const std::int64_t member_ref = members_of.get_ref() + var._var_offset;
    const Object *member = document.get_object(member_ref);
    if (member == nullptr) {
      continue;
    }
    if (is_basic(class_id_of(var))) {
      parse_basic_type(*member, owner_ref, member_ref - owner_ref);
    } else {
      parse_members(*member, owner_ref);
    }
  }
}

void ObjectMold::parse_basic_type(const Object &member, std::int64_t owner_ref, std::int64_t offset) {
  const int class_id = member.get_cdm() != nullptr ? member.get_cdm()->get_class_id() : 0;
  DocumentBase &document = member.use_document();
  switch (class_id) {
  case Id::BasicTypeId_BOOL:
    if (auto *m = dynamic_cast<const Bool *>(&member)) {
      _instruction_list.push_back(std::make_unique<InstructionSetBool>(owner_ref, offset, static_cast<bool>(*m)));
    }
    break;
  case Id::BasicTypeId_INT64:
    if (auto *m = dynamic_cast<const Int64 *>(&member)) {
      _instruction_list.push_back(
          std::make_unique<InstructionSetInt64>(owner_ref, offset, static_cast<std::int64_t>(*m)));
    }
    break;
  case Id::BasicTypeId_ENUM:
    if (auto *m = dynamic_cast<const EnumMaster *>(&member)) {
      _instruction_list.push_back(std::make_unique<InstructionSetEnum>(owner_ref, offset, m->get()));
    }
    break;
  case Id::BasicTypeId_FLOAT64:
    if (auto *m = dynamic_cast<const Float64 *>(&member)) {
      _instruction_list.push_back(
          std::make_unique<InstructionSetFloat64>(owner_ref, offset, static_cast<double>(*m)));
    }
    break;
  case Id::BasicTypeId_BLOB:
    if (auto *m = dynamic_cast<const Blob *>(&member)) {
      _instruction_list.push_back(std::make_unique<InstructionSetBlob>(owner_ref, offset, m->get()));
    }
    break;
  case Id::BasicTypeId_CUE:
    _instruction_list.push_back(std::make_unique<InstructionSetCue>(owner_ref, offset));
    break;
  case Id::BasicTypeId_OBJECT_REF:
    if (auto *m = dynamic_cast<const ObjectRefMaster *>(&member)) {
      _instruction_list.push_back(std::make_unique<InstructionSetObjectRef>(owner_ref, offset, m->get()));
    }
    break;
  case Id::BasicTypeId_ARRAY:
    if (auto *arr = dynamic_cast<const ArrayMaster *>(&member)) {
      std::vector<std::int64_t> ref_arr;
      arr->get_element_refs(ref_arr);
      for (const std::int64_t elem_ref : ref_arr) {
        const Object *elem = document.get_object(elem_ref);
        if (elem == nullptr || elem->get_cdm() == nullptr) {
          continue;
        }
        _instruction_list.push_back(
            std::make_unique<InstructionArrayInsert>(owner_ref, offset, elem->get_ref(), *elem->get_cdm()));
        parse_properties(*elem);
      }
    }
    break;
  case Id::BasicTypeId_COLLECTION:
    if (auto *coll = dynamic_cast<const CollectionMaster *>(&member)) {
      std::vector<std::int64_t> ref_arr;
      coll->get_element_refs(ref_arr);
      for (const std::int64_t elem_ref : ref_arr) {
        const Object *elem = document.get_object(elem_ref);
        if (elem == nullptr || elem->get_cdm() == nullptr) {
          continue;
        }
        _instruction_list.push_back(
            std::make_unique<InstructionCollectionInsert>(owner_ref, offset, elem->get_ref(), *elem->get_cdm()));
        parse_properties(*elem);
      }
    }
    break;
  default:
    break;
  }
}

void ObjectMold::replay(DocumentBase &document, std::int64_t target, RefMap &ref_map) {
  ref_map.clear();
  ref_map[_ref] = target;
  for (auto &instruction : _instruction_list) {
    instruction->execute(document, ref_map);
  }
  for (auto &instruction : _instruction_list) {
    instruction->post_execute(document, ref_map);
  }
}

void ObjectMold::execute(DocumentBase &document, std::int64_t target) {
  RefMap ref_map;
  replay(document, target, ref_map);
}

void ObjectMold::execute(DocumentBase &document, std::int64_t target, TranslationList &translations) {
  RefMap ref_map;
  replay(document, target, ref_map);
  translations.emplace_back(_ref, target);
  for (const auto &instruction : _instruction_list) {
    instruction->push_translation(translations, ref_map);
  }
}

} // namespace kiv::vorl
