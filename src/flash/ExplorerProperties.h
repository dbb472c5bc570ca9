#pragma once
#include "FlashItem.h"

#include <cstdint>
#include <string>
#include <vector>

struct DeviceConnection;

// The texts of the explorer's properties dialog: one caption line and the
// lines of its list, for the root (the instrument), the unit parameter data
// and any other file.
struct PropertyTexts {
    std::string Caption;
    std::vector<std::string> Lines;
};

PropertyTexts RootPropertyTexts(const DeviceConnection &Device, int64_t FlashBytes, int64_t TotalBytes,
                                int64_t BytesLeft);

// Items of the unit parameter data file, or the client's error when Read is false.
PropertyTexts UnitParameterTexts(bool Read, const std::vector<FlashItem> &Items, const std::string &Error);

struct FileFacts {
    int32_t FileID = 0;
    std::string Title, SourceName, SourceDate;
    int64_t Length = 0, Address = 0;
};
PropertyTexts FilePropertyTexts(const FileFacts &File);

// An identifier in upper-case hexadecimal without prefix ("3000A").
std::string HexId(int32_t FileID);
