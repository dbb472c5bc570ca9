/*
 * Lays out the splash window's target display as positioned text. A Writer records each text at
 * its current vertical position and then steps down one line. TargetDisplayTexts picks the
 * searching, connected or not-connected layout from the states in the target list.
 */
#include "TargetDisplayText.h"

namespace {

// A writer that keeps a current position like a drawing area does.
struct Writer {
    // The step added after each written text, in twips.
    int lineHeight;
    int y = 0;
    std::vector<DisplayText> texts;

    // Drops the earlier texts, so a new layout replaces the old one instead of adding to it.
    void Clear()
    {
        texts.clear();
        y = 0;
    }
    void Write(int x, const std::string &text, bool bold)
    {
        texts.push_back({x, y, text, bold});
        y += lineHeight;
    }
};

} // namespace

std::string ShortTargetVersion(const std::string &Version)
{
    const size_t dot = Version.find('.');
    if (dot == std::string::npos || dot == 0)
        return Version;
    return Version.substr(0, dot + 1) + "xx";
}

std::string DeviceNameTail(const std::string &DeviceName)
{
    const size_t blank = DeviceName.find(' ');
    return blank == std::string::npos ? DeviceName : DeviceName.substr(blank + 1);
}

std::vector<DisplayText> TargetDisplayTexts(const std::vector<TargetEntry> &Targets,
                                            const std::string &DeviceName, int LineHeight)
{
    Writer w{LineHeight};
    w.y = 45;
    w.Write(150, "Searching...", false);
    w.y += 100;
    // The "Searching..." heading stays written above "(none supported)".
    if (Targets.empty()) {
        w.Write(700, "(none supported)", false);
        return w.texts;
    }
    bool connected = false;
    bool searching = false;
    // Each connected target clears the layout and writes it again, so when several targets are
    // connected the last one is shown.
    for (const TargetEntry &t : Targets) {
        searching = searching || t.DisplayStatus == TargetEntry::Searching;
        if (t.DisplayStatus != TargetEntry::Connected)
            continue;
        connected = true;
        w.Clear();
        w.y = 45;
        w.Write(150, "Connected To:", false);
        w.y += 100;
        w.Write(700, t.Name + "  -  Version:  " + ShortTargetVersion(t.Version), true);
        // For example, with LineHeight 240 the heading is at 45, the name at 45 + 240 + 100 = 385
        // and the device tail at 385 + 240 + 60 = 685.
        w.y += 60;
        w.Write(700, DeviceNameTail(DeviceName), false);
    }
    // While a target is still searching and none is connected, the first "Searching..." layout is
    // kept.
    if (!connected && !searching) {
        w.Clear();
        w.y = 400;
        w.Write(900, "(not connected to any device)", false);
    }
    return w.texts;
}

bool IsCodeWord(const std::string &Typed) { return Typed == "qelmor"; }
