// compile and load from the command line (mvat and mvatc): the project folder
// is the project file's own, errors in the FILE:LINE form.
#include "CliTestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <filesystem>

using namespace cli_test;

namespace {

// The counter sample inside the program folder; tests copy it instead of building it in place.
const QString CounterFolder = QString(MV_BIN_DIR) + "/projects/standard/counter";

// The counter project copied into Dir, its stored Path still naming the original.
QString CopyCounter(const QString &Dir)
{
    QDir().mkpath(Dir);
    // QFile::copy does not overwrite an existing file, so Dir should be a new folder.
    for (const char *name : {"counter.prj", "main.src", "tick.src"})
        QFile::copy(CounterFolder + "/" + name, Dir + "/" + name);
    return Dir + "/counter.prj";
}

// Path names a folder that does not exist, so a compiler has to fall back to the project file's
// own folder; main.src is the only source, and the target is MV-31 version 3.20.
const QByteArray BadProject = "[GENERAL]\r\nName=bad\r\nPath=/no/such/folder\r\nTitle=Bad\r\nProgramNumber=77\r\n"
                              "[SOURCE]\r\nNumber=1\r\nSource1=main.src\r\n[OPTIONS]\r\nTarget=MV-31\r\n"
                              "Version=3.20\r\nStartProcess=Start\r\n";
const char *const Undefined = "The variable in the statement is not defined by either LOCAL, GLOBAL, EXPORT, IMPORT, "
                              "or CONST keywords.";

TEST(MvatBuild, ACopiedProjectCompilesInItsOwnFolder)
{
    QTemporaryDir work;
    const QString copy = CopyCounter(work.filePath("copy"));
    const std::filesystem::file_time_type none{};
    std::error_code ec;
    // On a missing file last_write_time sets ec and returns the default time, so comparing with
    // none tells whether the original object file exists.
    const auto originalBefore = std::filesystem::last_write_time((CounterFolder + "/counter.obc").toStdString(), ec);

    // Both compilers run on the same copy: mvatc takes the project file alone, and mvat takes it
    // after compile.
    for (const QString &program : {QString("mvatc"), QString("mvat")}) {
        const Outcome r = RunProgram(program, program == "mvat" ? QStringList{"compile", copy} : QStringList{copy});
        EXPECT_EQ(r.status, 0) << program.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith("Program size:")) << r.out.toStdString();
        EXPECT_TRUE(r.err.startsWith("Note: the project file names the folder " + CounterFolder + "; using its own folder " +
                                     work.filePath("copy") + "\n"))
            << r.err.toStdString();
        EXPECT_TRUE(QFile::exists(work.filePath("copy/counter.obc")));
    }
    EXPECT_TRUE(QFile::exists(work.filePath("copy/counter.apf"))); // mvat packs the flash program file
    const auto originalAfter = std::filesystem::last_write_time((CounterFolder + "/counter.obc").toStdString(), ec);
    // The original object file must neither appear, vanish nor change its time while the copy is
    // compiled.
    EXPECT_EQ(originalBefore == none, originalAfter == none);
    EXPECT_TRUE(originalBefore == originalAfter);
}

TEST(MvatBuild, ErrorsReadFileLineForMvatAndStatusLinesForMvatc)
{
    QTemporaryDir work;
    const QString prj = WriteText(work.filePath("p/bad.prj"), BadProject);
    WriteText(work.filePath("p/main.src"), "PROCESS START\r\n    X = 1\r\nEND PROCESS\r\n");
    const QString source = QFileInfo(work.filePath("p/main.src")).absoluteFilePath();

    const Outcome mvat = Mvat({"compile", prj});
    EXPECT_EQ(mvat.status, 1);
    // mvat writes the absolute source path, the line and the error on standard output; mvatc
    // writes a four-digit line, the error and the bare source name.
    EXPECT_EQ(mvat.out, source + ":2: error 1031: " + Undefined + "\n");
    const Outcome mvatc = RunProgram("mvatc", {prj});
    EXPECT_EQ(mvatc.status, 1);
    EXPECT_EQ(mvatc.out, QString("Line:  0002,  Error:  1031  -  ") + Undefined + "  -  Source: main.src\n");

    // A missing source names itself; an unknown target names the project file.
    QFile::remove(work.filePath("p/main.src"));
    // A missing source has no line, so the error is reported on the file alone.
    EXPECT_EQ(Mvat({"compile", prj}).out, source + ": error 53: File not found\n");
    WriteText(source, "PROCESS START\r\nEND PROCESS\r\n");
    QByteArray unknownTarget = BadProject;
    unknownTarget.replace("Target=MV-31", "Target=MV-99");
    WriteText(prj, unknownTarget);
    // An unknown target is reported against the absolute path of the project file.
    EXPECT_EQ(Mvat({"compile", prj}).out,
              QFileInfo(prj).absoluteFilePath() + ": error 1000: Can not locate data files for the target:  MV-99\n");
}

TEST(MvatBuild, MvatcHasHelp)
{
    const Outcome r = RunProgram("mvatc", {"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.startsWith("usage: mvatc PROJECT.prj")) << r.out.toStdString();
}

TEST(MvatBuild, LoadCompilesWhenNeededAndRuns)
{
    SimInstrument sim;
    // Without a port no mvat run could reach the instrument.
    ASSERT_TRUE(sim.Ready());
    QTemporaryDir work;
    const QString prj = CopyCounter(work.filePath("counter"));

    // The copy has no object file yet, so the first load compiles; --run then starts the program.
    const Outcome first = sim.Mvat({"load", prj, "--run"});
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    EXPECT_TRUE(first.err.contains("[Compiling...]"));
    // The counter counts seconds into its export register: wait for it to move.
    QString seconds;
    // Polls up to 40 times until the reply read as a number reaches 1; an empty or non-numeric
    // reply counts as 0.
    for (int tries = 0; tries < 40 && seconds.toDouble() < 1; ++tries)
        seconds = sim.Mvat({"query", "?GN10001"}).out.trimmed();
    EXPECT_GE(seconds.toDouble(), 1) << seconds.toStdString();

    const Outcome again = sim.Mvat({"load", prj});
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    // The object file is now newer than its sources, so the second load does not compile.
    EXPECT_FALSE(again.err.contains("[Compiling...]")) << again.err.toStdString();

    // A source changed after the object file: compiled again, with its error listed.
    const QString main = work.filePath("counter/main.src");
    QByteArray text = ReadText(main);
    text.replace("SECS = SECS + 1", "SECS = NOSUCH + 1");
    WriteText(main, text);
    QFile obc(work.filePath("counter/counter.obc"));
    ASSERT_TRUE(obc.open(QIODevice::ReadWrite));
    // Dating the object file a minute back makes the edited source surely newer, even with coarse
    // file times.
    obc.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
    obc.close();
    const Outcome broken = sim.Mvat({"load", prj});
    EXPECT_EQ(broken.status, 1);
    // The output starts with the absolute source path, which shows that the compile ran again and
    // failed.
    EXPECT_TRUE(broken.out.startsWith(QFileInfo(main).absoluteFilePath() + ":")) << broken.out.toStdString();
}

} // namespace
