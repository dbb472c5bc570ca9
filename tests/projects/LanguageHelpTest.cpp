// The language part of the help file, made from the installed data files.
#include "LanguageHelp.h"
#include "ErrorHelp.h"
#include "HelpData.h"
#include "INIdata.h"

#include <gtest/gtest.h>

namespace {

LanguageSet Set(const std::string &cmd, const std::string &inh)
{
    // Reads a command file and its help text from the installed data folder. A failed read fails
    // the test, but the partly filled set is still returned.
    LanguageSet set;
    const std::string data = std::string(MV_SOURCE_DIR) + "/data/";
    EXPECT_TRUE(ReadCommandFile(data + cmd, set.Commands));
    EXPECT_TRUE(ReadWholeFile(data + inh, set.HelpText));
    return set;
}

// The section of Html from the heading with id Id up to the next h3.
std::string Section(const std::string &Html, const std::string &Id)
{
    const size_t start = Html.find("<h3 id=\"" + Id + "\"");
    // A missing heading yields an empty section, so any search in it fails.
    if (start == std::string::npos)
        return {};
    // For the last section no later "<h3" exists. The count npos - start then exceeds what
    // remains, and substr returns everything to the end.
    return Html.substr(start, Html.find("<h3", start + 1) - start);
}

TEST(LanguageHelp, StatementsFunctionsOperatorsAndEveryProperty)
{
    const LanguageSet older = Set("MVATcmd.dat", "MVATinh.dat"), newer = Set("MVATcmd2.dat", "MVATinh2.dat");
    HelpProperty freq{"TONEA", "FREQ", false, 0, false, 0, 4000};
    HelpProperty level{"MEASURE", "LEVEL", false, 1, false, 0, 0};
    // One MV-31 4.00 target with these two properties produces the hal-mv-31-4-00 section checked
    // below.
    const std::string html = LanguageHelpHtml(older, newer, {{"MV-31", "4.00", {freq, level}}});

    struct Where {
        const char *section, *text;
    } expected[] = {
        {"statements", "<h4 id=\"lang-launch\">LAUNCH</h4>"},
        {"statements", "<h4 id=\"lang-process\">PROCESS</h4>"},
        {"functions", "<h4 id=\"lang-val\">VAL</h4>"},
        {"functions", "<h4 id=\"lang-abs\">ABS</h4>"},
        {"functions", "<h4 id=\"lang-haltuntil\">HALTUNTIL</h4>"},
        {"operators", "<h4 id=\"lang-and\">AND</h4>"},
        {"operators", "<h4 id=\"lang-band\">bAND</h4>"},
        {"operators", "&lt;&gt;"},
        {"hal-mv-31-4-00", "<h4 id=\"hal-mv-31-4-00-tonea\">TONEA (MV-31 4.00)</h4>"},
        {"hal-mv-31-4-00", "TONEA.FREQ</td><td>Type: numeric<br>Access: read/write<br>Restrict: no<br>Min Val: 0"},
        {"hal-mv-31-4-00", "MEASURE.LEVEL</td><td>Type: numeric<br>Access: read only"},
    };
    // Each text must lie inside its own section, not merely somewhere in the page.
    for (const Where &w : expected)
        EXPECT_NE(Section(html, w.section).find(w.text), std::string::npos) << w.section << ": " << w.text;
    // The help text follows its heading, without repeating the name line.
    const std::string val = html.substr(html.find("id=\"lang-val\""), 200);
    // Its syntax line is a paragraph of its own, kept on one line.
    EXPECT_NE(val.find("<p style=\"white-space: pre\"><code>VAL(<i>text</i>)</code></p>"), std::string::npos)
        << val;
    EXPECT_EQ(val.find("<b>VAL</b>"), std::string::npos) << val;
    // SIN exists from VTP version 4 on only; ABS in both.
    const std::string sin = html.substr(html.find("id=\"lang-sin\""));
    // The substring starts inside SIN's heading, so the next "<h4" begins the following entry; the
    // version note must come before it.
    EXPECT_LT(sin.find("From VTP version 4 on."), sin.find("<h4", 4)) << sin.substr(0, 300);
    const std::string abs = html.substr(html.find("id=\"lang-abs\""));
    // If ABS has no note at all, find returns npos, which is greater than any position, so this
    // check passes.
    EXPECT_GT(abs.find("From VTP version 4 on."), abs.find("<h4", 4));
    // VAL is a function and must not appear among the statements.
    EXPECT_EQ(Section(html, "statements").find("id=\"lang-val\""), std::string::npos);
}

TEST(LanguageHelp, PropertyNotesAndErrorNumbers)
{
    std::vector<HelpProperty> properties{{"TONEA", "FREQ", false, 0, false, 0, 4000},
                                         {"TONEA", "LEVEL", false, 0, false, 0, 2.5f}};
    // The description itself contains a comma and is still kept whole, and the lower-case key
    // tonea.freq matches TONEA.FREQ.
    ReadPropertyNotes(
        "[GENERAL]\r\nNumHops=2\r\n[HOPDATA]\r\nIndex,Object\r\n1,TONEA,FREQ,FLOATING,READWRITE,NO,0,"
        "4000\r\n\r\n[HOPHELP]\r\nProperty,Unit,Description\r\ntonea.freq,Hz,Frequency of A, "
        "the space tone\r\n",
        properties);
    EXPECT_EQ(properties[0].Meaning, "Frequency of A, the space tone");
    EXPECT_EQ(properties[0].Unit, "Hz");
    // LEVEL has no help line, so its meaning stays empty.
    EXPECT_EQ(properties[1].Meaning, "");
    const std::string html = LanguageHelpHtml({}, {}, {{"MV-31", "4.00", properties}});
    // A note puts the meaning in bold, then the unit in parentheses, ahead of the type.
    EXPECT_NE(html.find("TONEA.FREQ</td><td><b>Frequency of A, the space tone</b> (Hz)<br>Type: numeric"),
              std::string::npos);

    const std::string errors = CompilerErrorHelpHtml();
    EXPECT_NE(
        errors.find("<h4 id=\"error-1021\">Error 1021</h4>\n<p><i>The program line's syntax is invalid for "
                    "this keyword.</i><br>"),
        std::string::npos);
    EXPECT_NE(errors.find("<h4 id=\"error-53\">Error 53</h4>\n<p><i>File not found</i>"), std::string::npos);
}

TEST(LanguageHelp, SectionGoesBeforeTheBodyEnd)
{
    // The closing tag is found in upper case although the opening tag is lower case. With no
    // closing tag at all, the section is appended at the end.
    EXPECT_EQ(InsertBeforeBodyEnd("<html><body><p>x</p></BODY></html>", "<h2>y</h2>"),
              "<html><body><p>x</p><h2>y</h2></BODY></html>");
    EXPECT_EQ(InsertBeforeBodyEnd("<p>x</p>", "<h2>y</h2>"), "<p>x</p><h2>y</h2>");
}

} // namespace
