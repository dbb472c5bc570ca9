// The debug build: its own files, the normal build's untouched, breakpoints
// moved to the next statement.
#include "DebugBuild.h"
#include "CompileProject.h"
#include "DebugFile.h"
#include "DebugProject.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// An unreadable file yields "(missing)", so a comparison still has a value to check against.
QByteArray Bytes(const QString &Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

int CompileNormal(const QString &Prj)
{
    std::string summary;
    // The empty second argument and the fixture targets folder are the only settings; the tests
    // treat a return of 0 as an error-free build.
    return CompileProject(Prj.toStdString(), "", summary, MV_BIN_DIR "/targets/");
}

// The normal build's .obc, .sym and .dbg are captured first. The debug build must leave them
// untouched and write no demo.err. A second normal build must then reproduce the same bytes, while
// the debug build writes its own differing object file under debug/.
TEST(DebugBuild, NormalBuildIsByteIdenticalWithAndWithoutBreakpoints)
{
    QTemporaryDir dir;
    const QString prj = WriteDebugProject(dir.path());
    ASSERT_EQ(CompileNormal(prj), 0);
    const char *exts[] = {".obc", ".sym", ".dbg"};
    QByteArray before[3];
    for (int i = 0; i < 3; ++i)
        before[i] = Bytes(dir.filePath(QString("demo") + exts[i]));
    const DebugBuildResult build =
        BuildForDebugging(prj.toStdString(), {{"main.src", 9}, {"mylib.src", 3}}, MV_BIN_DIR "/targets/");
    ASSERT_EQ(build.Errors, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Bytes(dir.filePath(QString("demo") + exts[i])), before[i])
            << exts[i] << " touched by the debug build";
    EXPECT_FALSE(QFile::exists(dir.filePath("demo.err")));
    ASSERT_EQ(CompileNormal(prj), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Bytes(dir.filePath(QString("demo") + exts[i])), before[i])
            << exts[i] << " differs after a debug build";
    EXPECT_EQ(QString::fromStdString(build.ObcFile), dir.filePath("debug/demo.obc"));
    EXPECT_NE(Bytes(QString::fromStdString(build.ObcFile)), before[0]);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(build.SymFile)));
}

// Each requested breakpoint is placed on the first statement at or after its line, and 0 means
// none follows. The placed line is then checked against the .dbg file the debug build wrote, where
// that statement must carry Halt 'B'.
TEST(DebugBuild, BreakpointsMoveToTheNextStatement)
{
    QTemporaryDir dir;
    const QString prj = WriteDebugProject(dir.path());
    struct Row {
        const char *file;
        int line, placed;
    } rows[] = {
        {"main.src", 1, 7},   // a comment, a declaration, the PROCESS line, declarations
        {"main.src", 9, 9},   // a statement stays
        {"main.src", 10, 11}, // NEXT closes the loop: no halt of its own
        {"main.src", 16, 17}, // a LABEL
        {"main.src", 21, 23}, // the FUNCTION line and its LOCAL
        {"MYLIB.SRC", 1, 3},  // a library's comment; file names without regard to case
        {"main.src", 31, 0},  // past the last statement
        {"other.src", 1, 0},
    };
    std::vector<Breakpoint> asked;
    for (const Row &r : rows)
        asked.push_back({r.file, r.line});
    const DebugBuildResult build = BuildForDebugging(prj.toStdString(), asked, MV_BIN_DIR "/targets/");
    ASSERT_EQ(build.Errors, 0);
    // There is one Placed entry per request, in request order, unplaced ones included, so rows and
    // results pair up by index.
    ASSERT_EQ(build.Placed.size(), std::size(rows));
    DebugFile dbg;
    std::string error;
    ASSERT_TRUE(dbg.Read(build.DbgFile, error)) << error;
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(build.Placed[i].Line, rows[i].placed) << rows[i].file << ":" << rows[i].line;
        if (rows[i].placed) {
            EXPECT_EQ(dbg.NextStatementLine(rows[i].file, rows[i].line), rows[i].placed)
                << rows[i].file << ":" << rows[i].line;
            const StatementRecord *r = dbg.StatementOn(rows[i].file, rows[i].placed);
            ASSERT_TRUE(r);
            EXPECT_EQ(r->Halt, 'B');
        }
    }
}

} // namespace
