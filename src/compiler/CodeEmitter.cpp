/*
 * Appends code text to C.code and keeps the records that depend on code offsets. Emit and EmitOp
 * return the offset where their text starts. EndStatement closes a statement: it writes the
 * optional marker, a debug record of the code emitted since statementStart, and progress every ten
 * statements. Forward jumps write a five-character placeholder and a fixup, and ResolveFixups
 * later overwrites that placeholder with the five-digit address of a label, sub or function.
 */
#include "CodeEmitter.h"

#include "CompileProgress.h"
#include "CompilerErrors.h"
#include "CompilerFailure.h"
#include "CompilerState.h"
#include "HookCalls.h"
#include "DebugCompile.h"
#include "PassProgress.h"

#include <charconv>
#include <cstdio>

using vtp::Op;

namespace {
constexpr std::string_view kPlaceholder = "*****";
// Debug records are written to the file once the buffer reaches 1,048,576 bytes.
constexpr size_t kDebugFlushSize = 1 << 20;

void AppendNumber(std::string &out, int64_t value)
{
    char digits[24];
    // 24 characters hold any int64_t value with its sign.
    char *end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, static_cast<size_t>(end - digits));
}

void AppendQuoted(std::string &out, std::string_view text)
{
    out += '"';
    out.append(text);
    out += '"';
}

// One debug record of the statement that ends.
void AppendDebugRecord(Compiler &C)
{
    std::string &out = C.debugBuffer;
    // A record holds the code offset, the quoted code text, the line number, the quoted source
    // line and the quoted file, followed by the optional debug fields and CRLF.
    AppendNumber(out, C.statementStart);
    out += ',';
    // The code of the statement: everything emitted since the previous one ended.
    AppendQuoted(out, std::string_view(C.code).substr(static_cast<size_t>(C.statementStart)));
    out += ',';
    AppendNumber(out, C.reader.lineNumber);
    out += ',';
    AppendQuoted(out, C.reader.currentLine);
    out += ',';
    AppendQuoted(out, C.reader.currentFile);
    if (C.debugCompile)
        out += DebugRecordFields(C);
    out += "\r\n";
    if (out.size() >= kDebugFlushSize)
        FlushDebugRecords(C);
}

} // namespace

int64_t Emit(Compiler &C, std::string_view Text)
{
    int64_t at = static_cast<int64_t>(C.code.size());
    C.code.append(Text);
    // Error 1030 is reported once the code length reaches target.size, so the code must stay below
    // it. The text is still appended.
    if (static_cast<int64_t>(C.code.size()) >= C.target.size)
        ReportError(C, 1030);
    return at;
}

int64_t EmitOp(Compiler &C, Op op, std::string_view A, std::string_view B)
{
    int64_t at = static_cast<int64_t>(C.code.size());
    std::string_view code = vtp::Code(op);
    C.code.append(code).append(A).append(B);
    if (static_cast<int64_t>(C.code.size()) >= C.target.size)
        ReportError(C, 1030);
    return at;
}

void EndStatement(Compiler &C)
{
    if (C.project.debug)
        EmitOp(C, Op::StatementEnd);
    if (C.writeFiles) // without a debug file there are no debug records
        AppendDebugRecord(C);
    // The next statement's code, and its debug record, start here.
    C.statementStart = static_cast<int64_t>(C.code.size());
    if (++C.endedSinceProgress >= 10) {
        C.endedSinceProgress = 0;
        ShowCodeProgress(C);
    }
}

void FlushDebugRecords(Compiler &C)
{
    // When no files are written, buffered records are dropped instead of saved.
    if (!C.writeFiles)
        C.debugBuffer.clear();
    if (C.debugBuffer.empty() || C.debugPath.empty())
        return;
    // Opens the file for appending, so each flush adds to the records of earlier flushes.
    FILE *f = std::fopen(C.debugPath.c_str(), "ab");
    bool ok = f && std::fwrite(C.debugBuffer.data(), 1, C.debugBuffer.size(), f) == C.debugBuffer.size();
    if (f)
        ok = std::fclose(f) == 0 && ok;
    C.debugBuffer.clear();
    if (!ok)
        FailFileAccess(C.debugPath);
}

// Labels are numbered from one: "_ID1", "_ID2" and so on.
std::string NewInternalLabel(Compiler &C) { return "_ID" + std::to_string(++C.internalLabels); }

void DefineLabel(Compiler &C, const std::string &Name, const std::string &Marker)
{
    LabelRecord r;
    r.name = Name;
    r.marker = Marker;
    r.scope = C.CurrentScope();
    r.statement = C.reader.statementsRead;
    r.line = C.reader.lineNumber;
    r.file = C.reader.currentFile;
    // The label points at the next code to be emitted.
    r.address = static_cast<int32_t>(C.code.size());
    C.symbols.AddLabel(std::move(r));
}

int64_t EmitForwardJump(Compiler &C, Op op, const std::string &Target)
{
    int64_t at = EmitOp(C, op, "IN", kPlaceholder);
    // The fixup records the offset of the "*****" placeholder, five characters before the end of
    // the code.
    C.fixups.push_back({Cut32(Target), Cut32(C.CurrentScope()), static_cast<int64_t>(C.code.size()) - 5});
    return at;
}

void ResolveFixups(Compiler &C)
{
    for (size_t n = 0; n < C.fixups.size(); ++n) {
        const Fixup &f = C.fixups[n];
        NameTable table = NameTable::Label;
        // A target is looked up first as a label in the fixup's scope, then as a sub, then as a
        // function.
        int index = C.symbols.FindLabel(f.target, f.scope);
        if (index < 0 && (index = C.symbols.FindSub(f.target)) >= 0)
            table = NameTable::Sub;
        else if (index < 0 && (index = C.symbols.FindFunction(f.target)) >= 0)
            table = NameTable::Function;
        if (index < 0) {
            ReportError(C, 1064, f.target + " [" + f.scope + "]");
            continue;
        }
        if (C.hooks)
            C.hooks->JumpResolved(C, n, table, index);
        const int64_t address = table == NameTable::Label ? C.symbols.labels[index].address
                                : table == NameTable::Sub ? C.symbols.subs[index].entry
                                                          : C.symbols.functions[index].entry;
        // Error 1030 is reported, and the placeholder left unchanged, when the address needs more
        // than five digits.
        if (address > 99999) {
            // Five digits cannot hold the address: the code is too large for jumps.
            ReportError(C, 1030);
            continue;
        }
        char digits[24];
        // The address is zero-padded to five digits: 123 becomes "00123".
        std::snprintf(digits, sizeof digits, "%05lld", static_cast<long long>(address));
        // A fixup whose placeholder does not lie inside the code is skipped.
        if (f.position < 0 || static_cast<int64_t>(C.code.size()) < f.position + 5)
            continue;
        C.code.replace(static_cast<size_t>(f.position), 5, digits);
    }
}
