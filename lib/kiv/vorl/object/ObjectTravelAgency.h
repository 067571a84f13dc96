#pragma once

#include "kiv/vorl/object/ClassDescriptionMaster.h"
#include "kiv/vorl/object/Object.h"
#include "kiv/vorl/object/ObjectManager.h"
#include "kiv/vorl/object/TravelerObjectCollector.h"

#include <cstdint>
#include <vector>

namespace kiv::vorl {

class DocumentBase;

// The one walker over a sub-tree, built on the stack for one walk. It knows
// how objects lie in the reference space (an object and its members take a
// run of references given by the member table) and how to enter containers;
// the traveller (any callable taking a 64-bit reference) knows what to do.
class ObjectTravelAgency {
public:
  enum Flag : unsigned {
    Flag_DEPTH_FIRST = 1,       // members before their owner; containers not entered
    Flag_REVERSE = 2,           // the reverse of the forward order
    Flag_FOLLOW_CONTAINERS = 4, // owner first, container elements entered; beats DEPTH_FIRST
    Flag_SKIP_FIRST = 8,        // the first visit is not passed on
  };

  explicit ObjectTravelAgency(DocumentBase &document);
  explicit ObjectTravelAgency(ObjectManager &object_manager) : _object_manager(object_manager) {}

  template <class T>
  void travel(std::int64_t ref, unsigned flags, T &traveler) {
    _first_flag = (flags & Flag_SKIP_FIRST) != 0;
    if ((flags & Flag_REVERSE) != 0) {
      if ((flags & Flag_FOLLOW_CONTAINERS) != 0) {
        travel_reverse_follow_containers(ref, traveler);
      } else if ((flags & Flag_DEPTH_FIRST) != 0) {
        travel_reverse_depth_first(ref, traveler);
      } else {
        travel_reverse(ref, traveler);
      }
    } else {
      if ((flags & Flag_FOLLOW_CONTAINERS) != 0) {
        travel_normal_follow_containers(ref, traveler);
      } else if ((flags & Flag_DEPTH_FIRST) != 0) {
        travel_normal_depth_first(ref, traveler);
      } else {
        travel_normal(ref, traveler);
      }
    }
  }

private:
  template <class T>
  void execute(std::int64_t ref, T &traveler) {
    if (_first_flag) {
      _first_flag = false;
      return;
    }
    traveler(ref);
  }

  // The object's reference range, ascending; nothing without an object.
  template <class T>
  void travel_normal(std::int64_t ref, T &traveler) {
    const std::int64_t nbr_ref = range_of(ref);
    for (std::int64_t i = 0; i < nbr_ref; ++i) {
      execute(ref + i, traveler);
    }
  }

  template <class T>
  void travel_reverse(std::int64_t ref, T &traveler) {
    const std::int64_t nbr_ref = range_of(ref);
    for (std::int64_t i = nbr_ref - 1; i >= 0; --i) {
      execute(ref + i, traveler);
    }
  }

  // Members (post-order) before the object; containers not entered.
  template <class T>
  void travel_normal_depth_first(std::int64_t ref, T &traveler) {
    const Object *obj_ptr = _object_manager.get_object(ref);
    if (obj_ptr == nullptr || obj_ptr->get_cdm() == nullptr) {
      return;
    }
    for (const ClassDescriptionMaster::VarInfo &var_info : obj_ptr->get_cdm()->get_var_info_arr()) {
      travel_normal_depth_first(ref + var_info._var_offset, traveler);
    }
    execute(ref, traveler);
  }

  // The object, then its members in table order, entering container elements.
  template <class T>
  void travel_normal_follow_containers(std::int64_t ref, T &traveler) {
    const Object *obj_ptr = _object_manager.get_object(ref);
    if (obj_ptr == nullptr) {
      return;
    }
    execute(ref, traveler);
    if (obj_ptr->get_cdm() == nullptr) {
      return;
    }
    for (const ClassDescriptionMaster::VarInfo &var_info : obj_ptr->get_cdm()->get_var_info_arr()) {
      const std::int64_t member_ref = ref + var_info._var_offset;
      std::vector<std::int64_t> element_ref_arr;
      if (collect_elements(member_ref, var_info._type_id, element_ref_arr)) {
        execute(member_ref, traveler);
        for (std::int64_t element_ref : element_ref_arr) {
          travel_normal_follow_containers(element_ref, traveler);
        }
      } else {
        travel_normal_follow_containers(member_ref, traveler);
      }
    }
  }

  template <class T>
  void travel_reverse_depth_first(std::int64_t ref, T &traveler) {
    TravelerObjectCollector collector;
    travel_normal_depth_first(ref, collector);
    visit_backwards(collector, traveler);
  }

  template <class T>
  void travel_reverse_follow_containers(std::int64_t ref, T &traveler) {
    TravelerObjectCollector collector;
    travel_normal_follow_containers(ref, collector);
    visit_backwards(collector, traveler);
  }

  template <class T>
  void visit_backwards(const TravelerObjectCollector &collector, T &traveler) {
    const std::vector<std::int64_t> &ref_arr = collector.get_ref_arr();
    for (auto it = ref_arr.rbegin(); it != ref_arr.rend(); ++it) {
      execute(*it, traveler);
    }
  }

  // Reference count of the object's class; 0 without an object.
  std::int64_t range_of(std::int64_t ref) const;
  // True when the member is an array or a collection (by its type id and its
  // run-time class); fills its natural-view element references.
  bool collect_elements(std::int64_t member_ref, int type_id, std::vector<std::int64_t> &element_ref_arr) const;

  ObjectManager &_object_manager;
  bool _first_flag = false;
};

} // namespace kiv::vorl
