#include "kiv/zarn/plat/DisplayHeadless.h"
#include "kiv/zarn/test/AppRig.h"

#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <list>
#include <string>

namespace {

using namespace kiv::zarn;
using kiv::zarn::test::AppScope;
using kiv::zarn::test::Recorder;

Data::Bytes bytes_of(const std::string &text) { return Data::Bytes(text.begin(), text.end()); }

Data text_data(const std::string &text) {
  Data data;
  data._mime_type_data_map_arr.resize(1);
  data._mime_type_data_map_arr[0][Data::_mime_text_plain] = bytes_of(text);
  return data;
}

class ZarnPasteboard : public ::testing::Test {
protected:
  void SetUp() override {
    _display_ptr = plat::DisplayHeadless::use_installed();
    ASSERT_NE(_display_ptr, nullptr);
  }

  plat::DisplayHeadless *_display_ptr = nullptr;
  Recorder _rec;
};

TEST_F(ZarnPasteboard, SetTakesTheSelectionWithTheFirstItemsTextAndKeepsACopy) {
  AppScope scope(_rec);
  Data data = text_data("h\xC3\xA9llo");
  data._mime_type_data_map_arr.push_back({{Data::_mime_text_plain, bytes_of("second")}});
  Application::use_instance().set_pasteboard(data);
  ASSERT_TRUE(_display_ptr->is_clipboard_owned());
  EXPECT_EQ(*_display_ptr->get_owned_clipboard(), "h\xC3\xA9llo");
  Data read;
  Application::use_instance().get_pasteboard(read);
  ASSERT_EQ(read._mime_type_data_map_arr.size(), 1u);
  EXPECT_EQ(read._mime_type_data_map_arr[0].size(), 1u);
  EXPECT_EQ(read._mime_type_data_map_arr[0].at(Data::_mime_text_plain).size(), 6u);
}

TEST_F(ZarnPasteboard, AFirstItemWithoutTextOrAnEmptyDataLeavesTheSelectionWithoutOwner) {
  AppScope scope(_rec);
  for (const Data &data : {Data(), text_data(""), text_data("bad \xC0\xAF"), [] {
         Data d;
         d._mime_type_data_map_arr.push_back({{"image/png", bytes_of("png")}});
         d._mime_type_data_map_arr.push_back({{Data::_mime_text_plain, bytes_of("later")}});
         return d;
       }()}) {
    Application::use_instance().set_pasteboard(text_data("before"));
    ASSERT_TRUE(_display_ptr->is_clipboard_owned());
    Application::use_instance().set_pasteboard(data);
    EXPECT_FALSE(_display_ptr->is_clipboard_owned());
    Data read;
    Application::use_instance().get_pasteboard(read);
    EXPECT_TRUE(read.empty());
  }
}

TEST_F(ZarnPasteboard, ForeignTextThatIsEmptyTooLongOrNotUtf8GivesNothing) {
  AppScope scope(_rec);
  const std::string cases[] = {
      "",
      "\xC0\xAF",                 // over-long '/'
      "\xED\xA0\x80",             // a surrogate
      "cut \xE2\x82",             // a sequence cut short
      std::string(plat::Display::MAX_CLIPBOARD_SIZE + 1, 'x'),
  };
  for (const std::string &text : cases) {
    _display_ptr->set_foreign_clipboard(text);
    Data read;
    Application::use_instance().get_pasteboard(read);
    EXPECT_TRUE(read.empty()) << text.substr(0, 8);
  }
  _display_ptr->set_foreign_clipboard(std::nullopt);
  Data read;
  Application::use_instance().get_pasteboard(read);
  EXPECT_TRUE(read.empty());
  _display_ptr->set_foreign_clipboard(std::string(plat::Display::MAX_CLIPBOARD_SIZE, 'x'));
  Application::use_instance().get_pasteboard(read);
  ASSERT_EQ(read._mime_type_data_map_arr.size(), 1u);
  EXPECT_EQ(read._mime_type_data_map_arr[0].at(Data::_mime_text_plain).size(), plat::Display::MAX_CLIPBOARD_SIZE);
}

TEST_F(ZarnPasteboard, ACharacterAboveTheBasicPlaneSurvivesBothWays) {
  AppScope scope(_rec);
  const std::string smile = "a\xF0\x9F\x98\x80z";
  Application::use_instance().set_pasteboard(text_data(smile));
  EXPECT_EQ(*_display_ptr->get_owned_clipboard(), smile);
  _display_ptr->set_foreign_clipboard(smile);
  Data read;
  Application::use_instance().get_pasteboard(read);
  ASSERT_EQ(read._mime_type_data_map_arr.size(), 1u);
  EXPECT_EQ(read._mime_type_data_map_arr[0].at(Data::_mime_text_plain), bytes_of(smile));
}

TEST_F(ZarnPasteboard, PathListAppendsTheFilesOfTheItemsInOrder) {
  kiv::test::TempDir dir;
  const std::string names[] = {"one.wav", "two words.wav", "th\xC3\xA9.wav"};
  Data data;
  data._mime_type_data_map_arr.push_back({{Data::_mime_text_plain, bytes_of("no file")}});
  for (const std::string &name : names) {
    std::ofstream(dir / name) << "x";
    std::string url = "file://" + dir.path() + "/";
    for (char c : name) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte == ' ' || byte >= 0x80) {
        static const char hex[] = "0123456789ABCDEF";
        url += {'%', hex[byte >> 4], hex[byte & 15]};
      } else {
        url.push_back(c);
      }
    }
    Data::Bytes bytes = bytes_of(url);
    if (&name == &names[1]) {
      bytes.push_back(0); // as drops carry it
    }
    data._mime_type_data_map_arr.push_back({{Data::_uti_file_url, bytes}});
  }
  std::list<std::string> path_list = {"held before"};
  data.get_path_list(path_list);
  const std::list<std::string> expected = {"held before", dir / names[0], dir / names[1], dir / names[2]};
  EXPECT_EQ(path_list, expected);
}

TEST_F(ZarnPasteboard, DataCopiesAreDeep) {
  Data data = text_data("one");
  Data copy = data;
  copy._mime_type_data_map_arr[0][Data::_mime_text_plain].push_back('!');
  EXPECT_EQ(data._mime_type_data_map_arr[0][Data::_mime_text_plain], bytes_of("one"));
  Data &self = data;
  data = self;
  EXPECT_EQ(data._mime_type_data_map_arr.size(), 1u);
  data.clear();
  EXPECT_TRUE(data.empty());
  EXPECT_FALSE(copy.empty());
}

} // namespace
