#pragma once
#include <string>

// Where the programs keep what they write.
//
// A program folder that is writable and not an installed package's (the build
// folder, a portable copy) keeps everything in itself, as it always did. An
// installed program folder (read-only, or holding the file "installed" that the
// package puts there) is never written: the settings file goes to the user's
// config folder, the simulators' state folders and the working files to the
// user's data folder, and new projects to a folder in the user's home.
struct UserFolders {
    bool Installed = false;
    std::string Settings; // holds "MvAt.ini"
    std::string State;    // holds "sim/<type>/" and "system/" (unit parameter copies, update work)
    std::string Projects; // where new projects go and project dialogs open

    std::string SettingsFile() const { return Settings + "/MvAt.ini"; }
    // The simulated instrument's state folder for type T when the port names none.
    std::string SimState(int Type) const { return State + "/sim/" + std::to_string(Type); }
    // Unit parameter copies and the update's work folders.
    std::string SystemFolder() const { return State + "/projects/standard/system/"; }
};

// The file whose presence marks an installed program folder.
inline constexpr const char *InstalledMarker = "installed";

// The folders for ProgramFolder. The user's folders follow the XDG base
// directories ($XDG_CONFIG_HOME or ~/.config, $XDG_DATA_HOME or ~/.local/share,
// each with "mvatelier" in it); projects go to ~/MvAtelier.
UserFolders FoldersFor(const std::string &ProgramFolder);

// The first start of an installed program: creates the user's folders, copies
// the program folder's "MvAt.ini" (when it ships one) and the standard sample
// projects (each folder of projects/standard holding a ".prj" file) into them.
// Never replaces a file; a projects folder that already exists is left as it
// is. Empty, or what could not be made.
std::string SeedUserFolders(const std::string &ProgramFolder, const UserFolders &Folders);
