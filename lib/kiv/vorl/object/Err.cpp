#include "kiv/vorl/object/Err.h"

namespace kiv::vorl {

namespace {

constexpr std::int32_t FIRST_CODE = Err_EXCEPTION;
constexpr std::int32_t LAST_CODE = Err_FILE_TOO_LONG;

// One name per code from FIRST_CODE up; a null entry has no name.
constexpr const char *NAME_ARR[] = {
    "Err_EXCEPTION",
    "Err_VM_INTERNAL_SYSTEM_ERROR",
    "Err_VM_ILLEGAL_OPERAND_TARGET",
    "Err_VM_ILLEGAL_OPERAND_COMMAND",
    "Err_VM_UNAUTHORIZED_OPERAND_COMMAND",
    nullptr, // Err_VM_BOOTLEG is never shown by name
    "Err_VM_ILLEGAL_INSTRUCTION",
    "Err_VM_BAD_ACCESS",
    "Err_VM_BAD_TYPE",
    "Err_VM_BAD_VALUE",
    "Err_VM_VALUE_COLLISION",
    "Err_VM_VOID_INSTRUCTION",
    "Err_VM_ARRAY_BAD_ELEMENT_TYPE",
    "Err_VM_ARRAY_WRONG_KEY_SIZE",
    "Err_VM_ARRAY_KEY_EXISTS",
    "Err_VM_ARRAY_KEY_DOES_NOT_EXIST",
    "Err_VM_ARRAY_KEY_TOO_SMALL",
    "Err_VM_ARRAY_KEY_INVALID",
    "Err_VM_ARRAY_KEY_NOT_COMPACTED",
    "Err_VM_ARRAY_OBJECT_CANNOT_BE_RELEASED",
    "Err_VM_COLLECTION_BAD_ELEMENT_TYPE",
    "Err_VM_COLLECTION_OBJECT_EXISTS",
    "Err_VM_COLLECTION_OBJECT_DOES_NOT_EXIST",
    "Err_VM_COLLECTION_OBJECT_CANNOT_BE_RELEASED",
    "Err_VM_BLOB_SIZE_TOO_BIG",
    "Err_VM_REF_EXISTS",
    "Err_VM_VALIDATION_FAILED",
    "Err_VM_TX_SESSION_COLLISION",
    "Err_VM_CORRECT_REMOVE_OPCODE",
    "Err_VM_CORRECT_OLD_VAL",
    "Err_UNDO_TX_SESSION_COLLISION",
    "Err_UNDO_TX_EMPTY",
    "Err_UNDO_EMPTY_STACK",
    "Err_DOC_INTERNAL_SYSTEM_ERROR",
    "Err_DOC_BAD_HEADER",
    "Err_DOC_BAD_EOF",
    "Err_DOC_XREF_NOT_FOUND",
    "Err_DOC_BAD_USER_ID",
    "Err_DOC_BAD_REFERENCE",
    "Err_DOC_OBJECT_MISSING",
    "Err_DOC_UNEXPECTED_KEYWORD",
    "Err_DOC_CLASS_NOT_DECLARED",
    "Err_DOC_ATTRIBUTE_NOT_DECLARED",
    "Err_DOC_NO_MORE_ATTRIBUTES",
    "Err_DOC_TYPE_MISMATCH",
    "Err_DOC_UNEXPECTED_TYPE",
    "Err_DOC_ITERATION_NO_MORE_ITEMS",
    "Err_DOC_ARRAY_WRONG_KEY",
    "Err_DOC_BLOB_EMPTY",
    "Err_DIF_NOT_COALESCABLE",
    "Err_DOC_BOOTLEG",
    "Err_DOC_MISSING_STARTXREF",
    "Err_DOC_MISSING_TRAILER",
    "Err_DOC_BAD_REVISION",
    "Err_DOC_BAD_VERSION",
    "Err_DS_STREAM_OPEN_ERROR",
    "Err_DS_STREAM_SEEK_ERROR",
    "Err_DS_STREAM_READ_ERROR",
    "Err_DS_EOF",
    "Err_DS_UNEXPECTED_TOKEN",
    "Err_DS_UNEXPECTED_KEYWORD",
    "Err_DS_INTEGER_OVERFLOW",
    "Err_DS_INTEGER_UNDERFLOW",
    "Err_DS_FLOAT_HEX_WRONG_SIZE",
    "Err_DS_FLOAT_MISSING_DOT",
    "Err_COM_DISCONNECTED",
    "Err_COM_BAD_TYPE",
    "Err_CODEC_INTERNAL_SYSTEM_ERROR",
    "Err_CODEC_UNKNOWN",
    "Err_CODEC_DEFLATE",
    "Err_CODEC_BOOTLEG",
    "Err_CODEC_BAD_DATA",
    "Err_FILE_TOO_LONG",
};

static_assert(sizeof(NAME_ARR) / sizeof(NAME_ARR[0]) == LAST_CODE - FIRST_CODE + 1);

} // namespace

const char *error_str(std::int32_t code) {
  if (code < FIRST_CODE || code > LAST_CODE) {
    return "vorl::<Unknown Error>";
  }
  const char *name = NAME_ARR[code - FIRST_CODE];
  return (name != nullptr) ? name : "vorl::<Unknown Error>";
}

} // namespace kiv::vorl
