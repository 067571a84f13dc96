#include "kiv/task/Event.h"
#include "kiv/task/Observer.h"
#include "kiv/task/RunLoopGui.h"
#include "kiv/task/RunLoopManager.h"
#include "kiv/zarn/Application.h"
#include "kiv/zarn/plat/ChooserScripted.h"
#include "kiv/zarn/plat/ChooserZenity.h"
#include "kiv/zarn/plat/DisplayHeadless.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kiv::zarn;
using Argv = std::vector<std::string>;

// The scripted chooser in place, the GUI loop current on this thread.
class ZarnChooser : public ::testing::Test {
protected:
  ZarnChooser() {
    plat::DisplayHeadless::use_installed();
    kiv::task::RunLoopManager::use_instance().push_current(kiv::task::RunLoopGui::use_instance());
    auto chooser_aptr = std::make_unique<plat::ChooserScripted>();
    chooser = chooser_aptr.get();
    plat::Chooser::install(std::move(chooser_aptr));
  }
  ~ZarnChooser() override {
    plat::Chooser::install(nullptr);
    kiv::task::RunLoopGui &gui = kiv::task::RunLoopGui::use_instance();
    kiv::task::RunLoopManager::use_instance().pop_current(gui);
    gui.release();
  }

  Application &app() { return Application::use_instance(); }

  plat::ChooserScripted *chooser = nullptr;
};

TEST_F(ZarnChooser, PutFileHandsTheProgramOneElementPerOptionEachValueAttached) {
  chooser->answer("/music/Mix.wav");
  std::string result;
  app().put_file(result, "/music", "Mix.wav", "Export", "ignored", {"Microsoft Wave (*.wav)", "*.wav"});
  EXPECT_EQ(result, "/music/Mix.wav");
  ASSERT_EQ(chooser->_argv_list.size(), 1u);
  EXPECT_EQ(chooser->_argv_list[0], (Argv{"zenity", "--file-selection", "--save", "--title=Export",
                                          "--filename=/music/Mix.wav", "--file-filter=Microsoft Wave (*.wav) | *.wav"}));
}

TEST_F(ZarnChooser, FiltersJoinPatternsOfferEveryFileWhenEmptyAndIgnoreALastDescriptionAlone) {
  struct Case {
    const char *name;
    std::vector<std::string> filter;
    Argv filters;
  };
  const std::vector<Case> cases = {
      {"empty", {}, {"--file-filter=All files | *"}},
      {"patterns", {"Audio", "*.wav;*.aif"}, {"--file-filter=Audio | *.wav *.aif"}},
      {"two pairs", {"Wave", "*.wav", "AIFF", "*.aif"}, {"--file-filter=Wave | *.wav", "--file-filter=AIFF | *.aif"}},
      {"odd", {"Wave", "*.wav", "Lonely"}, {"--file-filter=Wave | *.wav"}},
      {"one description", {"Lonely"}, {"--file-filter=All files | *"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    chooser->_argv_list.clear();
    std::string result;
    app().put_file(result, "/music/", "a.wav", "T", "", c.filter);
    ASSERT_EQ(chooser->_argv_list.size(), 1u);
    const Argv &argv = chooser->_argv_list[0];
    EXPECT_EQ(argv[4], "--filename=/music/a.wav");
    EXPECT_EQ(Argv(argv.begin() + 5, argv.end()), c.filters);
  }
}

TEST_F(ZarnChooser, OpenAndFolderChoosersStartInTheFolderAndTheFolderChooserAsksForFolders) {
  chooser->answer("/music/a.wav");
  std::string result;
  Application::FileFormat wav("Wave");
  wav._extensions.push_back("wav");
  app().choose_file(result, "/music", Application::FileFormatList{wav}, "Open", "message");
  EXPECT_EQ(result, "/music/a.wav");
  chooser->answer("/music");
  app().choose_folder(result, "/home/me", "Where", "message");
  EXPECT_EQ(result, "/music");
  result.clear();
  app().choose_file(result, "", [](const std::string &) { return false; }, "Any", "");
  ASSERT_EQ(chooser->_argv_list.size(), 3u);
  EXPECT_EQ(chooser->_argv_list[0], (Argv{"zenity", "--file-selection", "--title=Open", "--filename=/music/"}));
  EXPECT_EQ(chooser->_argv_list[1],
            (Argv{"zenity", "--file-selection", "--title=Where", "--directory", "--filename=/home/me/"}));
  EXPECT_EQ(chooser->_argv_list[2], (Argv{"zenity", "--file-selection", "--title=Any"}));
}

TEST_F(ZarnChooser, ValuesWithQuotesNewlinesOrALeadingDashStayInsideTheirOption) {
  chooser->answer_status(1);
  std::string result;
  app().put_file(result, "-rf \"x\"", "--help\nname", "--version", "", {"-d", "-p;'q'"});
  ASSERT_EQ(chooser->_argv_list.size(), 1u);
  EXPECT_EQ(chooser->_argv_list[0],
            (Argv{"zenity", "--file-selection", "--save", "--title=--version", "--filename=-rf \"x\"/--help\nname",
                  "--file-filter=-d | -p 'q'"}));
}

TEST_F(ZarnChooser, ACancelEmptiesTheResultOfEveryChooserEvenWhenTheCallerPassedText) {
  chooser->answer_status(1);
  const std::vector<std::pair<const char *, std::function<void(std::string &)>>> calls = {
      {"open", [&](std::string &r) { app().choose_file(r, "/a", Application::FileFormatList(), "T", ""); }},
      {"folder", [&](std::string &r) { app().choose_folder(r, "/a", "T", ""); }},
      {"save", [&](std::string &r) { app().put_file(r, "/a", "b", "T", "", {}); }},
  };
  for (const auto &[name, call] : calls) {
    SCOPED_TRACE(name);
    std::string result = "/a/before";
    kiv::test::LogCapture cap;
    call(result);
    EXPECT_EQ(result, "");
    EXPECT_TRUE(cap.lines().empty());
  }
}

TEST_F(ZarnChooser, ChoosingSeveralFilesOrAVolumeLeavesTheResultAloneAndShowsNothing) {
  chooser->answer("/x");
  std::list<std::string> files = {"/keep"};
  app().choose_files(files, "/a", Application::FileFormatList(), "T", "");
  std::string volume = "/vol";
  app().choose_volume(volume, "a", "b");
  EXPECT_EQ(files, (std::list<std::string>{"/keep"}));
  EXPECT_EQ(volume, "/vol");
  EXPECT_TRUE(chooser->_argv_list.empty());
}

TEST_F(ZarnChooser, AnAnswerThatIsNoSingleLineOfUtf8OrAFailureEmptiesTheResultAndIsLogged) {
  struct Case {
    const char *name;
    std::function<void()> script;
    const char *line;
  };
  const std::vector<Case> cases = {
      {"not UTF-8", [&] { chooser->answer("/a/\xFF.wav"); }, "no single line of UTF-8"},
      {"two lines", [&] { chooser->answer("/a\n/b"); }, "no single line of UTF-8"},
      {"empty", [&] { chooser->answer(""); }, "no single line of UTF-8"},
      {"too long",
       [&] {
         chooser->answer(std::string(plat::Chooser::MAX_OUTPUT_SIZE, 'a'));
         chooser->_outcome._output.resize(plat::Chooser::MAX_OUTPUT_SIZE);
         chooser->_outcome._overflow_flag = true;
       },
       "no single line of UTF-8"},
      {"status 2", [&] { chooser->answer_status(2); }, "ended with status 2"},
      {"did not run",
       [&] {
         chooser->_outcome = plat::Chooser::Outcome();
         chooser->_outcome._output = "/a\n";
       },
       nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    c.script();
    std::string result = "/before";
    kiv::test::LogCapture cap;
    app().choose_folder(result, "/a", "T", "");
    EXPECT_EQ(result, "");
    if (c.line != nullptr) {
      ASSERT_EQ(cap.lines().size(), 1u);
      EXPECT_NE(cap.lines()[0].text.find(c.line), std::string::npos) << cap.lines()[0].text;
      EXPECT_EQ(cap.lines()[0].level, kiv::odbg::Debugger::Level_ERROR);
    }
  }
}

TEST_F(ZarnChooser, ATaskEventPostedWhileTheChooserIsOpenIsDeliveredAfterItCloses) {
  struct Receiver {
    int nbr = 0;
    bool open_flag = false;
    bool delivered_while_open_flag = false;
    void process(kiv::task::Event &event) {
      EXPECT_EQ(event.pop<int>(), 7);
      ++nbr;
      delivered_while_open_flag = delivered_while_open_flag || open_flag;
      kiv::task::RunLoopGui::use_instance().quit();
    }
  } receiver;
  kiv::task::Observer observer("kiv.zarn.test.chooser");
  observer.bind_process<Receiver, &Receiver::process>(receiver);
  kiv::task::RunLoopGui &gui = kiv::task::RunLoopGui::use_instance();
  gui.add(observer);
  chooser->answer("/a/b");
  chooser->_hook = [&] {
    receiver.open_flag = true;
    kiv::task::Event &event = kiv::task::Event::get("kiv.zarn.test.chooser");
    event.push(7);
    observer.send(event);
    receiver.open_flag = false;
  };
  std::string result;
  app().put_file(result, "/a", "b", "T", "", {});
  EXPECT_EQ(result, "/a/b");
  EXPECT_EQ(receiver.nbr, 0);
  kiv::test::Watchdog watchdog("the GUI loop serving the event");
  gui.run();
  EXPECT_EQ(receiver.nbr, 1);
  EXPECT_FALSE(receiver.delivered_while_open_flag);
  gui.remove(observer);
}

// The spawning back end, on scripts standing in for the dialog.
class ZarnChooserSpawn : public ::testing::Test {
protected:
  // An executable shell script in the folder.
  std::string script(const std::string &name, const std::string &body) {
    const std::string path = _dir / name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    ::chmod(path.c_str(), 0700);
    return path;
  }
  plat::Chooser::Result run(const Argv &argv) { return _chooser.run(argv); }

  kiv::test::TempDir _dir;
  plat::ChooserZenity _chooser;
};

TEST_F(ZarnChooserSpawn, TheProgramGetsTheVectorAsIsAndItsLineAndStatusAreTheAnswer) {
  // Prints its second argument, the one with spaces and quotes.
  const std::string echo = script("echo-arg", "printf '%s\\n' \"$2\"");
  const plat::Chooser::Result chosen = run({echo, "--title=a b", "--filename=/x y/\"q\"; rm -rf z"});
  EXPECT_EQ(chosen._status, plat::Chooser::Status_CHOSEN);
  EXPECT_EQ(chosen._path, "--filename=/x y/\"q\"; rm -rf z");
  const plat::Chooser::Result cancelled = run({script("cancel", "exit 1")});
  EXPECT_EQ(cancelled._status, plat::Chooser::Status_CANCELLED);
  kiv::test::LogCapture cap;
  const plat::Chooser::Result failed = run({script("fail", "echo /x; exit 5")});
  EXPECT_EQ(failed._status, plat::Chooser::Status_FAILED);
  EXPECT_EQ(failed._path, "");
  EXPECT_TRUE(cap.contains("ended with status 5"));
}

TEST_F(ZarnChooserSpawn, AnAnswerLongerThanTheLimitIsDrainedAndReadsAsACancel) {
  const std::string flood = script("flood", "head -c 200000 /dev/zero | tr '\\0' a; echo");
  kiv::test::LogCapture cap;
  const plat::Chooser::Result result = run({flood});
  EXPECT_EQ(result._status, plat::Chooser::Status_CANCELLED);
  EXPECT_EQ(result._path, "");
  EXPECT_TRUE(cap.contains("no single line of UTF-8"));
}

TEST_F(ZarnChooserSpawn, AProgramThatCannotStartOrDiesBySignalIsAFailureAndLogged) {
  {
    kiv::test::LogCapture cap;
    const plat::Chooser::Result missing = run({_dir / "no-such-program"});
    EXPECT_EQ(missing._status, plat::Chooser::Status_FAILED);
    EXPECT_TRUE(cap.contains("ChooserZenity::run(): Cannot start"));
  }
  kiv::test::LogCapture cap;
  const plat::Chooser::Result killed = run({script("killed", "kill -9 $$")});
  EXPECT_EQ(killed._status, plat::Chooser::Status_FAILED);
  EXPECT_TRUE(cap.contains("ended with status -1"));
}

TEST_F(ZarnChooserSpawn, WhileItWaitsTheDisplayIsServedAndInputToOurWindowsIsDropped) {
  struct Handler : plat::WindowHandler {
    std::vector<std::uint32_t> codes;
    int do_dispatch(const plat::Message &msg) override {
      codes.push_back(msg._code);
      return 0;
    }
  } handler;
  plat::DisplayHeadless *display_ptr = plat::DisplayHeadless::use_installed();
  ASSERT_NE(display_ptr, nullptr);
  const plat::WindowId window_id = display_ptr->create_window("busy", 100, 100, &handler);
  plat::KeyInput key;
  key._vk = 'A';
  key._level0_char = 'a';
  display_ptr->press(window_id, key);
  display_ptr->user_button(window_id, 1, true, 5, 5);
  display_ptr->user_expose(window_id, 0, 0, 10, 10);
  display_ptr->user_close(window_id);
  const plat::Chooser::Result result = run({script("quick", "echo /x")});
  EXPECT_EQ(result._path, "/x");
  EXPECT_EQ(handler.codes, (std::vector<std::uint32_t>{plat::WindowMsg_EXPOSE}));
  display_ptr->release(window_id, key);
  kiv::task::GuiMsg msg;
  while (display_ptr->fetch(msg)) {
  }
  display_ptr->destroy_window(window_id);
}

TEST_F(ZarnChooserSpawn, WithoutTheProgramTheApplicationsChooserEmptiesTheResultAndLogs) {
  kiv::test::ScopedEnv path("PATH", _dir.path());
  plat::Chooser::install(nullptr);
  std::string result = "/home/me";
  kiv::test::LogCapture cap;
  Application::use_instance().choose_folder(result, "/home/me", "T", "");
  EXPECT_EQ(result, "");
  EXPECT_TRUE(cap.contains("Cannot start \"zenity\""));
}

} // namespace
