/*
 * Reports compile progress to the attached progress display, and shows nothing unless both display
 * and progress are set. A pass maps its share of characters read onto its own range of the bar.
 */
#include "PassProgress.h"

#include "CompileProgress.h"
#include "CompilerState.h"

namespace {
void ShowPass(Compiler &C, const char *text, int base, int span)
{
    if (!C.display || !C.progress)
        return;
    // With totalSize 1000 and 250 characters read, the declaration pass shows 20 + 7 = 27, because
    // the cast truncates 7.5.
    double share = C.totalSize > 0 ? static_cast<double>(C.reader.passChars) / C.totalSize : 0;
    C.progress->Phase(text, base + static_cast<int>(span * share));
    C.progress->Counters(C.reader.statementsRead, C.errorCount, C.reader.currentFile);
}
} // namespace

void ShowDeclarationProgress(Compiler &C) { ShowPass(C, "[Resolving Symbols...]", 20, 30); }
void ShowCodeProgress(Compiler &C) { ShowPass(C, "[Compiling...]", 50, 40); }

void ShowPhase(Compiler &C, const char *PhaseText, int Bar)
{
    if (C.display && C.progress)
        C.progress->Phase(PhaseText, Bar);
}
