/*
 * Builds the help file's list of compiler error numbers from a fixed table that pairs each code
 * with its usual remedy. Each message comes from ErrorMessage, except for code 53.
 * CompilerErrorHelp turns the table into ErrorHelp records in table order. CompilerErrorHelpHtml
 * renders those records as one HTML section with an anchor per error, escaping both texts on the
 * way. Neither function keeps state, so they can be called in any order and as often as needed.
 */
#include "ErrorHelp.h"

#include "CompilerErrors.h"

namespace
{

// Code and the usual remedy; the message comes from the compiler itself.
const std::pair<int, const char *> Fixes[] = {
    {53,
     "A source file of the project (or of a library it uses) is missing: check the names in View > Project "
     "Settings, or save the source first. A library missing from the catalogue reads as \"(none)\"."},
    {1000,
     "The project's target is not in targets.dat: choose an installed target in View > Project Settings."},
    {1001, "The target is installed, but not in this version: choose one of its installed versions."},
    {1002,
     "The target's VTP data file named in targets.dat is missing from the targets folder: reinstall the "
     "target definitions."},
    {1003,
     "The target's HAL data file named in targets.dat is missing from the targets folder: reinstall the "
     "target definitions."},
    {1004,
     "More errors than the project's Max. Error Count: mend the first errors and compile again, or raise "
     "the count in View > Project Settings."},
    {1005, "The statement or function needs a newer VTP version: choose a newer target version or write it "
           "another way."},
    {1010, "The line begins with a word that is no statement: check the spelling, or mark a comment with '."},
    {1011, "Close the text with a quotation mark on the same line; a quotation mark inside a text is written "
           "twice."},
    {1012,
     "A name or sign the compiler does not know: check the spelling of the variable, property or label."},
    {1020, "Put the statement inside a PROCESS, SUB or FUNCTION; outside them only declarations (GLOBAL, "
           "EXPORT, IMPORT, CONST) may stand."},
    {1021, "The statement's form is wrong: compare it with the syntax in this help (for example CONST K = 5, "
           "PROCESS MAIN, CALL NAME(1, 2))."},
    {1022, "Write NUMERIC or STRING as the data type."},
    {1023,
     "The name is declared twice in the same scope: rename one of them or remove the second declaration."},
    {1024, "Too many GLOBAL variables: use LOCAL variables, or fewer and longer-lived ones."},
    {1025, "The program needs more internal labels than the target has: split long processes or use fewer "
           "IF, LOOP and FOR structures."},
    {1026, "The EXPORT or IMPORT register number lies outside the target's global registers: choose a number "
           "in range."},
    {1027, "The register is reserved for the system: choose another register number."},
    {1030,
     "The program is too large for the instrument: shorten it, move parts into other programs, or switch "
     "the Debug option off."},
    {1031, "Declare the variable first with LOCAL, GLOBAL, EXPORT, IMPORT or CONST (or check its spelling)."},
    {1032, "The instrument has no such property: check OBJECT.PROPERTY in the hardware properties of the "
           "project's target (instant help lists them)."},
    {1033, "The property can only be read: use it in an expression, not on the left of an assignment."},
    {1034, "The property can only be written: assign to it, but do not read it in an expression."},
    {1035, "The property is reserved to system programs: tick \"System Access\" in the project settings only "
           "when the program is one."},
    {1036, "A CONST keeps its value: use a variable when the value must change."},
    {1037,
     "Parameters are read-only inside the SUB or FUNCTION: copy the value into a LOCAL variable first."},
    {1038, "Both sides must be numbers or both texts: convert with STR or VAL."},
    {1039, "Use one of the language's operators (see Operators in this help)."},
    {1040, "The name is a key word of the language: choose another name."},
    {1041, "A function call cannot stand here: assign its result to a variable first and use that."},
    {1050, "Declare the SUB before calling it, check the spelling, or add the library that holds it to the "
           "project."},
    {1051, "Close the LOOP with END LOOP."},
    {1052, "Close the PROCESS with END PROCESS."},
    {1053, "Close the IF with END IF."},
    {1054, "Close the FOR with NEXT and the loop's variable."},
    {1055, "Close the WITH with END WITH inside the same SUB, FUNCTION or PROCESS."},
    {1060, "Write IF condition THEN on one line, then ELSE and END IF on lines of their own."},
    {1061, "END must name what it ends: END PROCESS, END SUB, END FUNCTION, END IF, END SELECT, END LOOP or "
           "END WITH, matching the open block."},
    {1062,
     "EXIT must name what it leaves and stand inside it (EXIT LOOP inside a LOOP, EXIT SUB inside a SUB)."},
    {1063, "Write FOR var = start TO end [STEP step]."},
    {1064, "The label (or process) named is not declared: check the spelling or add the LABEL (or PROCESS)."},
    {1070, "Use a numeric variable here."},
    {1071, "Leave a LOOP with EXIT LOOP, or use FOR-NEXT where a GOTO is needed."},
    {1072, "RETURN cannot stand inside a LOOP: use FOR-NEXT instead of the LOOP."},
    {1073, "EXIT SUB or EXIT FUNCTION cannot stand inside a LOOP: use FOR-NEXT instead of the LOOP."},
    {1074, "NEXT belongs to a FOR: add the FOR or remove the NEXT."},
    {1075, "Write SELECT expression, then CASE value lines, then END SELECT."},
    {1076, "CASE can only stand between SELECT and END SELECT."},
    {1080, "Write the parameters as (NUMERIC name, STRING name, ...)."},
    {1081, "Pass a number to a NUMERIC parameter and a text to a STRING parameter."},
    {1082, "Close the SUB with END SUB."},
    {1083, "Close the FUNCTION with END FUNCTION."},
    {1084, "Declare the FUNCTION (or add the library that holds it), or check the spelling."},
    {1085, "GOSUB and RETURN belong to processes: in a SUB or FUNCTION call another SUB instead."},
    {1090, "The library is made for another instrument: remove it from the project or make it again for this "
           "target."},
    {1091, "The library needs a newer target version: choose a newer version for the project."},
};

// Makes plain text fit for HTML element content: each '<', '>' and '&' becomes its entity and
// every other character is copied as is, so "a<b & c" becomes "a&lt;b &amp; c". Each input
// character is looked at once, so an '&' produced by a replacement is never escaped again.
// Quotation marks are kept, which is enough because the result only goes between tags, never into
// an attribute.
std::string Escape(const std::string &Text)
{
    std::string out;
    for (char c : Text)
        out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
    return out;
}

} // namespace

// Builds a fresh vector on each call; the table is never changed, so repeated calls give equal
// lists.
std::vector<ErrorHelp> CompilerErrorHelp()
{
    std::vector<ErrorHelp> list;
    // One record per table row, in the table's order of rising codes. Code 53 gets the fixed text
    // "File not found" rather than a message from ErrorMessage. All other codes take the
    // compiler's own text, so a change there shows up in the help without touching this table.
    for (const auto &[code, fix] : Fixes)
        list.push_back({code, code == 53 ? std::string("File not found") : ErrorMessage(code), fix});
    return list;
}

std::string CompilerErrorHelpHtml()
{
    // The section heading carries id "errors" so other parts of the help can link to it; the
    // introduction is fixed markup and is not escaped.
    std::string html =
        "<h2 id=\"errors\">Compiler error numbers</h2>\n"
        "<p>Each line of the compiler status list names the source line, the error number and "
        "its message. Enter or a click on the line (or F4 and Shift+F4 from anywhere) shows the "
        "line in the source window.</p>\n";
    // Each error becomes an h4 with id "error-" plus its code, so error 1021 is reachable as
    // #error-1021. It is followed by the message in italics, a line break and the remedy. Message
    // and remedy are escaped because remedies hold characters such as the '>' in "View > Project
    // Settings".
    for (const ErrorHelp &e : CompilerErrorHelp())
        html += "<h4 id=\"error-" + std::to_string(e.Code) + "\">Error " + std::to_string(e.Code) +
                "</h4>\n<p><i>" + Escape(e.Message) + "</i><br>" + Escape(e.Fix) + "</p>\n";
    return html;
}
