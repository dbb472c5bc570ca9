#pragma once
#include "FlashDirectory.h"
#include "FlashItem.h"
#include "InputSocketTarget.h"

#include <cstdint>
#include <string>
#include <vector>

class frmComm;

// The flash file system client: a directory of files made of typed items,
// built on the instrument's raw flash commands (load a block into its buffer,
// read and write buffer bytes, erase a block, store the buffer). One command
// at a time; each waits for its answer while processing events. Operations
// return false on failure and leave the reason in ErrorStr.
class clsFFS : public InputSocketTarget
{
public:
    // Commands sent, by kind, and characters on the line, delimiters included
    // (for traces and benchmarks).
    struct CommandCounts {
        int64_t Load = 0, Read = 0, Write = 0, Erase = 0, Store = 0;
        int64_t TxChars = 0, RxChars = 0;
    };

    clsFFS() = default;

    // Attaches the link and reads the file system version and geometry.
    // Result in ErrorStr (empty on success) and ConnectStatus.
    void SetCommDevice(frmComm *CommDevice, const std::string &FFSconfigFile);

    bool ReadDirectory(int32_t &NumEntries);
    bool ReadDirInfo(int EntryNum, bool &FileStatus, int32_t &FileID, int32_t &FileOffset,
                     int32_t &FileLength) const;
    bool SaveDirectory();
    bool NewDirectory();
    bool DeleteFile(int32_t FileID);
    void SpaceLeft(int64_t &BytesLeft, int64_t &TotalBytes) const;
    int64_t FlashSize() const { return geometry_.FlashBytes(); }

    bool NewFile();
    bool AddItem(int32_t ItemID, int32_t ItemType, const std::string &ItemData);
    bool DeleteItem(int32_t ItemID);
    bool ReadItemInfo(int EntryNum, int32_t &ItemID, int32_t &ItemLength, int32_t &ItemType,
                      std::string &ItemData, bool &ItemStatus);
    int ItemCount() const { return static_cast<int>(items_.size()); }

    bool SaveFile(int32_t FileID);
    bool ReadFile(int32_t FileID, int32_t &NumItems);
    bool ReadFileShort(int32_t FileID, int32_t &NumItems, int32_t Length);
    bool ReadFileToDisk(int32_t FileID, int32_t &NumItems, const std::string &FileName);
    bool WriteFile(const std::string &FilePath);
    bool WriteAppFile(int32_t FileID, const std::string &Title, const std::string &FileTitle,
                      const std::string &FilePath);

    // The items of a system application file (title, file title, the file's
    // time, the data of its Extended Tektronix hex records); false on a disk error.
    bool BuildAppFile(const std::string &Title, const std::string &FileTitle, const std::string &FilePath);

    void InputSocket(const std::string &RespStr, int32_t IDnum, const std::string &estr) override;

    bool ConnectStatus() const { return connectStatus_; }
    void SetConnectStatus(bool On) { connectStatus_ = On; }
    bool Busy() const { return busy_; }
    const std::string &ErrorStr() const { return errorStr_; }
    void SetErrorStr(const std::string &Text) { errorStr_ = Text; }
    bool ReCache() const { return reCache_; }
    void SetReCache(bool On) { reCache_ = On; }

    const FlashGeometry &Geometry() const { return geometry_; }
    const std::string &VersionReply() const { return versionReply_; }
    bool DirectoryValid() const { return dirValid_; }
    const std::vector<DirEntry> &Directory() const { return directory_; }
    const std::vector<FlashItem> &Items() const { return items_; }
    const CommandCounts &Counts() const { return counts_; }
    void ResetCounts() { counts_ = {}; }

private:
    bool Exchange(const std::string &Command, int32_t IDnum, size_t AnswerLength);
    bool LoadBlock(int64_t Block);
    bool ReadBytes(int64_t Address, int64_t Count, std::vector<uint8_t> &Bytes);
    // LostBlock (may be null) receives the block whose erase and store failed, or -1.
    bool WriteBytes(int64_t Address, const std::vector<uint8_t> &Bytes, int64_t *LostBlock = nullptr);
    bool StoreBlock(int64_t Block);
    bool ReadyForDevice();
    bool FileBytes(int32_t FileID, int64_t Limit, std::vector<uint8_t> &Bytes);
    std::string DataFileFailure(const std::string &Keyword) const;

    frmComm *comm_ = nullptr;
    std::string configFile_;
    FlashGeometry geometry_;
    std::string versionReply_;
    bool connectStatus_ = false;
    bool busy_ = false;
    std::string errorStr_;
    bool reCache_ = true;
    int64_t loadedBlock_ = -1;

    std::vector<DirEntry> directory_;
    bool dirValid_ = false;
    std::vector<FlashItem> items_;

    // The last answer.
    std::string response_, responseError_;
    int32_t responseId_ = 0;
    int32_t awaitedId_ = 0;
    bool arrived_ = false;

    CommandCounts counts_;
};
