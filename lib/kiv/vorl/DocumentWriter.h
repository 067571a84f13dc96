#pragma once

#include <cstddef>
#include <cstdint>

namespace kiv::vorl {

class ArrayMaster;
class CollectionMaster;
class DataStreamOutput;
class DocumentBase;
class Object;
class ObjectManager;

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

  // 0; Err_DOC_BAD_USER_ID (-12463) when a user name cannot be written as one
  // token (empty, over 64 bytes, or holding white space); Err_DOC_INTERNAL_
  // SYSTEM_ERROR (-12467) when an object lacks a member or a blob cannot be
  // encoded; the output's own error when it failed. Logs the time taken.
  int write(DataStreamOutput &out);

  // Longest user name the trailer accepts, in bytes.
  static constexpr std::size_t MAX_USER_NAME_SIZE = 64;

private:
  int write_document(DataStreamOutput &out);
  int write_object(DataStreamOutput &out, const Object &object);
  int write_blob_record(DataStreamOutput &out, const Object &object);
  int write_member_value(DataStreamOutput &out, const Object &member);
  int write_array(DataStreamOutput &out, const ArrayMaster &array);
  int write_collection(DataStreamOutput &out, const CollectionMaster &coll);
  // Container elements of enumerations have no written form.
  int write_container_begin(DataStreamOutput &out, int class_id, bool array_flag);
  int write_element_value(DataStreamOutput &out, int class_id, std::int64_t element_ref);
  static bool is_record_object(const Object &object);
  int check_users() const;

  DocumentBase &_document;
  ObjectManager &_object_manager;
  bool _float64x_flag;
};

} // namespace kiv::vorl
