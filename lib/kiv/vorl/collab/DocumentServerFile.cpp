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
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/Err.h"
#include "kiv/vorl/object/ObjectManager.h"

#include <cstring>
#include <exception>
#include <zlib.h>

namespace kiv::vorl {

namespace {

constexpr std::uint32_t ZLIB_HEADER_SIZE = 8; // "zlib" and the inflated length
// zlib never inflates one byte to more than about a thousand: a declared
// length past that bound is a lie, refused before anything is allocated.
constexpr std::uint64_t ZLIB_MAX_RATIO = 1032;

std::uint32_t read_be32(const std::uint8_t *ptr) {
  return (static_cast<std::uint32_t>(ptr[0]) << 24) | (static_cast<std::uint32_t>(ptr[1]) << 16) |
         (static_cast<std::uint32_t>(ptr[2]) << 8) | static_cast<std::uint32_t>(ptr[3]);
}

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
  if (data == nullptr || size <= ZLIB_HEADER_SIZE) {
    KIV_LOG_ERR("DocumentServer::read_mem(): %1% bytes cannot hold a document.", size);
    return Err_DOC_BOOTLEG;
  }
  std::vector<std::uint8_t> inflated;
  const std::uint8_t *text_ptr = data;
  std::uint32_t text_size = size;
  if (std::memcmp(data, "zlib", 4) == 0) {
    const std::uint32_t declared = read_be32(data + 4);
    const std::uint64_t bound = static_cast<std::uint64_t>(size - ZLIB_HEADER_SIZE) * ZLIB_MAX_RATIO + 64;
    if (declared <= 4 || declared > bound) {
      KIV_LOG_ERR("DocumentServer::read_mem(): The envelope declares %1% bytes from %2% compressed ones.", declared,
                  size - ZLIB_HEADER_SIZE);
      return Err_DOC_BOOTLEG;
    }
    inflated.resize(declared);
    uLongf inflated_size = declared;
    const int z_rc = uncompress(inflated.data(), &inflated_size, data + ZLIB_HEADER_SIZE, size - ZLIB_HEADER_SIZE);
    if (z_rc != Z_OK) {
      KIV_LOG_ERR("DocumentServer::read_mem(): zlib cannot inflate the document (%1%).", z_rc);
      // No room left means the stream holds more than it declares.
      return (z_rc == Z_BUF_ERROR) ? Err_DOC_BOOTLEG : Err_CODEC_DEFLATE;
    }
    if (inflated_size != declared) {
      KIV_LOG_ERR("DocumentServer::read_mem(): The document inflates to %1% bytes, not the declared %2%.",
                  static_cast<unsigned>(inflated_size), declared);
      return Err_DOC_BOOTLEG;
    }
    text_ptr = inflated.data();
    text_size = declared;
  }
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

  set_controller(Controller_DOC_RELEASE);
  use_object_manager().release_root();
  get_tx_data_aptr();
  post_document_change_task();
  set_controller(Controller_DOC_READ);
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
    post_document_change_task();
    set_controller(Controller_NONE);
    return rc;
  }
  _rev_id = reader.get_rev_id();
  reader.get_users(use_user_manager());
  post_document_change_task();
  set_controller(Controller_NONE);
  return 0;
}

} // namespace kiv::vorl
