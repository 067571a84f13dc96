#pragma once

// Contents of data keys: a text or a list of contents (ConfKey.h gives the
// text format).

#include "basic/ConfKey.h"

#include <memory>
#include <string>
#include <vector>

namespace basic {

class ConfKeyContentInterface : public ConfKeyStreamInterface {
public:
  ~ConfKeyContentInterface() override = default;
  std::unique_ptr<ConfKeyContentInterface> clone() const { return do_clone(); }

protected:
  virtual std::unique_ptr<ConfKeyContentInterface> do_clone() const = 0;
};

class ConfKeyContentString : public ConfKeyContentInterface {
public:
  ConfKeyContentString() = default;
  explicit ConfKeyContentString(const std::string &text) : _text(text) {}

  const std::string &get_text() const { return _text; }
  void set_text(const std::string &text) { _text = text; }

protected:
  int do_write_to_string(std::string &text, Context &context) const override;
  std::unique_ptr<ConfKeyContentInterface> do_clone() const override;

private:
  std::string _text;
};

class ConfKeyContentMulti : public ConfKeyContentInterface {
public:
  // From this many elements on, a list is written one element per line.
  static constexpr int MULTILINE_THRESHOLD = 8;

  ConfKeyContentMulti() = default;
  ConfKeyContentMulti(const ConfKeyContentMulti &other);
  ConfKeyContentMulti &operator=(const ConfKeyContentMulti &other);

  int get_nbr_contents() const { return static_cast<int>(_content_arr.size()); }
  // Indexes unchecked.
  ConfKeyContentInterface &use_content(int index) { return *_content_arr[static_cast<std::size_t>(index)]; }
  const ConfKeyContentInterface &use_content(int index) const {
    return *_content_arr[static_cast<std::size_t>(index)];
  }
  ConfKeyContentInterface &operator[](int index) { return use_content(index); }
  const ConfKeyContentInterface &operator[](int index) const { return use_content(index); }
  void set_content(int index, const ConfKeyContentInterface &content);
  void push_back(const ConfKeyContentInterface &content);
  // Takes ownership (the parser's way in).
  void push_back(std::unique_ptr<ConfKeyContentInterface> content_ptr);
  void remove(int index);
  void clear() { _content_arr.clear(); }

protected:
  int do_write_to_string(std::string &text, Context &context) const override;
  std::unique_ptr<ConfKeyContentInterface> do_clone() const override;

private:
  std::vector<std::unique_ptr<ConfKeyContentInterface>> _content_arr;
};

} // namespace basic
