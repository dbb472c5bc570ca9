/*
 * Implements a client for the instrument's flash file system over a frmComm link. SetCommDevice
 * checks the device's version and loads the flash geometry from the configuration file, and must
 * succeed before any device operation. Every command goes through Exchange, which sends one packet
 * and runs the event loop until InputSocket delivers the awaited answer. Flash is reached through
 * one device-side block buffer: "FL" loads a block, "FR" and "FW" read and write pieces of it, and
 * "FERASE" plus "FS" store it back. loadedBlock_ and reCache_ track what that buffer holds.
 * directory_ and items_ are in-memory copies that reach flash only through SaveDirectory and
 * SaveFile, and errorStr_ holds the last failure text.
 */
#include "clsFFS.h"
#include "ApfFile.h"
#include "FlashImage.h"
#include "FlashMessages.h"
#include "INIdata.h"
#include "LeadingNumber.h"
#include "MiscStuff.h"
#include "ZeDeda.h"
#include "frmComm.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {
// The identifier tells InputSocket which answer ends the wait and tells Exchange how to judge it.
enum CommandId : int32_t { IdVersion = 1, IdLoad = 2, IdRead = 3, IdErase = 4, IdWrite = 5, IdStore = 6 };
// At most 128 bytes per "FR" or "FW", which is 256 hex digits of text.
constexpr int64_t MaxPiece = 128;
// A limited read refuses any file whose listed length exceeds this, treating it as a damaged
// entry.
constexpr int64_t MaxShortFile = 1000000;
// Keeps FlashSize * 128 within INT32_MAX.
constexpr int64_t MaxFlashKilobits = INT32_MAX / 128;

std::string Num(int64_t v) { return std::to_string(v); }
} // namespace

// ---- attaching ---------------------------------------------------------------

std::string clsFFS::DataFileFailure(const std::string &Keyword) const
{
    return std::string(FlashMsg::DataFile1) + configFile_ + FlashMsg::DataFile2 + Keyword;
}

void clsFFS::SetCommDevice(frmComm *CommDevice, const std::string &FFSconfigFile)
{
    comm_ = CommDevice;
    // Cleared first, so every early return below leaves the client disconnected with errorStr_
    // saying why.
    connectStatus_ = false;
    configFile_ = FFSconfigFile;

    const std::string verCmd = GPPS("GENERAL", "VerCmd", "", configFile_);
    const int64_t numVersions = LeadingInteger(GPPS("GENERAL", "NumVersions", "0", configFile_));
    if (verCmd.empty()) {
        errorStr_ = DataFileFailure("VerCmd");
        return;
    }
    if (numVersions <= 0) {
        errorStr_ = DataFileFailure("NumberVersions");
        return;
    }
    if (!comm_ || !comm_->ConnectStatus()) {
        errorStr_ = std::string(FlashMsg::VersionFailure) + FlashMsg::NoConnection;
        return;
    }
    // The version command accepts any answer, so only the link error is checked here.
    Exchange(verCmd, IdVersion, 0);
    if (!responseError_.empty()) {
        errorStr_ = FlashMsg::VersionFailure + responseError_;
        return;
    }
    const std::string answer = response_;
    const size_t open = answer.find('[');
    const size_t close = answer.find(']');
    // The version sits between the first '[' and the first ']'. An empty "[]", or a ']' before the
    // '[', is rejected.
    if (open == std::string::npos || close == std::string::npos || close <= open + 1) {
        errorStr_ = std::string(FlashMsg::VersionFailure) + FlashMsg::InvalidResponse + answer;
        return;
    }
    const double number = LeadingNumber(answer.substr(open + 1, close - open - 1));
    // Only the whole part counts: "[2.7]" selects version 2 and section "VER2".
    const int64_t version = static_cast<int64_t>(std::trunc(number));
    if (version < 1 || version > numVersions) {
        errorStr_ = std::string(FlashMsg::VersionFailure) + FlashMsg::InvalidVersion + answer;
        return;
    }
    const std::string section = "VER" + Num(version);
    FlashGeometry g;
    // The directory holds 32-bit addresses: a larger flash is a damaged file.
    struct Key {
        const char *name;
        int32_t *field;
        int64_t most;
    } keys[] = {{"FlashSize", &g.FlashSize, MaxFlashKilobits}, {"SectorSize", &g.SectorSize, INT32_MAX},
                {"MaxFiles", &g.MaxFiles, INT32_MAX}, {"DirBase", &g.DirBase, INT32_MAX}};
    for (const Key &k : keys) {
        const int64_t v = LeadingInteger(GPPS(section, k.name, "0", configFile_));
        // A missing key reads as the default "0" and so fails like a zero, negative or oversized
        // value.
        if (v <= 0 || v > k.most) {
            errorStr_ = DataFileFailure(k.name);
            return;
        }
        *k.field = static_cast<int32_t>(v);
    }
    // Geometry is committed only after all four keys pass. All cached directory, item and buffer
    // state is then dropped, since it may belong to another device.
    geometry_ = g;
    versionReply_ = answer;
    connectStatus_ = true;
    errorStr_.clear();
    directory_.clear();
    dirValid_ = false;
    items_.clear();
    reCache_ = true;
}

// ---- one command ---------------------------------------------------------------

void clsFFS::InputSocket(const std::string &RespStr, int32_t IDnum, const std::string &estr)
{
    response_ = RespStr;
    responseError_ = estr;
    responseId_ = IDnum;
    // Every answer is recorded, but only the awaited identifier ends the wait in Exchange.
    if (IDnum == awaitedId_)
        arrived_ = true;
}

// Sends Command and waits for its answer. AnswerLength 0: the answer must be
// "OK"; otherwise it must be exactly that long. The version query takes any answer.
bool clsFFS::Exchange(const std::string &Command, int32_t IDnum, size_t AnswerLength)
{
    response_.clear();
    responseError_.clear();
    if (!comm_) {
        responseError_ = FlashMsg::NoConnection;
        errorStr_ = FlashMsg::Access;
        return false;
    }
    // While this is set, ReadyForDevice refuses new operations that event processing might start
    // during the wait.
    busy_ = true;
    arrived_ = false;
    awaitedId_ = IDnum;
    const uint32_t generation = comm_->QueueGeneration();
    comm_->SendPacket(Command, true, this, IDnum);
    while (!arrived_) {
        if (comm_->QueueGeneration() != generation) { // dropped: no answer will come
            response_.clear();
            responseError_ = FlashMsg::Access;
            break;
        }
        // Blocks until some event arrives; the answer comes back through InputSocket from inside
        // this call.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    busy_ = false;
    // Each command and each answer received is counted as one character longer than its text.
    counts_.TxChars += static_cast<int64_t>(Command.size()) + 1;
    if (responseError_.empty())
        counts_.RxChars += static_cast<int64_t>(response_.size()) + 1;
    if (IDnum == IdVersion)
        return responseError_.empty();
    const bool ok = responseError_.empty() &&
                    (AnswerLength == 0 ? response_ == "OK" : response_.size() == AnswerLength);
    if (!ok)
        errorStr_ = FlashMsg::Access;
    return ok;
}

bool clsFFS::LoadBlock(int64_t Block)
{
    // The "FL" is skipped when the buffer already holds this block and nothing has since made its
    // contents uncertain.
    if (Block == loadedBlock_ && !reCache_)
        return true;
    // The block number is recorded before sending, and a failed load sets reCache_, so the next
    // call retries the load.
    loadedBlock_ = Block;
    reCache_ = false;
    ++counts_.Load;
    if (Exchange("FL" + Num(Block), IdLoad, 0))
        return true;
    reCache_ = true; // the buffer may hold anything now
    return false;
}

bool clsFFS::ReadBytes(int64_t Address, int64_t Count, std::vector<uint8_t> &Bytes)
{
    const int64_t blockSize = geometry_.BlockSize();
    // The whole range must lie inside the flash; a zero block size would also break the division
    // below.
    if (Address < 0 || Count < 0 || blockSize <= 0 || Address + Count > geometry_.FlashBytes()) {
        errorStr_ = FlashMsg::Access;
        return false;
    }
    Bytes.assign(static_cast<size_t>(Count), 0);
    int64_t block = Address / blockSize;
    // With a 4096-byte block, address 5000 is block 1, offset 904.
    int64_t offset = Address % blockSize;
    // A zero count loads no block and returns an empty vector.
    if (Count > 0 && !LoadBlock(block))
        return false;
    for (int64_t got = 0; got < Count;) {
        if (offset == blockSize) {
            offset = 0;
            if (!LoadBlock(++block))
                return false;
        }
        // A piece stops at 128 bytes, at the block end or at the remaining count. From offset 4000
        // in a 4096-byte block, 96 bytes are read before moving to the next block.
        const int64_t piece = std::min({Count - got, MaxPiece, blockSize - offset});
        ++counts_.Read;
        if (!Exchange("FR" + Num(offset) + "|" + Num(piece), IdRead, static_cast<size_t>(2 * piece + 2)))
            return false;
        if (!cStringByte(response_, Bytes, static_cast<size_t>(got), static_cast<size_t>(piece))) {
            errorStr_ = FlashMsg::Access;
            return false;
        }
        got += piece;
        offset += piece;
    }
    return true;
}

// Erases a block and stores the buffer into it. The buffer holds the whole
// block, so a pair that fails (a lost answer) is sent once more: a block left
// erased would lose every file in it.
bool clsFFS::StoreBlock(int64_t Block)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Set before erasing, so a later LoadBlock reads the block from flash again instead of
        // trusting the buffer.
        reCache_ = true;
        ++counts_.Erase;
        // A failed erase spends this attempt and starts the erase-and-store pair again.
        if (!Exchange("FERASE" + Num(Block), IdErase, 0))
            continue;
        ++counts_.Store;
        if (Exchange("FS" + Num(Block), IdStore, 0))
            return true;
    }
    return false;
}

bool clsFFS::WriteBytes(int64_t Address, const std::vector<uint8_t> &Bytes, int64_t *LostBlock)
{
    if (LostBlock)
        *LostBlock = -1;
    const int64_t blockSize = geometry_.BlockSize();
    const int64_t size = static_cast<int64_t>(Bytes.size());
    if (Address < 0 || blockSize <= 0 || Address + size > geometry_.FlashBytes()) {
        errorStr_ = FlashMsg::Access;
        return false;
    }
    int64_t block = Address / blockSize;
    int64_t offset = Address % blockSize;
    // Each block is loaded, patched piece by piece, then stored. Only the first block starts at a
    // nonzero offset.
    for (int64_t written = 0; written < size; ++block, offset = 0) {
        // Loading first puts the block's current contents in the buffer, so bytes outside the
        // written range survive the erase and store.
        if (!LoadBlock(block))
            return false;
        while (written < size && offset < blockSize) {
            const int64_t piece = std::min({MaxPiece, blockSize - offset, size - written});
            const std::string digits =
                HexDigits(std::span(Bytes).subspan(static_cast<size_t>(written), static_cast<size_t>(piece)));
            // Once the buffer differs from flash, a later load of the same block must not be
            // skipped.
            reCache_ = true;
            ++counts_.Write;
            // The command reads FW<offset>|"<hex digits>", for example FW904|"0AFF" for two bytes
            // at offset 904.
            if (!Exchange("FW" + Num(offset) + "|\"" + digits + "\"", IdWrite, 0))
                return false;
            written += piece;
            offset += piece;
        }
        if (!StoreBlock(block)) {
            if (LostBlock)
                *LostBlock = block; // erased or stored: nobody knows
            return false;
        }
    }
    return true;
}

// ---- directory -------------------------------------------------------------------

bool clsFFS::ReadyForDevice()
{
    // Guards against starting an operation while Exchange is still waiting on an earlier one.
    if (busy_) {
        errorStr_ = FlashMsg::Pending;
        return false;
    }
    if (!comm_ || !connectStatus_ || !comm_->ConnectStatus()) {
        errorStr_ = FlashMsg::NoDevice;
        return false;
    }
    return true;
}

bool clsFFS::ReadDirectory(int32_t &NumEntries)
{
    NumEntries = 0;
    if (!ReadyForDevice())
        return false;
    std::vector<uint8_t> bytes;
    // The short first read is enough for DirectoryCount to take the entry count.
    if (!ReadBytes(geometry_.DirBase, DirFirstRead, bytes)) {
        errorStr_ += FlashMsg::DirectoryRead;
        return false;
    }
    const int32_t count = DirectoryCount(bytes);
    // A bad count drops the cached directory, so nothing can be saved over it until a valid read
    // or NewDirectory.
    if (!DirectoryCountValid(count, geometry_.MaxFiles)) {
        dirValid_ = false;
        directory_.clear();
        errorStr_ = FlashMsg::DirCorrupted;
        return false;
    }
    // The full directory is read again from its base only when it is longer than the first read,
    // capped at DirAreaBytes.
    if (DirectoryBytes(count) > DirFirstRead &&
        !ReadBytes(geometry_.DirBase, std::min<int64_t>(DirectoryBytes(count), DirAreaBytes), bytes)) {
        errorStr_ += FlashMsg::DirectoryRead;
        return false;
    }
    DecodeDirectory(bytes, count, directory_);
    dirValid_ = true;
    NumEntries = count;
    return true;
}

bool clsFFS::ReadDirInfo(int EntryNum, bool &FileStatus, int32_t &FileID, int32_t &FileOffset,
                         int32_t &FileLength) const
{
    // Entries are indexed as stored, including deleted ones, whose FileStatus is false.
    if (EntryNum < 0 || EntryNum >= static_cast<int>(directory_.size()))
        return false;
    const DirEntry &e = directory_[static_cast<size_t>(EntryNum)];
    FileStatus = e.FileStatus;
    FileID = e.FileID;
    FileOffset = e.FileOffset;
    FileLength = e.FileLength;
    return true;
}

bool clsFFS::SaveDirectory()
{
    const int64_t blockSize = geometry_.BlockSize();
    const std::vector<uint8_t> image = EncodeDirectory(directory_);
    // The encoded directory must fit both the directory area and a single block.
    bool ok = blockSize > 0 && static_cast<int64_t>(image.size()) <= std::min<int64_t>(DirAreaBytes, blockSize);
    if (!ok)
        errorStr_ = FlashMsg::Access;
    // Written where it is read, which is the start of its block in every
    // installed data file; a directory base inside a block is not moved onto
    // the files before it.
    if (ok)
        ok = WriteBytes(geometry_.DirBase, image);
    if (!ok)
        errorStr_ += FlashMsg::DirectorySave;
    return ok;
}

bool clsFFS::NewDirectory()
{
    directory_.clear();
    dirValid_ = true;
    return SaveDirectory();
}

bool clsFFS::DeleteFile(int32_t FileID)
{
    for (DirEntry &e : directory_) {
        // Marks only the first in-use match and only in memory. The file's bytes stay, and flash
        // changes only after SaveDirectory.
        if (e.FileStatus && e.FileID == FileID) {
            e.FileStatus = false;
            return true;
        }
    }
    return false;
}

void clsFFS::SpaceLeft(int64_t &BytesLeft_, int64_t &TotalBytes) const
{
    // Free space is computed from the in-memory directory, so unsaved changes already count.
    TotalBytes = TotalFileBytes(geometry_);
    BytesLeft_ = BytesLeft(geometry_, directory_);
}

// ---- items -----------------------------------------------------------------------

bool clsFFS::NewFile()
{
    items_.clear();
    return true;
}

bool clsFFS::AddItem(int32_t ItemID, int32_t ItemType, const std::string &ItemData)
{
    AddFlashItem(items_, ItemID, ItemType, ItemData);
    return true;
}

bool clsFFS::DeleteItem(int32_t ItemID)
{
    // Every in-use match is marked, but items stay in items_ at their indexes. Returns true even
    // when nothing matched.
    for (FlashItem &item : items_)
        if (item.ItemStatus && item.ItemID == ItemID)
            item.ItemStatus = false;
    return true;
}

bool clsFFS::ReadItemInfo(int EntryNum, int32_t &ItemID, int32_t &ItemLength, int32_t &ItemType,
                          std::string &ItemData, bool &ItemStatus)
{
    // EntryNum indexes items_ directly, so deleted items are reported too, with ItemStatus false.
    if (EntryNum < 0 || EntryNum >= static_cast<int>(items_.size())) {
        errorStr_ = FlashMsg::BadItemEntry;
        return false;
    }
    const FlashItem &item = items_[static_cast<size_t>(EntryNum)];
    ItemID = item.ItemID;
    ItemLength = item.ItemLength;
    ItemType = item.ItemType;
    ItemData = item.ItemData;
    ItemStatus = item.ItemStatus;
    return true;
}

// ---- files -----------------------------------------------------------------------

bool clsFFS::SaveFile(int32_t FileID)
{
    if (items_.empty()) {
        errorStr_ = FlashMsg::NoItems;
        return false;
    }
    std::vector<uint8_t> image;
    // BuildFileImage writes its own failure text into errorStr_.
    if (!BuildFileImage(items_, image, errorStr_))
        return false;

    // The entry: the one in use with this identifier, else the first free one, else a new one.
    auto inUse = std::find_if(directory_.begin(), directory_.end(),
                              [&](const DirEntry &e) { return e.FileStatus && e.FileID == FileID; });
    if (inUse == directory_.end())
        inUse = std::find_if(directory_.begin(), directory_.end(), [](const DirEntry &e) { return !e.FileStatus; });
    const bool appended = inUse == directory_.end();
    // Capacity is the smaller of MaxFiles and MaxDirEntries, and it is checked only when a new
    // entry is needed.
    if (appended && static_cast<int>(directory_.size()) >= std::min(geometry_.MaxFiles, MaxDirEntries)) {
        errorStr_ = FlashMsg::DirectoryFull;
        return false;
    }
    const size_t index = appended ? directory_.size() : static_cast<size_t>(inUse - directory_.begin());
    const DirEntry before = appended ? DirEntry{} : directory_[index];
    // before is the slot's previous content, deleted or not. old is the file being replaced only
    // when that slot was in use, and PlaceFile gets it to reuse or avoid.
    const DirEntry old = before.FileStatus ? before : DirEntry{};

    // Puts the directory back after a failure. An appended entry is removed, and an intact old
    // file gets its entry back. Otherwise the slot is marked free, because the old file's bytes
    // may be damaged.
    auto restore = [&](bool oldIntact) {
        if (appended)
            directory_.pop_back();
        else if (oldIntact)
            directory_[index] = before;
        else
            directory_[index].FileStatus = false;
    };
    if (appended)
        directory_.push_back({});
    // A placeholder entry with offset and length 0, so PlaceFile sees the slot as taken by the new
    // file.
    directory_[index] = {true, FileID, 0, 0};

    const FilePlacement place = PlaceFile(geometry_, directory_, index, old, static_cast<int64_t>(image.size()));
    if (place.Address < 0) {
        restore(true); // nothing was written: a replaced file stays listed
        errorStr_ = FlashMsg::NoSpace;
        return false;
    }
    int64_t lostBlock = -1;
    if (!WriteBytes(place.Address, image, &lostBlock)) {
        // The old entry is restored only if the placement kept the old file and the block lost in
        // the failed store does not touch it.
        restore(place.KeepsOldFile && !FileTouchesBlock(geometry_, old, lostBlock));
        return false;
    }
    // The new entry lives only in memory until SaveDirectory writes it.
    directory_[index] = {true, FileID, static_cast<int32_t>(place.Address), static_cast<int32_t>(image.size())};
    return true;
}

// The first Limit bytes (all when Limit < 0) of the first directory entry with FileID.
bool clsFFS::FileBytes(int32_t FileID, int64_t Limit, std::vector<uint8_t> &Bytes)
{
    auto entry = std::find_if(directory_.begin(), directory_.end(),
                              [&](const DirEntry &e) { return e.FileID == FileID; });
    if (entry == directory_.end()) {
        errorStr_ = FlashMsg::NotInDirectory;
        return false;
    }
    // The offset is read as unsigned 32-bit: a stored -1 becomes 4294967295 and fails the flash
    // size check below.
    const int64_t address = static_cast<uint32_t>(entry->FileOffset);
    const int64_t length = entry->FileLength;
    if (length < 0 || (Limit >= 0 && length > MaxShortFile) || address + length > geometry_.FlashBytes()) {
        errorStr_ = FlashMsg::BadFileLength;
        return false;
    }
    // For example, Limit 100 on a 5000-byte file reads 100 bytes, and Limit -1 reads all 5000.
    if (!ReadBytes(address, Limit >= 0 ? std::min(Limit, length) : length, Bytes)) {
        errorStr_ += FlashMsg::FileRead;
        return false;
    }
    return true;
}

bool clsFFS::ReadFile(int32_t FileID, int32_t &NumItems)
{
    NumItems = 0;
    std::vector<uint8_t> bytes;
    if (!FileBytes(FileID, -1, bytes))
        return false;
    // Cleared before decoding, so on a decode failure items_ holds whatever was decoded before it.
    items_.clear();
    if (!DecodeFileImage(bytes, items_, errorStr_))
        return false;
    NumItems = static_cast<int32_t>(items_.size());
    return true;
}

bool clsFFS::ReadFileShort(int32_t FileID, int32_t &NumItems, int32_t Length)
{
    NumItems = 0;
    std::vector<uint8_t> bytes;
    // A negative Length becomes 0, reading no bytes.
    if (!FileBytes(FileID, std::max<int32_t>(Length, 0), bytes))
        return false;
    items_ = DecodeFileImagePrefix(bytes);
    NumItems = static_cast<int32_t>(items_.size());
    return true;
}

bool clsFFS::ReadFileToDisk(int32_t FileID, int32_t &NumItems, const std::string &FileName)
{
    NumItems = 0;
    // This checks only busy_; a missing connection shows up later as a failed exchange.
    if (busy_) {
        errorStr_ = FlashMsg::AlreadyBusy;
        return false;
    }
    if (!ReadFile(FileID, NumItems))
        return false;
    ApfFile file{FileID, items_};
    std::string error;
    if (!WriteApfFile(FileName, file, error)) {
        errorStr_ = FlashMsg::DiskSave + error;
        return false;
    }
    return true;
}

bool clsFFS::WriteFile(const std::string &FilePath)
{
    // The old items are gone even if the disk read fails.
    items_.clear();
    ApfFile file;
    std::string error;
    if (!ReadApfFile(FilePath, file, error)) {
        errorStr_ = FlashMsg::DiskRead + error;
        return false;
    }
    for (FlashItem &item : file.Items)
        AddItem(item.ItemID, item.ItemType, item.ItemData);
    return SaveFile(file.FileID);
}

bool clsFFS::WriteAppFile(int32_t FileID, const std::string &Title, const std::string &FileTitle,
                          const std::string &FilePath)
{
    // BuildAppFile fills items_, and SaveFile runs only when it succeeds.
    return BuildAppFile(Title, FileTitle, FilePath) && SaveFile(FileID);
}

bool clsFFS::BuildAppFile(const std::string &Title, const std::string &FileTitle, const std::string &FilePath)
{
    std::string text;
    const QFileInfo info(QString::fromLocal8Bit(FilePath.c_str()));
    // A directory, a missing file and an unreadable file all give the same "File not found" text.
    if (!info.isFile() || !ReadWholeFile(FilePath, text)) {
        errorStr_ = std::string(FlashMsg::DiskRead) + "File not found";
        return false;
    }
    const std::string stamp =
        QLocale::c().toString(info.lastModified(), QStringLiteral("d MMM yyyy, hh:mm:ss")).toStdString();
    items_.clear();
    AddItem(ItemIdTitle, ItemString, Title);
    AddItem(ItemIdSourceName, ItemString, FileTitle);
    AddItem(ItemIdSourceDate, ItemString, stamp);
    AddItem(ItemIdAppCode, ItemBinary, TekHexData(text));
    return true;
}
