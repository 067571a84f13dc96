#pragma once

#include "kiv/mem/SharedPtr.h"
#include "kiv/vorl/object/BinaryKey.h"
#include "kiv/vorl/file/DataStreamInput.h"
#include "kiv/vorl/file/DocumentParser.h"
#include "kiv/vorl/tx/MachineCode.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kiv::vorl {

class ClassDescriptionMaster;
class DocumentBase;
class Object;

// Computes the transaction that turns a replica in the state of one document
// text (the source) into the state of another (the destination): changed
// values are set, new container elements inserted and filled, vanished ones
// emptied and erased, and elements that changed place are moved, inside their
// container or across containers, without being recreated. The document
// client uses it when a document arrives while its replica already exists.
//
// Texts come from the server and other users' programs: every failure is a
// code, nothing raises, loops of references are refused. Used once: load
// both texts, differentiate, then exec or get_tx_data. One thread.
class DocumentDifferentiator {
public:
  using Buffer = MachineCode::Buffer;

  DocumentDifferentiator();
  virtual ~DocumentDifferentiator();
  DocumentDifferentiator(const DocumentDifferentiator &) = delete;
  DocumentDifferentiator &operator=(const DocumentDifferentiator &) = delete;

  // Each loads the text and checks its frame; 0 or the first error. The
  // no-copy forms read the caller's bytes, which must live until
  // differentiate has returned.
  int load_src(const std::string &path);
  int load_src_no_copy(const void *data_ptr, std::size_t size);
  int load_src_no_copy(const std::string &text);
  int load_dst(const std::string &path);
  int load_dst_no_copy(const void *data_ptr, std::size_t size);
  int load_dst_no_copy(const std::string &text);

  // Objects whose values (and whose members' values) must not be changed;
  // call before differentiate.
  void exclude(const Object &object);

  // 0, or the first error (a failed load's included). Err_DIF_NOT_COALESCABLE
  // when the texts cannot be turned into one another by value changes and
  // moves (different roots, classes, members, types, enums or element kinds,
  // or one key holding different elements).
  int differentiate();
  // Runs the transaction on document, which must hold the source's state,
  // all or nothing. Nothing when it is empty; after a failed differentiate
  // nothing is run and that failure is returned.
  int exec(DocumentBase &document);
  const kiv::mem::SharedPtr<Buffer> &get_tx_data() const { return _tx_data_sptr; }

  // Nesting of objects the walk follows; deeper texts are refused.
  static constexpr int MAX_DEPTH = 256;

private:
  // One element of one container as read from one text.
  struct ContainerObjectInfo {
    bool _array_flag = false; // identified by key, else by reference
    BinaryKey _key;
    std::int64_t _ref = 0;
    std::int64_t _val_i64 = 0; // a float's 64 bits for float64 elements

    double get_val_f64() const;
    bool is_equal(const ContainerObjectInfo &other) const;
    bool is_less(const ContainerObjectInfo &other) const;
  };
  using InfoList = std::vector<ContainerObjectInfo>;
  // Source and destination sides of one merged position; null for none.
  using InfoPair = std::pair<const ContainerObjectInfo *, const ContainerObjectInfo *>;

  class Actor;
  class ActorValue;
  class ActorObject;
  class ActorArrayObject;
  class ActorArrayInt64;
  class ActorArrayFloat64;
  class ActorCollectionObject;
  class ActorCollectionInt64;
  class ActorCollectionFloat64;
  class ExcludeScope;

  // One text with its parser and the transaction its reader builds, kept to
  // find each element and, for object elements, the instructions that create
  // and fill it.
  struct Side {
    DataStreamInput _ds;
    DocumentParser _dp{_ds};
    int _load_rc = 0;
    bool _loaded_flag = false;
    Buffer _read_tx;
    std::vector<std::uint32_t> _pos_arr; // instruction starts of _read_tx
    // Element ref -> index of its first insert, sorted by ref.
    std::vector<std::pair<std::int64_t, std::uint32_t>> _insert_idx_arr;
  };

  int load(Side &side, int rc);
  int run();
  int index(Side &side, MachineCode::RefContainerElemMap &elem_map);

  int differentiate_object(std::int64_t ref, int depth);
  int differentiate_member(DocumentParser::Object &src_obj, DocumentParser::Object &dst_obj, std::int64_t member_ref,
                           int type_id, int depth);
  int differentiate_blob(DocumentParser::Object &src_obj, DocumentParser::Object &dst_obj, std::int64_t member_ref);
  int differentiate_container(DocumentParser::Object &src_obj, DocumentParser::Object &dst_obj,
                              std::int64_t container_ref, bool array_flag, int depth);
  static int read_elements(DocumentParser::Object &obj, DocumentParser::Object::Type sub_type, bool array_flag,
                           InfoList &list);
  static void merge_ordered(const InfoList &src_list, const InfoList &dst_list, std::vector<InfoPair> &pair_arr);
  int differentiate_pairs(std::vector<InfoPair> &pair_arr, Actor &actor, bool array_flag);
  // Blob data of one side: nothing for "/Empty", else its record decoded.
  static int read_blob_data(DocumentParser::Object &obj, std::int64_t member_ref, Buffer &data);

  // The reader's instructions that insert element ref and fill its whole
  // content, from side's transaction; the insert must be into
  // container_ref. An element inside the content that other_map (the other
  // text's elements) also has is left out with its own content: it is moved
  // there from where it was (add_move).
  int get_insert_content(const Side &side, std::int64_t ref, std::int64_t container_ref,
                         const MachineCode::RefContainerElemMap &other_map, int depth, Buffer &content);
  // An element both texts hold in different containers: moved once the
  // walk has built every insert, then differentiated there.
  void add_move(std::int64_t ref, bool object_flag, bool float_flag, int depth);
  int build_moves();
  // Where instructions go: the transaction, or nowhere while excluded.
  Buffer &sink();
  // Where erases go: after the moves, so that an element moved out of an
  // erased owner is out before the owner goes.
  Buffer &erase_sink();
  // The class of that name, or null.
  const ClassDescriptionMaster *find_class(std::string_view name);

  Side _src;
  MachineCode::RefContainerElemMap _src_container_ref_map;
  Side _dst;
  MachineCode::RefContainerElemMap _dst_container_ref_map;
  kiv::mem::SharedPtr<Buffer> _tx_data_sptr;
  std::set<std::int64_t> _excluded_ref_set;
  std::int32_t _exclude_cnt = 0;
  Buffer _discard;
  Buffer _erase_tx;
  struct Move {
    bool _object_flag = true;
    bool _float_flag = false;
    bool _excluded_flag = false;
    int _depth = 0;
  };
  std::map<std::int64_t, Move> _move_map; // to build, by element
  std::set<std::int64_t> _moved_set;      // built
  // Objects differentiated so far, by the place of their record in the
  // source's table.
  std::vector<std::uint8_t> _visited_arr;
  // Classes met so far, looked up by the name in the text.
  std::vector<const ClassDescriptionMaster *> _class_arr;
  int _diff_rc = 0; // failure of the last differentiate, kept for exec
};

} // namespace kiv::vorl
