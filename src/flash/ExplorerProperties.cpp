/*
 * Builds the caption and list lines of the explorer's properties dialog for three cases: the
 * instrument, the unit parameter data file and any other flash file. Each function fills a fresh
 * PropertyTexts from its arguments alone, with no shared state, and fixed blank padding in the
 * labels lines the values up.
 */
#include "ExplorerProperties.h"
#include "DeviceConnection.h"
#include "ExplorerTree.h"
#include "FlashItem.h"
#include "FlashItemText.h"

#include <cstdio>

std::string HexId(int32_t FileID)
{
    char text[16];
    // The cast to unsigned makes a negative identifier print as eight hexadecimal digits with no
    // minus sign, and eight digits plus the terminator fit the 16-byte buffer.
    std::snprintf(text, sizeof text, "%X", static_cast<uint32_t>(FileID));
    return text;
}

PropertyTexts RootPropertyTexts(const DeviceConnection &Device, int64_t FlashBytes, int64_t TotalBytes,
                                int64_t BytesLeft)
{
    PropertyTexts t;
    t.Caption = "Device:      " + Device.Name;
    // Used space is derived from the other two numbers: a total of 456704 with 400000 bytes left
    // reads 56704.
    t.Lines = {
        "Serial Number:                 " + Device.SerialNumber,
        "Software Version:            " + Device.SoftwareVersion,
        "File System Version:        " + Device.FfsVersion,
        "Flash Memory Size:         " + std::to_string(FlashBytes) + "  Bytes",
        "  Available for Storage:    " + std::to_string(TotalBytes) + "  Bytes",
        "  Currently Used:              " + std::to_string(TotalBytes - BytesLeft) + "  Bytes",
        "  Free Space:                   " + std::to_string(BytesLeft) + "  Bytes",
    };
    return t;
}

PropertyTexts UnitParameterTexts(bool Read, const std::vector<FlashItem> &Items, const std::string &Error)
{
    PropertyTexts t;
    // An unread file gives the error as the caption and an empty list.
    if (!Read) {
        t.Caption = Error;
        return t;
    }
    t.Caption = "File Title:       Unit Parameter Data";
    // Items not in use are left out of the list.
    for (const FlashItem &item : Items)
        if (item.ItemStatus)
            t.Lines.push_back("Item " + ItemIdText(item.ItemID) + ":      " + item.ItemData);
    return t;
}

PropertyTexts FilePropertyTexts(const FileFacts &File)
{
    PropertyTexts t;
    t.Caption = "File Title:       " + File.Title;
    // For program files the number line is inserted at index 4, just after the File Identifier
    // line.
    t.Lines = {
        "Source File:              " + File.SourceName,
        "Source File Date:     " + File.SourceDate,
        "",
        "File Identifier:            " + HexId(File.FileID),
        "File Length:               " + std::to_string(File.Length) + "  Bytes",
        "File Flash Address:    " + std::to_string(File.Address),
    };
    // The number the tree shows beside the title, in the same decimal form.
    if ((File.FileID & FileIdProgram) == FileIdProgram)
        t.Lines.insert(t.Lines.begin() + 4,
                       "Program Number:         " + std::to_string(ProgramNumberOf(File.FileID)));
    return t;
}
