// Escaping the log's texts for a page: nothing typed may become markup.
#include <gtest/gtest.h>

#include "pages/html_text.h"

namespace kvl::test {
namespace {

TEST(EscapeHtml, MarkupCharactersAndControlsBecomeReferences) {
  const struct {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"W6XYZ", "W6XYZ"},
      {"<SCRIPT>&", "&lt;SCRIPT&gt;&amp;"},
      {"\"onload='x'", "&quot;onload=&#39;x&#39;"},
      {"a\nb\rc", "a&#10;b&#13;c"},
      {"&amp;", "&amp;amp;"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeHtml(c.text), c.escaped) << c.text;
}

}  // namespace
}  // namespace kvl::test
