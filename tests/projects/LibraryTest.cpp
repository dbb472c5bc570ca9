/*
 * Checks the library catalogue: its text layout, adding and removing entries, marking libraries as
 * used, reading a project's library list, and the device compatibility check. The fixture writes a
 * four-entry catalogue into a scratch "lib" folder and loads it. Tests that must see what was
 * saved build a second Library on the same folder and reload it. In the cases shown, library names
 * match regardless of case.
 */
#include "Library.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

// A program folder with a "lib" folder holding a catalogue of four libraries.
class LibraryFixture : public testing::Test {
protected:
    void SetUp() override
    {
        // Each entry gets .src, .sym and .def names from its own name, version 1.0 and target
        // MV-31 3.0. DTMF is then retargeted so it fails the device check.
        std::vector<LibraryEntry> entries;
        for (const char *name : {"TONE", "DTMF", "Level", "Ring"})
            entries.push_back({name, std::string(name) + ".src", std::string(name) + ".sym",
                               std::string(name) + ".def", "1.0", "MV-31", "3.0"});
        entries[1].Target = "MV-4410";
        dir.Write("lib/lib.dat", LibraryCatalogText(entries));
        // sig has both a source and a symbol file, nosym only a source; this drives the file
        // checks in AddLibraryChecks.
        dir.Write("lib/sig.src", "' signal\r\n");
        dir.Write("lib/sig.sym", "");
        dir.Write("lib/nosym.src", "");
        lib.LoadLibraryCatalog();
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const LibraryEntry &e : lib.Catalog())
            names.push_back(e.Name);
        return names;
    }

    TempFolder dir;
    // Declared after dir, so dir already exists when its path is passed here.
    Library lib{dir.Path()};
};

TEST_F(LibraryFixture, CatalogueTextLayout)
{
    EXPECT_EQ(LibraryCatalogText({{"TONE", "tone.src", "tone.sym", "tone.def", "1.2", "MV-31", "2.0"}}),
              "[General]\r\nNumber=1\r\n\r\n[LIB1]\r\nName=TONE\r\nSource=tone.src\r\nSymbol=tone.sym\r\n"
              "Def=tone.def\r\nVersion=1.2\r\nTarget=MV-31\r\nTargetVrs=2.0\r\n\r\n");
    ASSERT_EQ(lib.Catalog().size(), 4u);
    // Entries keep their written order, so index 2 is Level.
    EXPECT_EQ(lib.Catalog()[2].Def, "Level.def");
}

TEST_F(LibraryFixture, AddLibraryChecks)
{
    struct Case {
        const char *Name;
        const char *Base;
        const char *Message;
    } cases[] = {
        {"", "sig", "Need to specify a name for the library."},
        {"tone", "sig", "Library name is already used."},
        {"New", "absent", "Can't find the library source file."},
        {"New", "nosym", "Can't find the library symbol file."},
    };
    for (const Case &c : cases) {
        // Each rejected add returns its message and leaves the catalogue at four entries; "tone"
        // collides with "TONE" although the case differs.
        EXPECT_EQ(lib.AddLibrary(c.Name, "1.0", "MV-31", "2.0", c.Base), c.Message) << c.Name << " " << c.Base;
        EXPECT_EQ(lib.Catalog().size(), 4u);
    }
}

TEST_F(LibraryFixture, AddedLibraryIsSavedWithItsFileNames)
{
    ASSERT_EQ(lib.AddLibrary("Signals", "1.1", "MV-31", "2.0", "sig"), "");
    // A second Library reads the catalogue back from disk, showing that the add was saved.
    Library reread(dir.Path());
    reread.LoadLibraryCatalog();
    ASSERT_EQ(reread.Catalog().size(), 5u);
    const LibraryEntry &e = reread.Catalog()[4];
    EXPECT_EQ(e.Name, "Signals");
    EXPECT_EQ(e.Source, "sig.src");
    EXPECT_EQ(e.Symbol, "sig.sym");
    // The def name follows the base name even though no sig.def file was written.
    EXPECT_EQ(e.Def, "sig.def");
    EXPECT_EQ(e.Version, "1.1");
    EXPECT_EQ(e.TargetVrs, "2.0");
}

TEST_F(LibraryFixture, RemovingTheFirstKeepsTheOrder)
{
    // TONE is used first, so removing it must also drop it from the used list.
    ASSERT_TRUE(lib.UseLibrary("TONE"));
    ASSERT_EQ(lib.RemoveLibrary("tone"), "");
    EXPECT_EQ(Names(), (std::vector<std::string>{"DTMF", "Level", "Ring"}));
    EXPECT_EQ(lib.UsedLibraryNames("|"), "");
    Library reread(dir.Path());
    reread.LoadLibraryCatalog();
    EXPECT_EQ(reread.Catalog().size(), 3u);
    EXPECT_EQ(reread.Catalog()[0].Name, "DTMF");
}

TEST_F(LibraryFixture, ProjectLibrariesReportMissingNames)
{
    // The project lists ring, Gone and TONE, and Gone is not in the catalogue.
    const std::string prj =
        dir.Write("p.prj", "[LIBRARY]\r\nNumber= 3\r\nLib1=ring\r\nLib2=Gone\r\nLib3=TONE\r\n");
    std::string missing;
    EXPECT_FALSE(lib.LoadProjectLibraries(prj, missing));
    // Each missing name ends with a newline.
    EXPECT_EQ(missing, "Gone\n");
    // Used names keep the project's spelling, while sources and def files take the catalogue's
    // file names, so "ring" maps to Ring.src.
    EXPECT_EQ(lib.UsedLibraryNames("|"), "ring|TONE");
    EXPECT_EQ(lib.UsedLibrarySources(";"), lib.LibraryFolder() + "/Ring.src;" + lib.LibraryFolder() + "/TONE.src");
    EXPECT_EQ(lib.UsedLibraryDefFiles("|"), lib.LibraryFolder() + "/Ring.def|" + lib.LibraryFolder() + "/TONE.def");

    std::string name, version, target, targetVrs;
    bool inUse = false;
    // Indices are catalogue positions counted from 0: 3 is Ring, which is used; 1 is DTMF, which
    // is not; 4 is past the end and fails.
    ASSERT_TRUE(lib.GetLibrary(3, name, version, target, targetVrs, inUse));
    EXPECT_EQ(name, "Ring");
    EXPECT_TRUE(inUse);
    ASSERT_TRUE(lib.GetLibrary(1, name, version, target, targetVrs, inUse));
    EXPECT_FALSE(inUse);
    EXPECT_FALSE(lib.GetLibrary(4, name, version, target, targetVrs, inUse));

    // An empty project path succeeds and clears the used list.
    EXPECT_TRUE(lib.LoadProjectLibraries("", missing));
    EXPECT_EQ(lib.UsedLibraryNames("|"), "");
}

TEST_F(LibraryFixture, UseAndDrop)
{
    EXPECT_FALSE(lib.UseLibrary("Unknown"));
    EXPECT_TRUE(lib.UseLibrary("level"));
    // A second use under another case returns true but adds nothing, and the first spelling stays.
    EXPECT_TRUE(lib.UseLibrary("LEVEL")); // already in use: not added twice
    EXPECT_EQ(lib.UsedLibraryNames("|"), "level");
    lib.DropLibrary("Level");
    EXPECT_EQ(lib.UsedLibraryNames("|"), "");
    // After a drop, a new use records the new spelling.
    EXPECT_TRUE(lib.UseLibrary("Level"));
    EXPECT_EQ(lib.UsedLibraryNames("|"), "Level");
}

TEST_F(LibraryFixture, CompatibilityRule)
{
    struct Case {
        const char *Use;
        const char *Target;
        const char *Version;
        const char *Message;
    } cases[] = {
        {"TONE", "MV-31", "3.9", ""},
        {"TONE", "mv-31", "3.0", ""},
        {"TONE", "MV-31", "2.5",
         "Unsuppported Library:\nThe specified library: TONE\nrequires the following device version: 3.0\n"
         "and can not be used with this device version: 2.5"},
        {"DTMF", "MV-31", "3.0",
         "Unsuppported Library:\nThe specified library: DTMF\nonly supports the following device: MV-4410\n"
         "and can not be used with this device: MV-31"},
        {"", "MV-6620", "1.0", ""},
    };
    for (const Case &c : cases) {
        // A fresh Library per case keeps libraries used in an earlier case out of this check.
        Library fresh(dir.Path());
        fresh.LoadLibraryCatalog();
        if (*c.Use)
            ASSERT_TRUE(fresh.UseLibrary(c.Use));
        // Version 3.9 passes against 3.0 while 2.5 fails, and "mv-31" matches MV-31. With no
        // library used, no warning is given for any device.
        EXPECT_EQ(fresh.CheckCompatibility(c.Target, c.Version), c.Message) << c.Use << " " << c.Version;
    }
}

TEST_F(LibraryFixture, CompatibilityFollowsCatalogueOrderAndStopsAtTheFirst)
{
    // Used in the other order than the catalogue's: TONE (version) comes
    // before DTMF (device) in the catalogue, so its warning is the one shown.
    ASSERT_TRUE(lib.UseLibrary("DTMF"));
    ASSERT_TRUE(lib.UseLibrary("TONE"));
    EXPECT_EQ(lib.CheckCompatibility("MV-31", "2.0"),
              "Unsuppported Library:\nThe specified library: TONE\nrequires the following device version: 3.0\n"
              "and can not be used with this device version: 2.0");
    lib.DropLibrary("tone");
    // Once TONE is dropped, the DTMF device warning is the one returned.
    EXPECT_NE(lib.CheckCompatibility("MV-31", "2.0").find("The specified library: DTMF"), std::string::npos);
}

TEST(Library, MissingCatalogueReadsEmpty)
{
    TempFolder dir;
    Library lib(dir.Path());
    std::string missing;
    // Without lib.dat the catalogue is empty, so every project library, here X, is reported
    // missing.
    EXPECT_FALSE(lib.LoadProjectLibraries(dir.Write("p.prj", "[LIBRARY]\r\nNumber= 1\r\nLib1=X\r\n"), missing));
    EXPECT_TRUE(lib.Catalog().empty());
    EXPECT_EQ(missing, "X\n");
}

} // namespace
