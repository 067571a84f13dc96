#include "kiv/vorl/collab/DocumentServer.h"

// The server's file handling: loading a stored document (plain or in its
// "zlib" envelope, converted when of another format version) and writing
// the file form.

#include "kiv/odbg/Log.h"
#include "kiv/vorl/file/DataStreamInput.h"
#include "kiv/vorl/file/DataStreamOutput.h"
#include "kiv/vorl/file/DocumentParser.h"
#include "kiv/vorl/file/DocumentReader.h"
#include "kiv/vorl/file/DocumentWriter.h"
#include "kiv/vorl/file/ZlibEnvelope.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/Err.h"
#include "kiv/vorl/object/ObjectManager.h"

#include <cstring>
#include <exception>
#include <span>

namespace kiv::vorl {

namespace {

// Four bytes of "%KTF", or "zlib" and the length.
constexpr std::uint32_t MIN_DOCUMENT_SIZE = 8;

} // namespace

int DocumentServer::write(DataStreamOutput &out) {
  DocumentWriter writer(*this, true);
  const int rc = writer.write(out);
  const int close_rc = out.close();
  return (rc != 0) ? rc : close_rc;
}

int DocumentServer::write_mem(std::vector<std::uint8_t> &data) {
  DataStreamOutput out;
  out.set_mem_output(data);
  out.set_filter_zlib();
  return write(out);
}

int DocumentServer::write_mem_no_comp(std::vector<std::uint8_t> &data) {
  DataStreamOutput out;
  out.set_mem_output(data);
  return write(out);
}

int DocumentServer::write_mem(std::string &str) {
  DataStreamOutput out;
  out.set_mem_output(str);
  out.set_filter_zlib();
  return write(out);
}

int DocumentServer::write_disk(const char *path_0) {
  DataStreamOutput out;
  const int rc = out.set_file_output(path_0);
  if (rc != 0) {
    KIV_LOG_ERR("DocumentServer::write_disk(): Cannot open \"%1%\".", path_0);
    return rc;
  }
  return write(out);
}

int DocumentServer::read_disk(const char *path_0) {
  DataStreamInput in;
  const int rc = in.open(path_0);
  if (rc != 0) {
    KIV_LOG_ERR("DocumentServer::read_disk(): Cannot read \"%1%\" (%2%).", path_0, error_str(rc));
    return rc;
  }
  return read_mem(in.data(), in.size());
}

int DocumentServer::read_mem(const std::uint8_t *data, std::uint32_t size) {
  if (data == nullptr || size <= MIN_DOCUMENT_SIZE) {
    KIV_LOG_ERR("DocumentServer::read_mem(): %1% bytes cannot hold a document.", size);
    return Err_DOC_BOOTLEG;
  }
  std::vector<std::uint8_t> inflated;
  std::span<const std::uint8_t> text;
  switch (unwrap_zlib_document({data, size}, MAX_ZLIB_DOCUMENT_SIZE, "DocumentServer::read_mem()", inflated, text)) {
  case ZlibFault::none:
    break;
  case ZlibFault::bad_stream:
    return Err_CODEC_DEFLATE;
  case ZlibFault::cut_envelope:
  case ZlibFault::too_small:
  case ZlibFault::over_limit:
  case ZlibFault::over_ratio:
  case ZlibFault::more_than_declared:
  case ZlibFault::less_than_declared:
    return Err_DOC_BOOTLEG;
  }
  const std::uint8_t *const text_ptr = text.data();
  const auto text_size = static_cast<std::uint32_t>(text.size());
  if (text_size < 4 || std::memcmp(text_ptr, "%KTF", 4) != 0) {
    KIV_LOG_ERR("DocumentServer::read_mem(): The bytes are no document.");
    return Err_DOC_BAD_HEADER;
  }

  std::vector<std::uint8_t> converted;
  bool converted_flag = false;
  if (_converter_proc != nullptr) {
    DataStreamInput in;
    DocumentParser parser(in);
    int rc = in.assign_no_copy(text_ptr, text_size);
    if (rc == 0) {
      rc = parser.init();
    }
    if (rc != 0) {
      KIV_LOG_ERR("DocumentServer::read_mem(): Cannot read the document's header (%1%).", error_str(rc));
      return rc;
    }
    const std::string &version = parser.get_format_version();
    if (version != ClassDescManager::use_instance().get_format_version() && version != "HEAD") {
      DataStreamOutput out;
      out.set_mem_output(converted);
      in.seek_beg(0);
      try {
        rc = _converter_proc(out, in, false);
      } catch (const std::exception &) {
        KIV_LOG_ERR("convertion exception");
        return Err_EXCEPTION;
      } catch (...) {
        KIV_LOG_ERR("convertion exception");
        return Err_EXCEPTION;
      }
      const int close_rc = out.close();
      if (rc == 0) {
        rc = close_rc;
      }
      if (rc != 0) {
        KIV_LOG_ERR("DocumentServer::read_mem(): The document of version \"%1%\" could not be converted (%2%).",
                    version.c_str(), rc);
        return rc;
      }
      converted_flag = true;
    }
  }

  const int rc = converted_flag ? read_document(converted.data(), static_cast<std::uint32_t>(converted.size()))
                                : read_document(text_ptr, text_size);
  if (rc != 0) {
    return rc;
  }
  // Kept only once loaded: a refused document must never reach a client.
  if (converted_flag) {
    _cached_doc_data.clear();
  } else {
    _cached_doc_data.assign(data, data + size);
  }

  if (_document_tweaker_ptr != nullptr && get_root() != nullptr) {
    _document_tweaker_ptr->request_process(*get_root());
    end_transaction();
    post_document_change_task();
  }
  return 0;
}

int DocumentServer::read_document(const std::uint8_t *data, std::uint32_t size) {
  // No client would take it.
  if (size > _max_document_size) {
    KIV_LOG_ERR("DocumentServer::read_mem(): The document of %1% bytes is over the limit of %2%.", size,
                _max_document_size);
    return Err_FILE_TOO_LONG;
  }
  DocumentReader reader;
  int rc = reader.load_no_copy(data, size);
  if (rc == 0) {
    rc = reader.read();
  }
  if (rc != 0) {
    KIV_LOG_ERR("DocumentServer::read_mem(): The document cannot be read (%1%).", error_str(rc));
    return rc;
  }
  // Kept to put back should the read document fail to build.
  std::vector<std::uint8_t> backup;
  const int backup_rc = write_mem_no_comp(backup);

  {
    Change release(*this, Controller_DOC_RELEASE);
    use_object_manager().release_root();
    get_tx_data_aptr();
  }
  Change change(*this, Controller_DOC_READ);
  use_object_manager().create_root();
  get_tx_data_aptr();
  rc = reader.exec(*this);
  if (rc != 0) {
    KIV_LOG_ERR("DocumentServer::read_mem(): The document cannot be built (%1%).", error_str(rc));
    set_controller(Controller_DOC_RELEASE);
    use_object_manager().release_root();
    post_document_change_task();
    set_controller(Controller_DOC_READ);
    use_object_manager().create_root();
    get_tx_data_aptr();
    DocumentReader old_reader;
    if (backup_rc != 0 || old_reader.load_no_copy(backup.data(), backup.size()) != 0 || old_reader.read() != 0 ||
        old_reader.exec(*this) != 0) {
      KIV_LOG_ERR("DocumentServer::read_mem(): The former document could not be put back.");
    }
    return rc;
  }
  _rev_id = reader.get_rev_id();
  reader.get_users(use_user_manager());
  note_all_refs();
  _size_measured_flag = false;
  return 0;
}

} // namespace kiv::vorl
