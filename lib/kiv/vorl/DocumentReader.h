#pragma once

#include "kiv/vorl/DataStreamInput.h"
#include "kiv/vorl/DocumentParser.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace kiv::vorl {

class ClassDescriptionMaster;
class DocumentBase;
class UserManager;

// Turns a document text into one transaction that, run on a document whose
// root was just created and is otherwise empty, recreates every object and
// value of the text. Reading never touches a document; exec runs the
// instructions through the document's virtual machine, all or nothing.
// Used once per text: load, read, exec. One thread.
class DocumentReader {
public:
  DocumentReader() = default;
  virtual ~DocumentReader() = default;
  DocumentReader(const DocumentReader &) = delete;
  DocumentReader &operator=(const DocumentReader &) = delete;

  int load(const std::string &path);
  // The bytes must outlive the reader.
  int load_no_copy(const void *data_ptr, std::size_t size);
  int load_no_copy(const std::string &text);

  int read();
  // Runs the read transaction; after a failed load or read it runs nothing
  // and returns that failure.
  int exec(DocumentBase &document);

  std::int64_t get_rev_id() const { return _dp.get_rev_id(); }
  const std::string &get_format_version() const { return _dp.get_format_version(); }
  void get_users(UserManager &user_manager) const;
  const std::vector<std::uint8_t> &get_tx_data() const { return _tx_data; }

private:
  // Reads the record of ref; expected_cdm_ptr, when not null, is the class
  // the record must have.
  int read_object(std::int64_t ref, const ClassDescriptionMaster *expected_cdm_ptr, int depth);
  int read_member(DocumentParser::Object &obj, std::int64_t member_ref, const ClassDescriptionMaster &member_cdm,
                  int depth);
  int read_blob_member(DocumentParser::Object &obj, std::int64_t member_ref);
  int read_container(DocumentParser::Object &obj, std::int64_t container_ref, int depth);
  int read_element_class(std::int64_t ref, const ClassDescriptionMaster *&cdm_ptr);
  // A record may be read once; a second visit means a loop in the text.
  bool visit(std::int64_t ref);

  DataStreamInput _ds;
  DocumentParser _dp{_ds};
  std::vector<std::uint8_t> _tx_data;
  std::set<std::int64_t> _visited_set;
  int _state_rc = 0; // first failure of load or read, kept for exec
  bool _read_flag = false;
};

} // namespace kiv::vorl
