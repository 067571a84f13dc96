#pragma once

#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/IdPtrMapSmall.h"
#include "kiv/vorl/object/ObjectMoldData.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kiv::vorl {

class DocumentBase;
class Object;

// A self-contained copy of one object and everything below it (member values,
// container elements with theirs), replayable onto a fresh object of the same
// class in this or another document: copy and paste. Replaying records every
// change in the open transaction. A reference member that pointed into the
// copied sub-tree points at the copy afterwards; one that pointed outside
// keeps its target. Also keeps the basic member values of the copied object
// and of each ancestor up to the root, for paste logic that reads them after
// the source may have changed.
class ObjectMold {
public:
  // Copied reference → new reference, filled while replaying.
  using RefMap = std::map<std::int64_t, std::int64_t>;
  // (copied reference, new reference) pairs handed back to paste callers.
  using TranslationList = std::list<std::pair<std::int64_t, std::int64_t>>;

  // One replay step on a member addressed as (owner reference, offset).
  class Instruction {
  public:
    Instruction(std::int64_t owner_ref, std::int64_t offset) : _owner_ref(owner_ref), _offset(offset) {}
    virtual ~Instruction() = default;
    Instruction(const Instruction &) = delete;
    Instruction &operator=(const Instruction &) = delete;

    void execute(DocumentBase &document, RefMap &ref_map) { do_execute(document, ref_map); }
    void post_execute(DocumentBase &document, RefMap &ref_map) { do_post_execute(document, ref_map); }
    void push_translation(TranslationList &translations, const RefMap &ref_map) const {
      do_push_translation(translations, ref_map);
    }

    // owner + offset, with the owner replaced by its copy when it has one.
    static std::int64_t translate(const RefMap &ref_map, std::int64_t owner_ref, std::int64_t offset);

  protected:
    virtual void do_execute(DocumentBase &document, RefMap &ref_map) = 0;
    virtual void do_post_execute(DocumentBase &, RefMap &) {}
    // (member's copied reference, its translated reference).
    virtual void do_push_translation(TranslationList &translations, const RefMap &ref_map) const;

    std::int64_t _owner_ref;
    std::int64_t _offset;
  };

  using InstructionList = std::list<std::unique_ptr<Instruction>>;
  using DataList = std::list<std::unique_ptr<ObjectMoldData>>;

  // Takes the mold; the object and its document are only read.
  explicit ObjectMold(const Object &object);
  virtual ~ObjectMold();
  ObjectMold(const ObjectMold &) = delete;
  ObjectMold &operator=(const ObjectMold &) = delete;

  std::int64_t get_ref() const { return _ref; }
  // The copied object's class: containers create the paste target from it.
  const ClassDescriptionMaster &get_cdm() const { return *_cdm_ptr; }
  const DataList &get_data_list() const { return _data_list; }
  const InstructionList &get_instruction_list() const { return _instruction_list; }

  // Replays onto the object under target, which has the copied object's
  // class and fresh members.
  void execute(DocumentBase &document, std::int64_t target);
  // The same, then appends (copied ref, target) and one pair per instruction.
  void execute(DocumentBase &document, std::int64_t target, TranslationList &translations);

  // True when the copied object's class is T's class or inherits from it.
  template <class T> bool is_of_type() const { return _data_list.front()->is_of_type<T>(); }
  // The first data entry (the object, then its ancestors) of class T or
  // derived; raises when there is none.
  template <class T> const ObjectMoldData &get() const {
    for (const auto &data : _data_list) {
      if (data->is_of_type<T>()) {
        return *data;
      }
    }
    throw std::runtime_error("kiv::vorl::ObjectMold::get(): No data of the requested class.");
  }

  // Pointers carried with the mold, one per type, not owned.
  template <class T> T *get_data() const { return _id_ptr_map.get<T>(); }
  template <class T> void reset_data(T *ptr) { _id_ptr_map.set<T>(ptr); }

private:
  void parse(ObjectMoldData &data, const Object &object, const std::string &prefix);
  void parse_properties(const Object &object);
  void parse_members(const Object &members_of, std::int64_t owner_ref);
  void parse_basic_type(const Object &member, std::int64_t owner_ref, std::int64_t offset);
  void replay(DocumentBase &document, std::int64_t target, RefMap &ref_map);

  std::int64_t _ref;
  const ClassDescriptionMaster *_cdm_ptr;
  DataList _data_list;
  InstructionList _instruction_list;
  IdPtrMapSmall _id_ptr_map;
};

} // namespace kiv::vorl
