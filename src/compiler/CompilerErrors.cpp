/*
 * Records compilation errors. ReportErrorAt builds the message from a fixed table plus the detail
 * that some codes take, tells any CompileHooks, appends a line to the .err file and throws
 * CompileEndedEarly when the error must stop the run. ReportFailure does the same for failures
 * that bring their own number and text, but it never throws. Each error file line is the signed
 * code, the message and a source field joined by " | " and ended with CR LF.
 */
#include "CompilerErrors.h"

#include "CompileProgress.h"
#include "CompileHooks.h"
#include "CompilerFailure.h"
#include "CompilerState.h"
#include "LeadingNumber.h"
#include "MiscStuff.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace {

const std::unordered_map<int, const char *> &Messages()
{
    // Built on first use; any code missing here yields "Undefined Message".
    static const std::unordered_map<int, const char *> table{
        {1000, "Can not locate data files for the target:  "},
        {1001, "Can not locate correct version for the target:  "},
        {1002, "Unable to locate the specified target VTP data file:  "},
        {1003, "Unable to locate the specified target HAL data file:  "},
        {1004, "Too many errors detected.  Compilation aborted."},
        {1005, "A command or function specified is not supported by this project's target version number."},
        {1010, "Non-comment program source lines must start with a valid keyword."},
        {1011, "Text string was not terminated with a quotation mark."},
        {1012, "Unknown or invalid source program symbol."},
        {1020, "All non-comment lines must be inside PROCESS, SUB, or FUNCTION blocks."},
        {1021, "The program line's syntax is invalid for this keyword."},
        {1022, "The data type specified must be either Numeric or String."},
        {1023, "The specified identifier has already been declared in the program."},
        {1024, "No more space available to allocate Global variables."},
        {1025, "Maximum number of internal VTP labels reached.  Can't create any more."},
        {1026, "The Export or Import register location specified is invalid."},
        {1027, "The Export or Import register location specified is reserved and can not be used."},
        {1030, "The program object code has exceeded the maximum limits of the target device."},
        {1031, "The variable in the statement is not defined by either LOCAL, GLOBAL, EXPORT, IMPORT, or CONST keywords."},
        {1032, "The HAL property in the statement is not defined by the target device."},
        {1033, "The HAL property in the statement can not be writen to, but only read from."},
        {1034, "The HAL property in the expression can not be read from, but only written to."},
        {1035, "The HAL property in the statement can only be accessed by system level programs."},
        {1036, "Can't change the value assigned to a constant once it has been defined."},
        {1037, "Can't change the value of a Function or Subroutine parameter."},
        {1038, "Can't mix the NUMERIC and STRING data types in an expression."},
        {1039, "The specified operator is unknown."},
        {1040, "The specified identifier can not be the same as a reserved program keyword."},
        {1041, "A function can not be used as an operand in this context.  The operand must be a variable, HOP, or literal."},
        {1050, "The subroutine name specified in the CALL command has not been defined."},
        {1051, "END LOOP statement needed to terminate the LOOP statement."},
        {1052, "END PROCESS statement needed to terminate the PROCESS block."},
        {1053, "END IF statement needed to properly terminate the IF statement."},
        {1054, "No NEXT statement found to match the previous FOR statement."},
        {1055, "No END WITH statement found before end of subroutine, function, process or file."},
        {1060, "Illegal syntax structure for If-Then-Else statement."},
        {1061, "Illegal use of the END statement."},
        {1062, "Illegal use of the EXIT statement."},
        {1063, "Illegal syntax structure for the For-Next statement."},
        {1064, "Unable to locate the following label:  "},
        {1070, "The variable specified is not numeric.  Strings are not allowed here."},
        {1071, "GOTO statements are not allowed inside a LOOP.  Use FOR-NEXT instead of the LOOP statement."},
        {1072, "RETURN statements are not allowed inside a LOOP.  Use FOR-NEXT instead of the LOOP statement."},
        {1073, "EXIT SUB or EXIT FUNCTION statements are not allowed inside a LOOP.  Use FOR-NEXT instead of the LOOP statement."},
        {1074, "The NEXT statement must be used in conjunction with the FOR statement."},
        {1075, "Illegal syntax structure for the SELECT-CASE statement."},
        {1076, "The CASE statement can only be used within a SELECT statement."},
        {1080, "Illegal syntax for the SUB or FUNCTION parameter list"},
        {1081, "Mismatched between the defined and passed parameter data types."},
        {1082, "END SUB statement needed to terminate the subroutine block."},
        {1083, "END FUNCTION statement needed to terminate the function block."},
        {1084, "The function specified in the expression has not been declared.  Check the spelling."},
        {1085, "GOSUB or RETURN statements are not allowed inside a SUB or FUNCTION block."},
    };
    return table;
}

bool EndsCompilation(int code)
{
    // These codes stop the compilation even with the "C" option: the target-file and
    // too-many-errors codes, the object-code size limit, and the two library compatibility errors.
    return (code >= 1000 && code <= 1004) || code == 1030 || code == 1090 || code == 1091;
}

void AppendErrorLine(Compiler &C, const std::string &line)
{
    // The file is opened in append mode for each line, so earlier lines stay and each error
    // reaches the file at once. A failed open, short write or failed close is shown only through
    // progress, and the compilation goes on.
    FILE *f = std::fopen(C.errorPath.c_str(), "ab");
    bool ok = f && std::fwrite(line.data(), 1, line.size(), f) == line.size() &&
              std::fwrite("\r\n", 1, 2, f) == 2;
    if (f)
        ok = std::fclose(f) == 0 && ok;
    if (!ok && C.progress)
        C.progress->Message("Unable to write error file:  " + C.errorPath + "\r\n\r\n" + std::strerror(errno));
}

} // namespace

std::string ErrorMessage(int Code)
{
    // 1090 and 1091 have only an opening here, with different capitalisation; ReportErrorAt
    // completes each with the library name.
    if (Code == 1090 || Code == 1091)
        return Code == 1090 ? "The library " : "The Library ";
    auto it = Messages().find(Code);
    return it == Messages().end() ? "Undefined Message" : it->second;
}

std::string SignedNumberText(double Value)
{
    std::string text = NumberText(Value);
    // A non-negative value gains a leading blank before NumberText's digits, so error lines for
    // positive codes start with a blank.
    return Value >= 0 ? " " + text : text;
}

std::string ErrorLine(int Code, const std::string &Message, const std::string &Source)
{
    return SignedNumberText(Code) + " | " + Message + " | " + Source;
}

void ReportError(Compiler &C, int Code, const std::string &Detail) { ReportErrorAt(C, Code, ErrorSpot{}, Detail); }

void ReportErrorAt(Compiler &C, int Code, ErrorSpot Spot, const std::string &Detail)
{
    std::string source = "L=" + std::to_string(C.reader.lineNumber) + ",F=" + C.reader.currentFile;
    // The error is counted before the limit check. With maxErrorCount 5, the sixth error is
    // recorded as 1004 instead of its own code, and 1004 ends the compilation.
    ++C.errorCount;
    if (C.errorCount > C.project.maxErrorCount)
        Code = 1004;
    std::string message = ErrorMessage(Code);
    switch (Code) {
    case 1000: case 1001:
        message += Detail;
        // Project and target errors replace the line and file position with a fixed source field,
        // because no source line is being read.
        source = "(project command file)";
        break;
    case 1002: case 1003:
        message += Detail;
        source = "(target data files)";
        break;
    case 1064:
        message += Detail;
        break;
    case 1090:
        // The library name is upper-cased, so "mylib" gives "The library MYLIB is not compatible
        // with the same device target as for this project."
        message += UpperText(Detail) + " is not compatible with the same device target as for this project.";
        source = "(project command file)";
        break;
    case 1091:
        message += UpperText(Detail) +
                   " requires a device target version number that is greater than specified for this project.";
        source = "(project command file)";
        break;
    default:
        break;
    }
    // Hooks receive every error, including when writeFiles is off and nothing is written.
    if (C.hooks)
        C.hooks->Error(C, Code, message, source, Spot);
    if (C.writeFiles)
        AppendErrorLine(C, ErrorLine(Code, message, source));
    if (C.stopAtFirst || EndsCompilation(Code)) {
        // The source is closed before the throw, so it is closed even when the throw comes from a
        // phase.
        C.reader.CloseSource();
        throw CompileEndedEarly{};
    }
}

void ReportFailure(Compiler &C, int Number, const std::string &Description, const std::string &Source)
{
    // An empty Source falls back to the current line and file, in the same form as ReportErrorAt.
    std::string source = Source.empty()
                             ? "L=" + std::to_string(C.reader.lineNumber) + ",F=" + C.reader.currentFile
                             : Source;
    // Failures are counted without the max-error check and never throw, since the run has already
    // stopped.
    ++C.errorCount;
    if (C.hooks)
        C.hooks->Error(C, Number, Description, source, ErrorSpot{});
    if (C.writeFiles)
        AppendErrorLine(C, ErrorLine(Number, Description, source));
    C.reader.CloseSource();
}
