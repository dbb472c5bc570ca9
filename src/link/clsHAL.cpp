/*
 * Checks named hardware object property requests against a table loaded from the target's data
 * file. Accepted requests go through the frmComm link by table index, as "?HS" or "?HN" gets and
 * ">HS" or ">HN" sets. SetCommDevice and then SetDeviceFile must come first: SetDeviceFile loads
 * the table, reads the device's HAL version and compares it with the file's minimum. A refusal
 * goes straight back to the requester through InputSocket with an empty response. Each get carries
 * ImplausibleReading as a check for the link to apply to its answer.
 */
#include "clsHAL.h"

#include "INIdata.h"
#include "LeadingNumber.h"
#include "LinkConstants.h"
#include "MiscStuff.h"
#include "PacketText.h"
#include "frmComm.h"

#include <optional>

std::string clsHAL::SetCommDevice(frmComm *CommDevice)
{
    comm_ = CommDevice;
    return {};
}

bool clsHAL::Connected() const
{
    return comm_ && comm_->ConnectStatus();
}

std::string clsHAL::SetDeviceFile(const std::string &Dfile)
{
    file_ = Dfile;
    // Both keys must be present, otherwise the table is not loaded; file_ is set before these
    // checks, so even a failed call gets past the "not set" checks of HOPget and HOPset.
    const std::string minVersion = GPPS("GENERAL", "HopVrs", "", Dfile);
    const std::string versionCmd = GPPS("GENERAL", "GetHopVrsCmd", "", Dfile);
    if (minVersion.empty() || versionCmd.empty())
        return "Error in reading HOP data table [2.3]";
    if (!table_.Load(Dfile))
        return "Error in reading HOP table file [2.7]";
    if (!Connected())
        return "No connection established with device [2.4]";

    // A stale unclaimed packet must not pass for the answer; a lost one is asked again.
    std::string reply;
    size_t open = std::string::npos, dot = std::string::npos;
    // The device is asked again while the reply lacks a '[' or has no '.' after it, up to
    // ExchangeTries times.
    for (int i = 0; i < Link::ExchangeTries && (open == std::string::npos || dot == std::string::npos || dot < open);
         ++i) {
        reply = comm_->ExchangeUnclaimed(versionCmd);
        open = reply.find('[');
        dot = reply.find('.');
    }
    if (open == std::string::npos || dot == std::string::npos || dot < open)
        return "Unable to access device HAL version [2.5]";
    // Only the digits between '[' and the first '.' are read: a reply "HAL[3.20]" gives
    // LeadingNumber("3"), that is 3.
    const double version = LeadingNumber(reply.substr(open + 1, dot - open - 1));
    if (version < LeadingNumber(minVersion))
        return "Device HAL version unsupported [2.6]";
    return {};
}

void clsHAL::HOPget(const std::string &Hname, InputSocketTarget *SourceObj, int32_t IDnum)
{
    auto refuse = [&](const char *message) {
        if (SourceObj)
            SourceObj->InputSocket("", IDnum, message);
    };
    if (file_.empty())
        return refuse("Device type has not been set [2.20]");
    if (!Connected())
        return refuse("No connection established with device [2.21]");
    const int index = table_.Find(Hname);
    // A zero index means the name was not found in the table.
    if (!index)
        return refuse("Unknown HOP name [2.21]");
    const HopEntry &e = *table_.At(index);
    if (e.Access == 2)
        return refuse("Can not GET a write only HOP [2.22]");
    if (e.System && !SystemAccess)
        return refuse("HOP access is restricted to system level functions [2.23]");
    // DataType describes the last get sent, not the answer that arrives next, so with several gets
    // in flight it matches only the latest.
    DataType = e.IsText;
    // A text property is read with "?HS" and a numeric one with "?HN", followed by the index, e.g.
    // "?HN12"; the entry is captured by value for the check.
    comm_->SendReading((e.IsText ? "?HS" : "?HN") + std::to_string(index), SourceObj, IDnum,
                       [e](const std::string &Answer) { return ImplausibleReading(e, Answer); });
}

namespace
{

// Decimal text: a sign, digits with at most one point, an exponent; nothing else.
bool IsNumberText(const std::string &Text)
{
    // Accepts "-1.5e3", "+.5" and "7." but rejects "e5", ".", "1e" and any trailing text such as
    // "12 V".
    size_t i = 0, digits = 0;
    if (i < Text.size() && (Text[i] == '-' || Text[i] == '+'))
        ++i;
    bool point = false;
    for (; i < Text.size(); ++i) {
        const char c = Text[i];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.' && !point)
            point = true;
        else
            break;
    }
    if (digits == 0)
        return false;
    if (i < Text.size() && (Text[i] == 'e' || Text[i] == 'E')) {
        ++i;
        if (i < Text.size() && (Text[i] == '-' || Text[i] == '+'))
            ++i;
        const size_t start = i;
        while (i < Text.size() && Text[i] >= '0' && Text[i] <= '9')
            ++i;
        if (i == start)
            return false;
    }
    return i == Text.size();
}

} // namespace

std::string ImplausibleReading(const HopEntry &Entry, const std::string &Answer)
{
    if (Entry.IsText) {
        // A text reading must be at least two characters wrapped in quotation marks, so an empty
        // quoted text passes.
        if (Answer.size() < 2 || Answer.front() != '"' || Answer.back() != '"')
            return Answer + " (not a text)";
        return {};
    }
    if (!IsNumberText(Answer))
        return Answer + " (not a number)";
    // A range of 0 to 0 means no range, so any well-formed number passes.
    if (Entry.MinVal == 0 && Entry.MaxVal == 0)
        return {};
    // The range counts in single precision, as the table holds it.
    const float value = static_cast<float>(LeadingNumber(Answer));
    // With a range of 0 to 100, an answer "100.0000001" becomes 100.0f and passes.
    if (value < Entry.MinVal || value > Entry.MaxVal)
        return Answer + " (outside " + NumberText(Entry.MinVal) + " to " + NumberText(Entry.MaxVal) + ")";
    return {};
}

namespace
{

// The number to send: clamped into the range when it has one (first to the
// minimum, then to the maximum), written in the precision it came in.
std::string ClampedNumberText(const HopValue &Value, const HopEntry &e)
{
    const bool ranged = e.MinVal != 0 || e.MaxVal != 0;
    // A string alternative counts as 0 here, because HOPsetRefusal keeps strings away from numeric
    // properties before this is reached.
    const double v = std::visit(
        [](const auto &x) -> double {
            if constexpr (std::is_arithmetic_v<std::decay_t<decltype(x)>>)
                return static_cast<double>(x);
            else
                return 0;
        },
        Value);
    if (ranged) {
        std::optional<float> bound;
        if (v < e.MinVal)
            bound = e.MinVal;
        // The maximum is compared against the already raised bound, so with a minimum of 10, a
        // maximum of 5 and a value of 3 the result is 5.
        if ((bound ? *bound : v) > e.MaxVal)
            bound = e.MaxVal;
        // A clamped value goes out from the float bound, so an int32_t 150 with a range of 0 to
        // 100 is sent as NumberText of the float 100; an in-range value keeps its own type.
        if (bound)
            return NumberText(*bound);
    }
    if (const auto *f = std::get_if<float>(&Value))
        return NumberText(*f);
    if (const auto *d = std::get_if<double>(&Value))
        return NumberText(*d);
    // The three integer alternatives reach this point through the double v and go out as an
    // int64_t.
    return NumberText(static_cast<int64_t>(v));
}

} // namespace

std::string clsHAL::HOPsetRefusal(const std::string &Hname, const HopValue &HValue) const
{
    if (file_.empty())
        return "Device type has not been set [2.8]";
    if (!Connected())
        return "No connection established with device [2.9]";
    const int index = table_.Find(Hname);
    if (!index)
        return "Unknown HOP name [2.10]";
    const HopEntry &e = *table_.At(index);
    if (e.Access == 1)
        return "Can not SET a read only HOP [2.11]";
    if (e.System && !SystemAccess)
        return "HOP access is restricted to system level functions [2.12]";
    // A text may go only to a text property and a number only to a numeric one; for a text, the
    // result of PacketText::TextValueFault is the refusal.
    const auto *text = std::get_if<std::string>(&HValue);
    if (e.IsText && !text)
        return "Value data type and HOP data type do not match [2.15]";
    if (!e.IsText && text)
        return "Value data type and HOP data type do not match [2.14]";
    if (text)
        return PacketText::TextValueFault(*text);
    return {};
}

void clsHAL::HOPset(const std::string &Hname, const HopValue &HValue, InputSocketTarget *SourceObj,
                    int32_t IDnum)
{
    if (const std::string refusal = HOPsetRefusal(Hname, HValue); !refusal.empty()) {
        if (SourceObj)
            SourceObj->InputSocket("", IDnum, refusal);
        return;
    }
    // The lookup is repeated because HOPsetRefusal returns only its message; an empty message
    // means the index is valid.
    const int index = table_.Find(Hname);
    const HopEntry &e = *table_.At(index);
    // Setting a text property at index 7 to abc sends >HS7="abc"; a numeric one at index 12 sends
    // >HN12= followed by the clamped number.
    if (const auto *text = std::get_if<std::string>(&HValue))
        comm_->SendPacket(">HS" + std::to_string(index) + "=\"" + *text + "\"", true, SourceObj, IDnum);
    else
        comm_->SendPacket(">HN" + std::to_string(index) + "=" + ClampedNumberText(HValue, e), true, SourceObj,
                          IDnum);
}

std::string clsHAL::GetHOPname(int Index) const
{
    const HopEntry *e = table_.At(Index);
    // An index without an entry gives an empty name, otherwise the object and property joined by a
    // point.
    return e ? e->Object + "." + e->Property : std::string();
}

std::string clsHAL::GetHOPobject(int Index, std::string &PropertyName) const
{
    const HopEntry *e = table_.At(Index);
    PropertyName = e ? e->Property : std::string();
    return e ? e->Object : std::string();
}

bool clsHAL::GetHOPinfo(const std::string &Name, int &Dtype, bool &System, int &Access, float &MinVal,
                        float &MaxVal) const
{
    // An unknown name returns false and leaves every output parameter untouched.
    const int index = table_.Find(Name);
    if (!index)
        return false;
    const HopEntry &e = *table_.At(index);
    Dtype = e.IsText ? 1 : 0;
    System = e.System;
    Access = e.Access;
    MinVal = e.MinVal;
    MaxVal = e.MaxVal;
    return true;
}
