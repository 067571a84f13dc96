#pragma once

#include "kiv/vorl/file/DataStreamInput.h"
#include "kiv/vorl/file/DocumentParser.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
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
  // and returns that failure. A root record of another class than the
  // document's root is Err_DOC_TYPE_MISMATCH, nothing run.
  int exec(DocumentBase &document);

  std::int64_t get_rev_id() const { return _dp.get_rev_id(); }
  const std::string &get_format_version() const { return _dp.get_format_version(); }
  void get_users(UserManager &user_manager) const;
  const std::vector<std::uint8_t> &get_tx_data() const { return _tx_data; }

private:
  // What the walk keeps of a class it met: its description, its name and
  // member names, and whether these are unique (then members in declaration
  // order are found without a search).
  struct ClassInfo {
    const ClassDescriptionMaster *_cdm_ptr = nullptr;
    std::string_view _name;
    std::vector<std::string_view> _member_name_arr;
    bool _unique_names_flag = false;
  };

  // Reads the record of ref; expected_cdm_ptr, when not null, is the class
  // the record must have.
  int read_object(std::int64_t ref, const ClassDescriptionMaster *expected_cdm_ptr, int depth);
  // Places obj in the record of ref and finds its class.
  int read_head(std::int64_t ref, DocumentParser::Object &obj, const ClassInfo *&info_ptr);
  // The members of the record obj is in, up to its end.
  int read_body(DocumentParser::Object &obj, std::int64_t ref, const ClassInfo &info, int depth);
  int read_member(DocumentParser::Object &obj, std::int64_t member_ref, const ClassDescriptionMaster &member_cdm,
                  int depth);
  int read_blob_member(DocumentParser::Object &obj, std::int64_t member_ref);
  int read_container(DocumentParser::Object &obj, std::int64_t container_ref, int depth);
  // Null for a class nobody declared.
  const ClassInfo *find_class(std::string_view name);
  // A record may be read once; a second visit means a loop in the text.
  bool visit(std::int64_t ref);
  void clear_visits();

  DataStreamInput _ds;
  DocumentParser _dp{_ds};
  std::vector<std::uint8_t> _tx_data;
  // Records visited so far, by their place in the table.
  std::vector<std::uint8_t> _visited_rec_arr;
  // Other references visited so far (elements without a record), an
  // open-addressing table (0 marks a free slot; reference 0 has its own flag).
  std::vector<std::int64_t> _visited_tab;
  std::size_t _visited_cnt = 0;
  bool _visited_zero_flag = false;
  std::deque<ClassInfo> _class_arr; // classes met so far; entries stay in place
  const ClassDescriptionMaster *_root_cdm_ptr = nullptr; // the root record's class, once read
  std::string _name;                // enum names, reused
  int _state_rc = 0; // first failure of load or read, kept for exec
  bool _read_flag = false;
};

} // namespace kiv::vorl
