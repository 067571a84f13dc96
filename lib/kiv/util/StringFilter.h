#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kiv::util {

// A name pattern of literal texts and wild cards, matched from left to right
// without backtracking: a literal after a wild card is placed at its first
// occurrence and never reconsidered, so "*" "ab" refuses "xabab". Patterns
// are built element by element; a "*" inside a literal is an ordinary
// character. With lower case enabled the tested text is lower-cased first,
// the literals are not. Not thread-safe for changes; matching is const.
class StringFilter {
public:
  class Element {
  public:
    virtual ~Element() = default;
    // A new element equal to this one, owned by the caller.
    std::unique_ptr<Element> copy() const { return do_copy(); }
    // Moves pos past this element in text, or returns false; wild_pending is
    // set by a wild card and consumed by the literal that follows it.
    bool match(std::string_view text, std::size_t &pos, bool &wild_pending) const {
      return do_match(text, pos, wild_pending);
    }
    void append_debug(std::string &out) const { do_append_debug(out); }

  protected:
    Element() = default;
    Element(const Element &) = default;
    Element &operator=(const Element &) = default;

    virtual std::unique_ptr<Element> do_copy() const = 0;
    virtual bool do_match(std::string_view text, std::size_t &pos, bool &wild_pending) const = 0;
    virtual void do_append_debug(std::string &out) const = 0;
  };

  // A literal text, compared byte by byte.
  class ElementString : public Element {
  public:
    explicit ElementString(std::string str) : _str(std::move(str)) {}
    const std::string &get_str() const { return _str; }

  protected:
    std::unique_ptr<Element> do_copy() const override;
    bool do_match(std::string_view text, std::size_t &pos, bool &wild_pending) const override;
    void do_append_debug(std::string &out) const override;

  private:
    std::string _str;
  };

  // Any run of characters, the empty run included.
  class ElementWildCard : public Element {
  protected:
    std::unique_ptr<Element> do_copy() const override;
    bool do_match(std::string_view text, std::size_t &pos, bool &wild_pending) const override;
    void do_append_debug(std::string &out) const override;
  };

  using ElementPtrList = std::vector<std::unique_ptr<Element>>;

  StringFilter() = default;
  StringFilter(const StringFilter &other);
  StringFilter(StringFilter &&other) noexcept = default;
  StringFilter &operator=(const StringFilter &other);
  StringFilter &operator=(StringFilter &&other) noexcept = default;
  virtual ~StringFilter() = default;

  void push_back(const std::string &text);
  void push_back_wild_card();
  void enable_lower_case() { _lower_case_flag = true; }
  // Releases every element and turns lower case off.
  void clear();

  // An empty pattern accepts every text.
  bool operator()(const std::string &text) const;

  // Literals as they are, wild cards as "*", nothing between them.
  std::string to_debug_string() const;

private:
  bool match(std::string_view text) const;

  ElementPtrList _elem_ptr_list;
  bool _lower_case_flag = false;
};

} // namespace kiv::util
