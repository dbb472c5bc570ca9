/*
 * User-visible texts of the flash client, several of which are combined into one message. Access
 * is followed by a bracketed suffix such as DirectoryRead, DirectorySave or FileRead naming the
 * step that failed. VersionFailure is followed by NoConnection, InvalidResponse or the link's own
 * error. DataFile1, the configuration file path, DataFile2 and the missing keyword form one
 * sentence. DiskRead prefixes a reason that WriteSystemApplication strips again before display.
 */
#pragma once

// Texts of the flash file system client, exactly as users see them.
namespace FlashMsg {

inline constexpr const char *Access = "Error in accessing the flash memory data.";
inline constexpr const char *DirectoryRead = "(Directory Read)";
inline constexpr const char *DirectorySave = "(Directory Save)";
inline constexpr const char *FileRead = "(File Read)";
inline constexpr const char *Pending = "Unable to complete function, since another operation is pending.";
inline constexpr const char *NoDevice =
    "Unable to communicate with device.  Connection has either failed or is not established.";
inline constexpr const char *DirCorrupted = "Flash directory is corrupted and any files present are lost.";
inline constexpr const char *NoItems = "The file has no items to save.";
inline constexpr const char *DirectoryFull = "The flash directory is full.  No more files can be saved.";
inline constexpr const char *NoSpace = "Not enough free space to save file.";
inline constexpr const char *NotInDirectory = "The Specified file to read is not in the directory.";
inline constexpr const char *BadFileLength = "Corrupted file directory.  Invalid file length.";
inline constexpr const char *AlreadyBusy = "Another operation is already in progress.  Can't continue.";
inline constexpr const char *DiskSave = "Error in saving file to disk:  ";
inline constexpr const char *DiskRead = "Error in reading file info:  ";
inline constexpr const char *BadItemEntry = "Invalid item entry number specified";
inline constexpr const char *VersionFailure = "Error in reading device file system version:  ";
inline constexpr const char *NoConnection = "Device Connection not present";
inline constexpr const char *InvalidResponse = "Invalid Response:  ";
inline constexpr const char *InvalidVersion = "Invalid Version Number:  ";
inline constexpr const char *DataFile1 = "A required data file (";
inline constexpr const char *DataFile2 =
    ") is either missing, corrupted, or contains invalid data when reading the keyword ";

} // namespace FlashMsg
