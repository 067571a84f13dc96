#include "kiv/util/NotificationFlag.h"
#include "kiv/util/NotificationFlagCascadeSingle.h"
#include "kiv/util/ObservableSingleMixin.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Subject : public kiv::util::ObservableSingleMixin {};

// Remembers which subject notified it.
class Recorder : public kiv::util::ObserverInterface {
public:
  std::vector<kiv::util::ObservableInterface *> _subjects;

protected:
  void do_update(kiv::util::ObservableInterface &subject) override { _subjects.push_back(&subject); }
};

TEST(ObservableSingleMixin, NotifiesItsOneObserverWithItself) {
  Subject subject;
  Recorder first;
  Recorder second;
  subject.notify_observers(); // nobody registered: nothing happens

  subject.add_observer(first);
  subject.notify_observers();
  ASSERT_EQ(first._subjects.size(), 1u);
  EXPECT_EQ(first._subjects[0], &subject);

  // Adding replaces; removing someone else keeps the registered one.
  subject.add_observer(second);
  subject.remove_observer(first);
  subject.notify_observers();
  EXPECT_EQ(first._subjects.size(), 1u);
  EXPECT_EQ(second._subjects.size(), 1u);

  subject.remove_observer(second);
  subject.notify_observers();
  EXPECT_EQ(second._subjects.size(), 1u);
}

TEST(NotificationFlag, RaisedByUpdatesOrSetAndClearedByReset) {
  Subject subject;
  kiv::util::NotificationFlag flag;
  kiv::util::NotificationFlagInterface &itf = flag;
  EXPECT_FALSE(itf.get_state());
  subject.add_observer(flag);
  subject.notify_observers();
  EXPECT_TRUE(itf.get_state());
  subject.notify_observers();
  EXPECT_TRUE(itf.get_state());
  itf.reset();
  EXPECT_FALSE(itf.get_state());
  itf.set();
  EXPECT_TRUE(itf.get_state());
  itf.reset();
  EXPECT_FALSE(itf.get_state());
}

TEST(NotificationFlagCascadeSingle, AChangeRaisesItsFlagAndTheRootAbove) {
  Subject vol;
  Subject pan;
  kiv::util::NotificationFlagCascadeSingle vol_flag;
  kiv::util::NotificationFlagCascadeSingle pan_flag;
  kiv::util::NotificationFlagCascadeSingle root;
  vol.add_observer(vol_flag);
  pan.add_observer(pan_flag);
  vol_flag.add_observer(root);
  pan_flag.add_observer(root);
  EXPECT_FALSE(vol_flag.get_state());
  EXPECT_FALSE(root.get_state());

  vol.notify_observers();
  EXPECT_TRUE(vol_flag.get_state());
  EXPECT_FALSE(pan_flag.get_state());
  EXPECT_TRUE(root.get_state());

  // Each flag is lowered on its own.
  root.reset();
  EXPECT_TRUE(vol_flag.get_state());
  vol_flag.reset();
  pan.notify_observers();
  EXPECT_FALSE(vol_flag.get_state());
  EXPECT_TRUE(pan_flag.get_state());
  EXPECT_TRUE(root.get_state());

  // Setting by hand passes nothing on; a removed observer hears nothing.
  root.reset();
  pan_flag.reset();
  pan_flag.set();
  EXPECT_FALSE(root.get_state());
  pan_flag.remove_observer(root);
  pan.notify_observers();
  EXPECT_FALSE(root.get_state());
}

} // namespace
