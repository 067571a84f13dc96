#include "sperl/MessagesDown.h"
#include "sperl/MessagesUp.h"
#include "sperl/RenderingBufferInterface.h"
#include "sperl/SPTreeNodeInterface.h"
#include "sperl/TextLineEditorInterface.h"
#include "sperl/WindowInterface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using sperl::Coord2D;
using sperl::Rect;

// The journal every fake below writes to, in call order.
using Journal = std::vector<std::string>;

std::string rect_text(const Rect &r) {
  return std::to_string(r._left) + "," + std::to_string(r._up) + "-" + std::to_string(r._right) + "," +
         std::to_string(r._down);
}

class MemoryBuffer : public sperl::RenderingBufferInterface {
public:
  explicit MemoryBuffer(Journal &journal)
      : sperl::RenderingBufferInterface(Coord2D(128, 128)), _journal(journal), _pixels(128 * 128 * 4) {}

  std::uint8_t *get_data_ptr() override { return _pixels.data(); }
  void blit(const Coord2D &dest, const Coord2D &size) override {
    _journal.push_back("blit " + std::to_string(dest._x) + "," + std::to_string(dest._y) + " " +
                       std::to_string(size._x) + "x" + std::to_string(size._y));
  }

private:
  Journal &_journal;
  std::vector<std::uint8_t> _pixels;
};

// A root that writes what it receives, prefixed with its name.
template <class Base>
class RecordingRoot : public Base {
public:
  RecordingRoot(Journal &journal, std::string name) : _journal(journal), _name(std::move(name)) {}

protected:
  int do_send_message(sperl::MessageInterface &msg) override {
    std::string text;
    if (auto *p = dynamic_cast<sperl::Redraw *>(&msg)) {
      text = "Redraw " + rect_text(p->get_dest_rect());
    } else if (auto *p = dynamic_cast<sperl::RedrawBegin *>(&msg)) {
      text = "RedrawBegin " + rect_text(p->get_dest_rect());
    } else if (auto *p = dynamic_cast<sperl::RedrawEnd *>(&msg)) {
      text = "RedrawEnd " + rect_text(p->get_dest_rect());
    } else if (auto *p = dynamic_cast<sperl::ShowObject *>(&msg)) {
      text = p->is_shown() ? "Show" : "Hide";
    } else if (dynamic_cast<sperl::Disconnecting *>(&msg) != nullptr) {
      text = "Disconnecting";
    } else {
      text = "other";
    }
    _journal.push_back(_name + " " + text);
    return 0;
  }

private:
  Journal &_journal;
  std::string _name;
};

using BkgRoot = RecordingRoot<sperl::BackgroundNodeInterface>;
using CtrlRoot = RecordingRoot<sperl::CtrlGroupNodeInterface>;

class TestWindow : public sperl::WindowInterface {
public:
  TestWindow(Journal &journal, int open_answer)
      : sperl::WindowInterface(Coord2D(300, 140)), _journal(journal), _open_answer(open_answer) {}

  int send_message(sperl::MessageInterface &msg) override {
    if (auto *p = dynamic_cast<sperl::Invalidate *>(&msg)) {
      _journal.push_back("window Invalidate " + rect_text(p->get_zone()));
      return 0;
    }
    if (auto *p = dynamic_cast<sperl::TextInputRequest *>(&msg)) {
      return handle_text_input_request(*p);
    }
    if (auto *p = dynamic_cast<sperl::TextInputStop *>(&msg)) {
      return handle_text_input_stop(*p);
    }
    if (auto *p = dynamic_cast<sperl::MenuRequest *>(&msg)) {
      return handle_menu_request(*p);
    }
    return -1;
  }

protected:
  int do_open(void *) override {
    _journal.push_back("do_open");
    return _open_answer;
  }
  void do_close() override { _journal.push_back("do_close"); }
  void resize() override { _journal.push_back("resize"); }

private:
  Journal &_journal;
  int _open_answer;
};

class CaptureRecorder : public sperl::MessageHandlerInterface {
public:
  int send_message(sperl::MessageInterface &msg) override {
    if (dynamic_cast<sperl::MouseCaptureLost *>(&msg) != nullptr) {
      ++_nbr_lost;
    }
    return 0;
  }
  int _nbr_lost = 0;
};

// A field the test types into: its text on stop is the one typed.
class FakeField : public sperl::TextLineEditorInterface {
public:
  FakeField(sperl::WindowInterface &window, Journal &journal) : sperl::TextLineEditorInterface(window), _journal(journal) {}

  std::string _typed;

protected:
  int do_begin(const sperl::TextInputRequest &request) override {
    _journal.push_back("begin " + request.get_text());
    run(true);
    validate(false);
    return 0;
  }
  int do_stop() override {
    if (!is_running()) {
      return -1;
    }
    set_text(_typed);
    run(false);
    return 0;
  }

private:
  Journal &_journal;
};

// A control that asks for text and records what comes back.
class TextTarget : public sperl::MessageHandlerInterface {
public:
  TextTarget(Journal &journal, std::string name) : _journal(journal), _name(std::move(name)) {}

  int send_message(sperl::MessageInterface &msg) override {
    if (auto *p = dynamic_cast<sperl::TextInputFinished *>(&msg)) {
      _journal.push_back(_name + " finished " + p->get_text() + (p->is_validated() ? " validated" : " cancelled"));
    }
    return 0;
  }

private:
  Journal &_journal;
  std::string _name;
};

struct Fixture {
  Journal journal;
  MemoryBuffer buffer{journal};
  BkgRoot bkg{journal, "bkg"};
  CtrlRoot ctrl{journal, "ctrl"};
  TestWindow window;

  explicit Fixture(int open_answer = 0) : window(journal, open_answer) {
    window.set_rd_buf(&buffer);
    window.set_background_root(bkg);
    window.set_ctrl_group_root(ctrl);
  }
};

TEST(SperlWindow, AZoneIsDrawnColumnByColumnInTilesEachCopiedAfterItsRedraw) {
  Fixture f;
  f.window.split_redraw(Rect(0, 0, 300, 140));
  const Journal expected = {
      "bkg RedrawBegin 0,0-300,140", "ctrl RedrawBegin 0,0-300,140",
      "bkg Redraw 0,0-128,128",      "ctrl Redraw 0,0-128,128",      "blit 0,0 128x128",
      "bkg Redraw 0,128-128,140",    "ctrl Redraw 0,128-128,140",    "blit 0,128 128x12",
      "bkg Redraw 128,0-256,128",    "ctrl Redraw 128,0-256,128",    "blit 128,0 128x128",
      "bkg Redraw 128,128-256,140",  "ctrl Redraw 128,128-256,140",  "blit 128,128 128x12",
      "bkg Redraw 256,0-300,128",    "ctrl Redraw 256,0-300,128",    "blit 256,0 44x128",
      "bkg Redraw 256,128-300,140",  "ctrl Redraw 256,128-300,140",  "blit 256,128 44x12",
      "bkg RedrawEnd 0,0-300,140",   "ctrl RedrawEnd 0,0-300,140",
  };
  EXPECT_EQ(f.journal, expected);
}

TEST(SperlWindow, AnEmptyZoneSendsBeginAndEndButNoRedraw) {
  Fixture f;
  f.window.split_redraw(Rect(50, 0, 50, 100));
  const Journal expected = {"bkg RedrawBegin 50,0-50,100", "ctrl RedrawBegin 50,0-50,100",
                            "bkg RedrawEnd 50,0-50,100", "ctrl RedrawEnd 50,0-50,100"};
  EXPECT_EQ(f.journal, expected);
}

TEST(SperlWindow, OpeningShowsTheBackgroundRootThenTheControlRoot) {
  Fixture f;
  EXPECT_EQ(f.window.open(nullptr), 0);
  EXPECT_EQ(f.journal, (Journal{"do_open", "bkg Show", "ctrl Show"}));
  EXPECT_TRUE(f.bkg.is_shown());
  EXPECT_TRUE(f.ctrl.is_shown());
}

TEST(SperlWindow, AFailedOpenShowsNothing) {
  Fixture f(-1);
  EXPECT_EQ(f.window.open(nullptr), -1);
  EXPECT_EQ(f.journal, (Journal{"do_open"}));
  EXPECT_FALSE(f.ctrl.is_shown());
}

TEST(SperlWindow, ClosingDisconnectsThenHidesControlsFirst) {
  Fixture f;
  f.window.open(nullptr);
  f.journal.clear();
  f.window.close();
  const Journal expected = {"ctrl Disconnecting", "bkg Disconnecting", "ctrl Hide", "bkg Hide", "do_close"};
  EXPECT_EQ(f.journal, expected);
  EXPECT_FALSE(f.bkg.is_shown());
}

TEST(SperlWindow, UpMessagesFromARootReachTheWindow) {
  Fixture f;
  EXPECT_EQ(f.ctrl.get_father(), &f.window);
  f.ctrl.set_area(Rect(1, 2, 3, 4));
  f.ctrl.invalidate_all();
  EXPECT_EQ(f.journal, (Journal{"window Invalidate 1,2-3,4"}));
  CtrlRoot orphan(f.journal, "orphan");
  sperl::Invalidate inv(0, 0, 1, 1);
  EXPECT_EQ(orphan.send_message(inv), -1);
}

TEST(SperlWindow, SetSizeStoresThenResizes) {
  Fixture f;
  f.window.set_size(Coord2D(400, 300));
  EXPECT_EQ(f.window.get_size(), Coord2D(400, 300));
  EXPECT_EQ(f.window.get_max_size(), Coord2D(300, 140));
  EXPECT_EQ(f.journal, (Journal{"resize"}));
  EXPECT_FALSE(f.window.can_resize());
}

TEST(SperlWindow, ANewCapturerReleasesTheFormerOneWhichGetsCaptureLost) {
  Fixture f;
  CaptureRecorder first;
  CaptureRecorder second;
  const Coord2D cursor(40, 50);
  f.window.capture_mouse(first, sperl::MouseCapture::TrackingType_RELATIVE, &cursor);
  EXPECT_EQ(f.window.get_mouse_capturer(), &first);
  EXPECT_EQ(f.window.get_org_mouse_pos(), cursor);
  f.window.capture_mouse(first, sperl::MouseCapture::TrackingType_ABSOLUTE, &cursor);
  EXPECT_EQ(first._nbr_lost, 0);
  EXPECT_EQ(f.window.get_capture_type(), sperl::MouseCapture::TrackingType_RELATIVE);

  f.window.capture_mouse(second, sperl::MouseCapture::TrackingType_ABSOLUTE_HIDDEN, &cursor);
  EXPECT_EQ(first._nbr_lost, 1);
  EXPECT_EQ(f.window.get_mouse_capturer(), &second);
  EXPECT_EQ(f.window.get_org_mouse_pos(), Coord2D(0, 0));

  f.window.release_mouse();
  EXPECT_EQ(second._nbr_lost, 1);
  EXPECT_EQ(f.window.get_mouse_capturer(), nullptr);
  f.window.release_mouse();
  EXPECT_EQ(second._nbr_lost, 1);
}

} // namespace

namespace {

TEST(SperlWindow, ATextRequestWhileAFieldIsOpenFinishesTheOldTargetFirst) {
  Fixture f;
  FakeField field(f.window, f.journal);
  f.window.set_text_line_editor(&field);
  TextTarget first(f.journal, "first");
  TextTarget second(f.journal, "second");

  sperl::TextInputRequest request_1(first, "one", Rect(0, 0, 50, 10), "");
  EXPECT_EQ(f.window.send_message(request_1), 0);
  field._typed = "one typed";
  sperl::TextInputRequest request_2(second, "two", Rect(0, 0, 50, 10), "");
  EXPECT_EQ(f.window.send_message(request_2), 0);
  field._typed = "two typed";
  sperl::TextInputStop stop(true);
  EXPECT_EQ(f.window.send_message(stop), 0);
  const Journal expected = {"begin one", "first finished one typed cancelled", "begin two",
                            "second finished two typed validated"};
  EXPECT_EQ(f.journal, expected);
  EXPECT_EQ(f.window.send_message(stop), -1);
}

TEST(SperlWindow, TextAndMenuRequestsWithoutTheirServicesAnswerMinusOne) {
  Fixture f;
  TextTarget target(f.journal, "t");
  sperl::TextInputRequest request(target, "x", Rect(), "");
  EXPECT_EQ(f.window.send_message(request), -1);
  sperl::TextInputStop stop(false);
  EXPECT_EQ(f.window.send_message(stop), -1);
}

} // namespace
