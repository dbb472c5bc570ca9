/*
 * Builds the language part of the help file from two sets of language data, one before VTP version
 * 4 and one from it on, plus each target's hardware properties. MergeSets joins the command lists
 * by key, and Body trims each help text. LanguageHelpHtml sorts the entries into statements,
 * functions and operators, then appends one section per target from TargetHtml. ReadPropertyNotes
 * fills the meanings and units that PropertyCell shows, so it belongs before LanguageHelpHtml.
 * InsertBeforeBodyEnd puts the finished section into a page.
 */
#include "LanguageHelp.h"

#include "MiscStuff.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

// Word operators are commands in the data files; the symbols are the compiler's own.
const std::set<std::string> WordOperators = {"AND", "OR", "BAND", "BXOR"};
// These texts are written into the page without escaping, so '<' and '>' are stored as entities
// already.
const char *const SymbolOperators[][2] = {
    {"+", "Adds two numbers, or joins two texts."},
    {"-", "Subtracts the right number from the left."},
    {"*", "Multiplies two numbers."},
    {"/", "Divides the left number by the right."},
    {"=", "True (-1) when both sides are equal, else false (0); in a statement it assigns."},
    {"&lt;&gt;", "True when the two sides differ."},
    {"&lt;, &gt;", "True when the left side is less, or greater, than the right."},
    {"&lt;= (or =&lt;), &gt;= (or =&gt;)", "True when the left side is at most, or at least, the right."},
};

// Lower-cases letters and digits and turns each run of other characters into one hyphen, none at
// the start: "Unit X 1.2" gives "unit-x-1-2". Target sections and their contents links both build
// ids with it.
std::string Slug(const std::string &Text)
{
    std::string slug;
    for (char c : Text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u))
            slug += static_cast<char>(std::tolower(u));
        else if (!slug.empty() && slug.back() != '-')
            slug += '-';
    }
    return slug;
}

std::string Escape(const std::string &Text)
{
    std::string out;
    for (char c : Text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

// Key is the upper-cased command key, Shown the text as the command file gives it, and Text the
// help body. InOlder and InNewer record which set lists the key.
struct Entry {
    std::string Key, Shown, Text;
    int Image = 0;
    bool InOlder = false, InNewer = false;
};

// The help text without its first line of name and kind, which the heading shows;
// its syntax line becomes a paragraph of its own, kept on one line.
std::string Body(const std::string &HelpText)
{
    // The first line is dropped only when the text starts with <b> and has a <br>. A leading <tt>
    // syntax part then becomes a preformatted paragraph, so "<tt>PRINT x</tt> y" turns into a
    // paragraph holding PRINT x, followed by " y".
    const size_t br = HelpText.find("<br>");
    std::string body =
        HelpText.rfind("<b>", 0) == 0 && br != std::string::npos ? HelpText.substr(br + 4) : HelpText;
    const size_t end = body.find("</tt>");
    if (body.rfind("<tt>", 0) == 0 && end != std::string::npos)
        body = "<p style=\"white-space: pre\"><code>" + body.substr(4, end - 4) + "</code></p>" +
               body.substr(end + 5);
    return body;
}

// Entries of both sets in the newer set's order, the older set's own ones after them.
std::vector<Entry> MergeSets(const LanguageSet &Older, const LanguageSet &Newer)
{
    std::vector<Entry> entries;
    // at maps each key to its index in entries. try_emplace keeps the first index, and Newer is
    // added first, so its Shown text, Image and order win.
    std::map<std::string, size_t> at;
    auto add = [&](const LanguageSet &set, bool newer) {
        for (const HelpEntry &e : set.Commands) {
            const std::string key = UpperText(e.Key);
            auto [it, fresh] = at.try_emplace(key, entries.size());
            if (fresh)
                entries.push_back({key, e.Text, "", e.Image});
            Entry &entry = entries[it->second];
            (newer ? entry.InNewer : entry.InOlder) = true;
            // Help text comes from the first set whose help file has it, so the older file fills
            // in only what the newer one lacks.
            if (entry.Text.empty())
                if (auto text = HelpTextFor(set.HelpText, key))
                    entry.Text = Body(*text);
        }
    };
    add(Newer, true);
    add(Older, false);
    return entries;
}

std::string EntryHtml(const Entry &e)
{
    std::string html = "<h4 id=\"lang-" + Slug(e.Key) + "\">" + Escape(e.Shown) + "</h4>\n";
    html += e.Text.empty() ? std::string("<p>") + NoInformation + "</p>" : e.Text;
    // A note marks entries found in one set only; entries in both get none.
    if (!e.InOlder)
        html += "<p><i>From VTP version 4 on.</i></p>";
    else if (!e.InNewer)
        html += "<p><i>Before VTP version 4 only.</i></p>";
    return html + "\n";
}

std::string PropertyCell(const HelpProperty &p)
{
    std::string text = PropertyDescription(p.Object + "." + p.Property, p.IsText, p.Access, p.System, p.MinVal,
                                           p.MaxVal);
    // The first line holds the property's name, which the table's first column already shows.
    text = text.substr(std::min(text.size(), text.find("\r\n") + 2)); // the name is in its own cell
    std::string cell;
    if (!p.Meaning.empty())
        cell +=
            "<b>" + Escape(p.Meaning) + "</b>" + (p.Unit.empty() ? "" : " (" + Escape(p.Unit) + ")") + "<br>";
    // Converts the plain description to HTML: tabs become spaces, CRs vanish and line feeds become
    // line breaks.
    for (char c : text)
        cell += c == '\t' ? std::string(" ") : c == '\r' ? std::string() : c == '\n' ? std::string("<br>")
                                                                                       : std::string(1, c);
    return cell;
}

std::string TargetHtml(const TargetHelp &t)
{
    const std::string title = t.Name + " " + t.Version;
    std::string html = "<h3 id=\"hal-" + Slug(title) + "\">Hardware properties of the " + Escape(title) + "</h3>\n";
    html += "<p>" + std::to_string(t.Properties.size()) +
            " properties, written OBJECT.PROPERTY in a program and read or set like variables.</p>\n";
    // Objects come in order of first appearance, each with its own table; every table scans the
    // whole property list again.
    std::vector<std::string> objects;
    for (const HelpProperty &p : t.Properties)
        if (std::find(objects.begin(), objects.end(), p.Object) == objects.end())
            objects.push_back(p.Object);
    for (const std::string &object : objects) {
        html += "<h4 id=\"hal-" + Slug(title) + "-" + Slug(object) + "\">" + Escape(object) + " (" +
                Escape(title) + ")</h4>\n<table><tr><th>Property</th><th>Description</th></tr>\n";
        for (const HelpProperty &p : t.Properties)
            if (p.Object == object)
                html += "<tr><td class=\"key\">" + Escape(p.Object + "." + p.Property) + "</td><td>" +
                        PropertyCell(p) + "</td></tr>\n";
        html += "</table>\n";
    }
    return html;
}

} // namespace

std::string LanguageHelpHtml(const LanguageSet &Older, const LanguageSet &Newer,
                             const std::vector<TargetHelp> &Targets)
{
    const std::vector<Entry> entries = MergeSets(Older, Newer);
    std::string statements, functions, operators;
    for (const Entry &e : entries) {
        // The four word operators go after the symbol operator table rather than among statements.
        // Other entries go to functions by image, and the rest to statements.
        if (WordOperators.count(e.Key))
            operators += EntryHtml(e);
        else if (e.Image == ImageFunction)
            functions += EntryHtml(e);
        else
            statements += EntryHtml(e);
    }
    std::string html = "<h2 id=\"language\">The programming language</h2>\n"
                       "<p>Programs for the virtual processors are written in the instrument's structured "
                       "language. This part lists its statements and key words, its built-in functions and "
                       "operators, and the hardware properties of every instrument type.</p>\n"
                       "<ul><li><a href=\"#statements\">Statements and key words</a></li>"
                       "<li><a href=\"#functions\">Built-in functions</a></li>"
                       "<li><a href=\"#operators\">Operators</a></li>";
    for (const TargetHelp &t : Targets)
        html += "<li><a href=\"#hal-" + Slug(t.Name + " " + t.Version) + "\">Hardware properties of the " +
                Escape(t.Name + " " + t.Version) + "</a></li>";
    html += "</ul>\n<h3 id=\"statements\">Statements and key words</h3>\n" + statements;
    html += "<h3 id=\"functions\">Built-in functions</h3>\n" + functions;
    html += "<h3 id=\"operators\">Operators</h3>\n<table><tr><th>Operator</th><th>Meaning</th></tr>\n";
    for (const auto &op : SymbolOperators)
        html += std::string("<tr><td class=\"key\">") + op[0] + "</td><td>" + op[1] + "</td></tr>\n";
    html += "</table>\n" + operators;
    for (const TargetHelp &t : Targets)
        html += TargetHtml(t);
    return html;
}

void ReadPropertyNotes(const std::string &HalFileText, std::vector<HelpProperty> &Properties)
{
    std::map<std::string, std::pair<std::string, std::string>> notes;
    bool inNotes = false, heading = false;
    for (size_t pos = 0; pos < HalFileText.size();) {
        size_t end = HalFileText.find('\n', pos);
        if (end == std::string::npos)
            end = HalFileText.size();
        std::string line = HalFileText.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A line starting with '[' opens a section. Only [HOPHELP], in any case, is read, and its
        // first non-empty line after the header is skipped as a heading.
        if (!line.empty() && line.front() == '[') {
            inNotes = UpperText(line) == "[HOPHELP]";
            heading = inNotes;
            continue;
        }
        if (!inNotes || line.empty())
            continue;
        if (heading) {
            heading = false;
            continue;
        }
        const size_t c1 = line.find(','), c2 = c1 == std::string::npos ? c1 : line.find(',', c1 + 1);
        if (c2 == std::string::npos)
            continue;
        // A note line is key, unit, meaning: "OBJ.PROP, ms, Delay time" stores Delay time as
        // meaning and ms as unit. The meaning is everything after the second comma, so it may hold
        // commas. A repeated key replaces the earlier note.
        notes[UpperText(TrimBlanks(line.substr(0, c1)))] = {TrimBlanks(line.substr(c2 + 1)),
                                                            TrimBlanks(line.substr(c1 + 1, c2 - c1 - 1))};
    }
    for (HelpProperty &p : Properties) {
        auto it = notes.find(UpperText(p.Object + "." + p.Property));
        if (it != notes.end()) {
            p.Meaning = it->second.first;
            p.Unit = it->second.second;
        }
    }
}

std::string InsertBeforeBodyEnd(const std::string &Html, const std::string &Section)
{
    // Searches for the last </body> in any case; a page without one gets Section appended at its
    // end.
    const size_t end = UpperText(Html).rfind("</BODY>");
    if (end == std::string::npos)
        return Html + Section;
    return Html.substr(0, end) + Section + Html.substr(end);
}
