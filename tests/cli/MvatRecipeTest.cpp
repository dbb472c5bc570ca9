// The README's "Automating" section: its CI recipe runs, its help text is mvat's.
#include "CliTestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace cli_test;

namespace {

// The text of the first fenced block after Marker in the README's "Automating" section.
QString ReadmeBlock(const QString &Marker)
{
    // Each search starts from the previous hit, and a miss at any step yields an empty string. The
    // result runs from the line after the marker through the newline that opens the closing fence:
    // with open at 100 and close at 150, mid(101, 50) ends on that newline, so the block ends in
    // "\n" just as mvat's output does.
    const QString readme = QString::fromUtf8(ReadText(QString(MV_SOURCE_DIR) + "/README.md"));
    const qsizetype section = readme.indexOf("\n## Automating\n");
    const qsizetype marker = section < 0 ? -1 : readme.indexOf(Marker, section);
    const qsizetype open = marker < 0 ? -1 : readme.indexOf('\n', marker + Marker.size());
    const qsizetype close = open < 0 ? -1 : readme.indexOf("\n```\n", open);
    return close < 0 ? QString() : readme.mid(open + 1, close - open);
}

TEST(MvatRecipe, TheReadmeHelpIsMvatsHelp)
{
    const QString documented = ReadmeBlock("`mvat --help`:\n\n```");
    ASSERT_FALSE(documented.isEmpty());
    // The whole of mvat's standard output must equal the block, including its final newline.
    EXPECT_EQ(documented, Mvat({"--help"}).out);
}

TEST(MvatRecipe, TheReadmeCiRecipeRuns)
{
    // The first block opened by a sh fence after the section heading.
    const QString recipe = ReadmeBlock("```sh");
    ASSERT_TRUE(recipe.contains("mvat load")) << recipe.toStdString();
    QTemporaryDir work;
    QDir().mkpath(work.filePath("counter"));
    for (const char *name : {"counter.prj", "main.src", "tick.src"})
        QFile::copy(QString(MV_BIN_DIR) + "/projects/standard/counter/" + name, work.filePath("counter/") + name);
    const QString script = WriteText(work.filePath("recipe.sh"), recipe.toUtf8());
    // The script runs with "/" as the third argument and with BIN and PROJECT set, so the recipe
    // has to reach mvat and the project through those variables and not through relative paths.
    const Outcome r = RunProgram("/bin/bash", {script}, "/",
                             {"BIN=" + QString(MV_BIN_DIR), "PROJECT=" + work.filePath("counter/counter.prj")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("MV-31 System [")) << r.out.toStdString(); // the property read
}

} // namespace
