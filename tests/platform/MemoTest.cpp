// The memo: its lines, the text split into lines, and the cut at which it shows a very long line.
#include "platform/StdCtrls.h"

#include <gtest/gtest.h>

namespace {

TEST(Memo, SplitsItsTextAtEveryKindOfLineEnd) {
    TMemo memo(nullptr);
    memo.SetText("one\r\ntwo\nthree\rfour\r\n");
    EXPECT_EQ(memo.Lines(), (std::vector<std::string>{"one", "two", "three", "four", ""}));
    EXPECT_EQ(memo.Text(), "one\ntwo\nthree\nfour\n");
    EXPECT_EQ(memo.ShownText(), memo.Text());
}

// Lines beyond ten thousand characters are shown cut, with an ellipsis; the memo keeps them whole.
TEST(Memo, ShowsALineOfMoreThanTenThousandCharactersCutWithAnEllipsis) {
    const std::string ellipsis = "\xE2\x80\xA6";
    const std::string euro = "\xE2\x82\xAC";     // one character of three bytes
    const std::string plug = "\xF0\x9F\x94\x8C"; // one character outside the Basic Multilingual Plane
    struct LineCase {
        const char* Name;
        std::string Line;
        std::string Shown;
    };
    auto repeated = [](const std::string& piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    const LineCase cases[] = {
        {"ten thousand characters", std::string(10000, 'x'), std::string(10000, 'x')},
        {"one more", std::string(10001, 'x'), std::string(10000, 'x') + ellipsis},
        {"a million", std::string(1000000, 'x'), std::string(10000, 'x') + ellipsis},
        {"characters of three bytes", repeated(euro, 10001), repeated(euro, 10000) + ellipsis},
        // Each counts twice towards the limit and is never cut in half.
        {"characters beyond the plane", "x" + repeated(plug, 6000), "x" + repeated(plug, 4999) + ellipsis},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMemo memo(nullptr);
        memo.SetLines({"before", c.Line, "after"});
        EXPECT_EQ(memo.Lines(), (std::vector<std::string>{"before", c.Line, "after"}));
        EXPECT_EQ(memo.ShownText(), "before\n" + c.Shown + "\nafter");
    }
}

} // namespace
