#pragma once

#include "basic/ConfKeyContent.h"

namespace basic {

// A data key: a name and a content (an empty text after construction).
class ConfKeyData : public ConfKeyInterface {
public:
  ConfKeyData();
  ConfKeyData(const ConfKeyData &other);
  ConfKeyData &operator=(const ConfKeyData &other);
  explicit ConfKeyData(const std::string &name);
  ConfKeyData(const std::string &name, const std::string &text);
  ConfKeyData(const std::string &name, const ConfKeyContentInterface &content);

  ConfKeyContentInterface &use_content() { return *_content_ptr; }
  const ConfKeyContentInterface &use_content() const { return *_content_ptr; }
  void set_content(const ConfKeyContentInterface &content) { _content_ptr = content.clone(); }
  void set_content(std::unique_ptr<ConfKeyContentInterface> content_ptr);

protected:
  std::unique_ptr<ConfKeyInterface> do_clone() const override;
  int do_cki_write_to_string(std::string &text, Context &context) const override;

private:
  std::unique_ptr<ConfKeyContentInterface> _content_ptr;
};

} // namespace basic
