#pragma once

#include "kiv/vorl/object/ObjectManager.h"

#include "kiv/vorl/object/UserName.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kiv::vorl {

class ArrayMaster;
class ClassDescriptionMaster;
class CollectionMaster;
class DataStreamOutput;
class DocumentBase;
class Object;

// Writes the current state of a document as "%KTF-1.0" text onto a
// DataStreamOutput; the caller closes the output afterwards. Holds no state
// between calls; the document must not change while write runs. Used on the
// document's thread.
class DocumentWriter {
public:
  // float64x_flag: every real in the exact "0x" form instead of the decimal.
  DocumentWriter(DocumentBase &document, bool float64x_flag);
  virtual ~DocumentWriter() = default;
  DocumentWriter(const DocumentWriter &) = delete;
  DocumentWriter &operator=(const DocumentWriter &) = delete;

  // 0; Err_DOC_BAD_USER_ID (-12463) when a user name breaks the one rule of
  // is_valid_user_name (UserName.h); Err_DOC_INTERNAL_
  // SYSTEM_ERROR (-12467) when an object lacks a member or a blob cannot be
  // encoded; the output's own error when it failed. Logs the time taken.
  int write(DataStreamOutput &out);

  // Longest user name the trailer accepts, in bytes.
  static constexpr std::size_t MAX_USER_NAME_SIZE = kiv::vorl::MAX_USER_NAME_SIZE;

private:
  // What an object is written as; objects of one class description are all
  // of one kind.
  enum Kind : int {
    Kind_BOOL,
    Kind_INT64,
    Kind_FLOAT64,
    Kind_ENUM,
    Kind_BLOB,
    Kind_OBJECT_REF,
    Kind_ARRAY,
    Kind_COLLECTION,
    Kind_CUE,
    Kind_OTHER_BASIC, // a typed member of no written kind
    Kind_OBJECT,      // an object of a schema class
  };

  int write_document(DataStreamOutput &out);
  // it is the object's entry: its members follow it in reference order.
  int write_object(DataStreamOutput &out, const Object &object, ObjectManager::iterator it);
  int write_blob_record(DataStreamOutput &out, const Object &object);
  int write_member_value(DataStreamOutput &out, const Object &member);
  int write_array(DataStreamOutput &out, const ArrayMaster &array);
  int write_collection(DataStreamOutput &out, const CollectionMaster &coll);
  // Container elements of enumerations have no written form.
  int write_container_begin(DataStreamOutput &out, int class_id, bool array_flag);
  int write_element_value(DataStreamOutput &out, int class_id, std::int64_t element_ref);
  bool is_record_object(const Object &object);
  // A class's record texts, made the first time the class is written.
  struct MemberText {
    std::string _head;       // the member line up to the type
    std::string _typed_head; // and the type's words, for _typed_kind
    Kind _typed_kind = Kind_OBJECT; // none yet
  };
  struct ClassText {
    const ClassDescriptionMaster *_cdm = nullptr;
    std::string _begin_tail;
    std::vector<MemberText> _member_arr;
  };
  ClassText &get_class_text(const ClassDescriptionMaster &cdm);
  Kind get_kind(const Object &object);
  static Kind find_kind(const Object &object);
  int check_users() const;

  DocumentBase &_document;
  ObjectManager &_object_manager;
  bool _float64x_flag;
  // Kinds of the class descriptions met during one write.
  std::vector<std::pair<const ClassDescriptionMaster *, Kind>> _kind_arr;
  std::vector<ClassText> _class_text_arr;
};

} // namespace kiv::vorl
