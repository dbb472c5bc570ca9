// Where the programs write: the program folder, or the user's folders when it
// is an installed one.
#include "TempFolder.h"
#include "UserFolders.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Sets (or, with nullptr, unsets) environment variables for one test.
class EnvSet
{
  public:
    // Records the variable's old value, and whether it was set at all, before changing it, so the
    // destructor can tell an empty value from an absent one.
    void Set(const char *Name, const char *Value)
    {
        const char *old = std::getenv(Name);
        // The old value is copied into the string before setenv runs, because a later setenv may
        // invalidate the pointer getenv returned.
        saved_.push_back({Name, old ? old : "", old != nullptr});
        // A null Value unsets the variable instead of setting it.
        Value ? ::setenv(Name, Value, 1) : ::unsetenv(Name);
    }
    ~EnvSet()
    {
        // Restoring in reverse order means a name Set twice ends with the value it had before the
        // first Set.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            it->had ? ::setenv(it->name.c_str(), it->value.c_str(), 1) : ::unsetenv(it->name.c_str());
    }

  private:
    struct Saved {
        std::string name, value;
        bool had;
    };
    std::vector<Saved> saved_;
};

} // namespace

TEST(UserFolders, AWritableProgramFolderKeepsEverything)
{
    TempFolder program;
    // bin has no installed file, so FoldersFor places the settings file, simulator state, system
    // files and projects inside it.
    const std::string folder = program.PathOf("bin");
    fs::create_directories(folder);
    const UserFolders f = FoldersFor(folder);
    EXPECT_FALSE(f.Installed);
    EXPECT_EQ(f.SettingsFile(), folder + "/MvAt.ini");
    EXPECT_EQ(f.SimState(1), folder + "/sim/1");
    EXPECT_EQ(f.SystemFolder(), folder + "/projects/standard/system/");
    EXPECT_EQ(f.Projects, folder + "/projects");
}

TEST(UserFolders, AnInstalledProgramFolderSendsEverythingToTheUsersFolders)
{
    TempFolder t;
    const std::string folder = t.PathOf("usr/lib/mvatelier");
    fs::create_directories(folder);
    // An empty file named installed in the program folder is enough for FoldersFor to report an
    // installed program.
    t.Write("usr/lib/mvatelier/installed", "");
    // Each case gives XDG_CONFIG_HOME and XDG_DATA_HOME (nullptr unsets it) and the folders
    // expected for settings and for state; sim state and the system files both sit in the state
    // folder.
    const struct {
        const char *configHome, *dataHome;
        std::string settings, state;
    } cases[] = {
        {nullptr, nullptr, "/home/u/.config/mvatelier", "/home/u/.local/share/mvatelier"},
        {"/x/cfg", "/x/data", "/x/cfg/mvatelier", "/x/data/mvatelier"},
        // Relative values are not XDG folders: the defaults apply.
        {"cfg", "", "/home/u/.config/mvatelier", "/home/u/.local/share/mvatelier"},
    };
    for (const auto &c : cases) {
        // EnvSet lives for one iteration, so each case starts from an environment that has been
        // restored.
        EnvSet env;
        env.Set("HOME", "/home/u");
        env.Set("XDG_CONFIG_HOME", c.configHome);
        env.Set("XDG_DATA_HOME", c.dataHome);
        const UserFolders f = FoldersFor(folder);
        EXPECT_TRUE(f.Installed);
        EXPECT_EQ(f.SettingsFile(), c.settings + "/MvAt.ini");
        EXPECT_EQ(f.SimState(3), c.state + "/sim/3");
        EXPECT_EQ(f.SystemFolder(), c.state + "/projects/standard/system/");
        // The projects folder is HOME/MvAtelier in every case, whatever the XDG variables hold.
        EXPECT_EQ(f.Projects, "/home/u/MvAtelier");
    }
}

TEST(UserFolders, TheFirstStartCopiesTheSamplesOnceAndReplacesNothing)
{
    TempFolder t;
    const std::string folder = t.PathOf("prog");
    fs::create_directories(t.PathOf("prog/projects/standard/counter"));
    fs::create_directories(t.PathOf("prog/projects/standard/system"));
    t.Write("prog/installed", "");
    t.Write("prog/MvAt.ini", "[DEVICE]\r\nPort=4\r\n");
    t.Write("prog/projects/standard/counter/counter.prj", "[GENERAL]\r\n");
    t.Write("prog/projects/standard/counter/main.src", "main");
    t.Write("prog/projects/standard/system/SN000001.apf", "factory");
    t.Write("prog/projects/standard/SR_WriteApp.acx", "script");
    EnvSet env;
    // HOME points into the temporary folder and both XDG variables are unset, so the defaults
    // under HOME/.config and HOME/.local/share apply and nothing outside the temporary folder is
    // written.
    env.Set("HOME", t.PathOf("home").c_str());
    env.Set("XDG_CONFIG_HOME", nullptr);
    env.Set("XDG_DATA_HOME", nullptr);
    const UserFolders f = FoldersFor(folder);
    ASSERT_TRUE(f.Installed);

    // An empty returned text means the seeding succeeded.
    EXPECT_EQ(SeedUserFolders(folder, f), "");
    EXPECT_EQ(TempFolder::Read(t.PathOf("home/.config/mvatelier/MvAt.ini")), "[DEVICE]\r\nPort=4\r\n");
    // The sample folder counter lands directly in the projects folder, without the standard level.
    EXPECT_EQ(TempFolder::Read(t.PathOf("home/MvAtelier/counter/main.src")), "main");
    EXPECT_TRUE(fs::is_directory(t.PathOf("home/.local/share/mvatelier")));
    // Only the sample projects: not the system files, not the scripts.
    EXPECT_FALSE(fs::exists(t.PathOf("home/MvAtelier/system")));
    EXPECT_FALSE(fs::exists(t.PathOf("home/MvAtelier/SR_WriteApp.acx")));

    // The user's changes survive the next start (and a newer package).
    t.Write("home/.config/mvatelier/MvAt.ini", "mine");
    // Deleting a copied file and changing its packaged original checks that a second seeding
    // neither overwrites nor restores anything.
    fs::remove(t.PathOf("home/MvAtelier/counter/main.src"));
    t.Write("prog/projects/standard/counter/main.src", "newer");
    EXPECT_EQ(SeedUserFolders(folder, FoldersFor(folder)), "");
    EXPECT_EQ(TempFolder::Read(t.PathOf("home/.config/mvatelier/MvAt.ini")), "mine");
    // The deleted file stays missing although the packaged copy changed, so samples are copied
    // only on the first start.
    EXPECT_FALSE(fs::exists(t.PathOf("home/MvAtelier/counter/main.src")));
}

TEST(UserFolders, AWritableProgramFolderIsNotSeeded)
{
    TempFolder t;
    fs::create_directories(t.PathOf("prog/projects/standard/counter"));
    t.Write("prog/projects/standard/counter/counter.prj", "[GENERAL]\r\n");
    EnvSet env;
    env.Set("HOME", t.PathOf("home").c_str());
    // Without the installed file nothing is seeded, and HOME itself is not created.
    EXPECT_EQ(SeedUserFolders(t.PathOf("prog"), FoldersFor(t.PathOf("prog"))), "");
    EXPECT_FALSE(fs::exists(t.PathOf("home")));
}
