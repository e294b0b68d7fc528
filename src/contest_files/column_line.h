// A printed line built from texts placed at given columns, blanks filling the gaps, the way
// the entry files lay out their forms and tables.
#pragma once

#include <string>
#include <string_view>

namespace kvl {

class ColumnLine {
 public:
  // `text` starts in `column` (counted from 1); a line already past that column goes on
  // directly, so no text is ever cut.
  ColumnLine& at(int column, std::string_view text) {
    const std::size_t start = static_cast<std::size_t>(column > 1 ? column - 1 : 0);
    if (line_.size() < start) line_.append(start - line_.size(), ' ');
    line_.append(text);
    return *this;
  }
  ColumnLine& then(std::string_view text) {
    line_.append(text);
    return *this;
  }
  const std::string& str() const { return line_; }

 private:
  std::string line_;
};

}  // namespace kvl
