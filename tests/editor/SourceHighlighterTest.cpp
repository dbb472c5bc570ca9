/*
 * Checks SourceHighlighter::StyleLine by turning each character's style number into a letter and
 * comparing whole lines.
 */
#include "SourceHighlighter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// One letter per character: Default, Keyword, Builtin, Property, Text, Number, Comment, Inline.
std::string Styles(const char *Line)
{
    const int length = static_cast<int>(std::strlen(Line));
    std::vector<unsigned char> styles(static_cast<size_t>(length));
    SourceHighlighter::StyleLine(Line, length, styles.data());
    std::string letters;
    for (unsigned char s : styles)
        letters += "DKBPTNCI"[s];
    return letters;
}

TEST(SourceHighlighter, ColoursFollowTheTokens)
{
    const struct {
        const char *Line;
        const char *Styles;
    } cases[] = {
        {"IF A=0x1F THEN", "KKDDDNNNNDKKKK"},
        {"S = STR(1.5E-3)", "DDDDBBBDNNNNNND"},
        {"TONEA.FREQ = \"a;b\" ' c", "PPPPPPPPPPDDDTTTTTDCCC"},
        {"ASM {ZS0}", "KKKDIIIII"},
        {"X=A-1", "DDDNN"},
        {"X = A * B", "DDDDDDDDD"},
        {"* all comment", "CCCCCCCCCCCCC"},
        {"x = \"say \"\"hi\"\"\" AND y", "DDDDTTTTTTTTTTTTDKKKDD"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Styles(c.Line), c.Styles) << c.Line;
}

} // namespace
