// Properties with a behaviour of their own, and what running programs reach of the instrument.
#include "Instrument.h"

#include "MiscStuff.h"

#include <cmath>
#include <cstdio>

namespace mvsim {

// Reads the whole file again on each call and keeps its items in itemCache_. The pointer returned
// stays valid only until the next call, which replaces the cache.
const FlashItem *Instrument::SelectedItem(uint32_t fileId, int itemId)
{
    auto items = ReadFileItems(flash_.Bytes(), Geometry(), fileId);
    itemCache_ = items.value_or(std::vector<FlashItem>{});
    for (const FlashItem &item : itemCache_)
        if (static_cast<int64_t>(item.id) == itemId)
            return &item;
    return nullptr;
}

// Texts that the instrument computes instead of storing. Any other name sets found to false, and
// the caller then uses the model or the stored value.
std::string Instrument::SpecialText(const std::string &name, bool &found)
{
    const SimTarget &t = opt_.target;
    found = true;
    char text[64];
    if (name == "SYSTEM.SOFTID")
        return t.name + " System [" + RunningVersion() + "]";
    if (name == "SYSTEM.HALID") {
        // Example: hopVrs 2.3 gives "HAL [3.1]"; 0 gives "HAL [1.1]".
        std::snprintf(text, sizeof text, "HAL [%d.1]", std::max(1, static_cast<int>(std::ceil(t.hopVrs))));
        return text;
    }
    if (name == "SYSTEM.FFSID")
        return "FFS [" + std::to_string(t.ffsVersion) + ".0]";
    if (name == "SYSTEM.VTPID") {
        std::snprintf(text, sizeof text, "VTP [%.1f]", t.vtpVersion);
        return text;
    }
    if (name == "SYSTEM.UNITID") {
        std::string model;
        // Example: name "AB-12" with serial "SN1" gives "AB12-SN1".
        for (char c : t.name)
            if (c != '-')
                model += c;
        return model + "-" + opt_.serial;
    }
    if (name == "SYSTEM.PARAMGETSTR") {
        // The item comes from parameter file 0x20000, chosen by the number in SYSTEM.PARAMID.
        const FlashItem *item = SelectedItem(0x20000, static_cast<int>(props_.Number(props_.IndexOf("SYSTEM.PARAMID"))));
        return item ? ItemText(*item) : std::string();
    }
    if (name == "FILE.ITEMSTRING") {
        // The file id is IDHIGH shifted into the upper 16 bits plus IDLOW; IDHIGH 3 with IDLOW 5
        // gives 0x30005.
        const uint32_t file = static_cast<uint32_t>(props_.Number(props_.IndexOf("FILE.IDHIGH"))) << 16 |
                              static_cast<uint32_t>(props_.Number(props_.IndexOf("FILE.IDLOW")));
        const FlashItem *item = SelectedItem(file, static_cast<int>(props_.Number(props_.IndexOf("FILE.ITEMID"))));
        return item ? ItemText(*item) : std::string();
    }
    found = false;
    return {};
}

// Returns false for names it does not compute, leaving value as it was. A missing item gives 0,
// both for its type and for its number.
bool Instrument::SpecialNumber(const std::string &name, double &value)
{
    auto number = [&](const char *key) { return props_.Number(props_.IndexOf(key)); };
    const uint32_t file = static_cast<uint32_t>(number("FILE.IDHIGH")) << 16 | static_cast<uint32_t>(number("FILE.IDLOW"));
    const FlashItem *item = nullptr;
    if (name == "SYSTEM.PARAMTYPE" || name == "SYSTEM.PARAMGETNUM")
        item = SelectedItem(0x20000, static_cast<int>(number("SYSTEM.PARAMID")));
    else if (name == "FILE.ITEMTYPE" || name == "FILE.ITEMNUMBER")
        item = SelectedItem(file, static_cast<int>(number("FILE.ITEMID")));
    else if (name == "FILE.EXIST") {
        // 1 only when the file exists and its image reads without damage.
        value = ReadFileItems(flash_.Bytes(), Geometry(), file) ? 1 : 0;
        return true;
    } else
        return false;
    const bool type = name == "SYSTEM.PARAMTYPE" || name == "FILE.ITEMTYPE";
    value = !item ? 0 : type ? item->type : ItemNumber(*item);
    return true;
}

// Programs receive text without the quotes that a host would see.
bool Instrument::GetProperty(int index, bool /*isText*/, std::string &value, std::string &error)
{
    value = PropertyValue(index, error);
    if (!error.empty())
        return false;
    if (props_.Find(index)->isText)
        value = UnquoteText(value);
    return true;
}

// Mirrors the host's set, with one difference: a restart is only recorded here, and Advance
// performs it.
bool Instrument::SetProperty(int index, bool isText, const std::string &value, std::string &error)
{
    error = props_.CheckSet(index, isText);
    if (!error.empty())
        return false;
    if (isText) {
        props_.SetText(index, value);
        ModelWritten(index);
        if (behaviour_)
            behaviour_->Wrote(props_.Find(index)->Name(), nowUs_ - startUs_);
        return true;
    }
    double number = 0;
    error = props_.ParseNumber(index, value, number);
    if (!error.empty())
        return false;
    props_.SetNumber(index, number);
    ModelWritten(index);
    if (behaviour_)
        behaviour_->Wrote(props_.Find(index)->Name(), nowUs_ - startUs_);
    if (number >= 1 && props_.Find(index)->Name() == "SYSTEM.RESTART")
        restartRequest_ = number >= 2 ? 2 : 1; // after the programs' turn
    return true;
}

// Program n's object code is item 11 of file 0x30000 + n; program 7 reads file 0x30007.
bool Instrument::ReadProgramFile(int number, std::string &objectCode)
{
    if (number < 0 || number > 65535)
        return false;
    const FlashItem *item = SelectedItem(0x30000u + static_cast<uint32_t>(number), 11);
    if (!item)
        return false;
    objectCode = ItemText(*item);
    return true;
}
} // namespace mvsim
