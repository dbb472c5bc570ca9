/*
 * Holds one number and one text slot per table row, addressed by the 1-based property index, and
 * answers the instrument's checks with an empty text on success or the reason for the refusal.
 * Callers check first with CheckGet, CheckSet and ParseNumber, then read or write through Number,
 * Text, SetNumber and SetText, which ignore unknown indices. A real change sets the dirty flag;
 * Deserialize and ClearDirty reset it.
 */
#include "PropertyStore.h"

#include "LeadingNumber.h"
#include "MiscStuff.h"

#include <algorithm>
#include <cstdlib>

namespace mvsim {

namespace {

// A plain decimal number: optional sign, digits, optional point and digits.
bool IsPlainNumber(const std::string &text)
{
    // A lone sign is skipped but still needs digits after it: "-.5" and "3." pass, while "1e3", "
    // 1" and "" are refused.
    size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            digits = true;
        else if (text[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

double DefaultNumber(const PropertyDef &p)
{
    // Example: minimum 2 and maximum 5 start at 2; minimum -1 and maximum 1 start at 0. The
    // std::max keeps clamp's low bound from lying above its high bound.
    return p.HasRange() ? std::clamp(0.0, p.minimum, std::max(p.minimum, p.maximum)) : 0.0;
}

} // namespace

PropertyStore::PropertyStore(std::vector<PropertyDef> defs)
    : defs_(std::move(defs)), numbers_(defs_.size(), 0.0), texts_(defs_.size())
{
    for (size_t i = 0; i < defs_.size(); ++i)
        numbers_[i] = DefaultNumber(defs_[i]);
}

const PropertyDef *PropertyStore::Find(int index) const
{
    // Index 0, indices past the table and unused rows (those with an empty object) all count as
    // unknown.
    if (index < 1 || index > Count() || defs_[index - 1].object.empty())
        return nullptr;
    return &defs_[index - 1];
}

int PropertyStore::IndexOf(const std::string &name) const
{
    // Only the query is uppercased, so a match needs upper-case names in the table; the first
    // matching row wins.
    const std::string upper = UpperText(name);
    for (const PropertyDef &p : defs_)
        if (!p.object.empty() && p.Name() == upper)
            return p.index;
    return 0;
}

std::string PropertyStore::CheckGet(int index) const
{
    const PropertyDef *p = Find(index);
    if (!p)
        return "Unknown property";
    if (p->access == PropertyDef::Access::WriteOnly)
        return "Write only property";
    return {};
}

std::string PropertyStore::CheckSet(int index, bool asText) const
{
    const PropertyDef *p = Find(index);
    if (!p)
        return "Unknown property";
    // Type is checked before access, so a text write to a read-only number reports "Type
    // mismatch".
    if (p->isText != asText)
        return "Type mismatch";
    if (p->access == PropertyDef::Access::ReadOnly)
        return "Read only property";
    return {};
}

std::string PropertyStore::ParseNumber(int index, const std::string &text, double &value) const
{
    if (!IsPlainNumber(text))
        return "Invalid value";
    value = std::strtod(text.c_str(), nullptr);
    const PropertyDef *p = Find(index);
    if (p && p->HasRange()) {
        // the host clamps to the bounds in single precision and may send exactly those
        const double low = std::min<double>(p->minimum, static_cast<float>(p->minimum));
        const double high = std::max<double>(p->maximum, static_cast<float>(p->maximum));
        if (value < low || value > high)
            return "Value out of range";
    }
    return {};
}

double PropertyStore::Number(int index) const
{
    return Find(index) ? numbers_[index - 1] : 0.0;
}

const std::string &PropertyStore::Text(int index) const
{
    static const std::string none;
    return Find(index) ? texts_[index - 1] : none;
}

void PropertyStore::SetNumber(int index, double value)
{
    // Setting a value equal to the stored one leaves the dirty flag as it is.
    if (Find(index) && numbers_[index - 1] != value) {
        numbers_[index - 1] = value;
        dirty_ = true;
    }
}

void PropertyStore::SetText(int index, const std::string &text)
{
    if (Find(index) && texts_[index - 1] != text) {
        texts_[index - 1] = text;
        dirty_ = true;
    }
}

std::string PropertyStore::Serialize() const
{
    std::string out;
    for (const PropertyDef &p : defs_) {
        // Only read-write rows are written, in table order.
        if (p.object.empty() || p.access != PropertyDef::Access::ReadWrite)
            continue;
        if (p.isText)
            out += "S" + std::to_string(p.index) + "=" + QuoteText(texts_[p.index - 1]) + "\r\n";
        else
            out += "N" + std::to_string(p.index) + "=" + NumberText(numbers_[p.index - 1]) + "\r\n";
    }
    return out;
}

void PropertyStore::Deserialize(const std::string &content)
{
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        std::string line = content.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t eq = line.find('=');
        if (line.size() < 3 || eq == std::string::npos || (line[0] != 'N' && line[0] != 'S'))
            continue;
        // "N12=3.5" gives index 12; the letter must then match the property's type.
        const int index = static_cast<int>(LeadingInteger(line.substr(1, eq - 1)));
        const PropertyDef *p = Find(index);
        const std::string value = line.substr(eq + 1);
        if (!p || p->access != PropertyDef::Access::ReadWrite || p->isText != (line[0] == 'S'))
            continue;
        if (p->isText) {
            // Unquoted text is skipped; numbers pass the same parse and range check as a host set,
            // and a refused value keeps the current one.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                texts_[index - 1] = UnquoteText(value);
        } else {
            double number = 0;
            if (ParseNumber(index, value, number).empty())
                numbers_[index - 1] = number;
        }
    }
    dirty_ = false;
}

} // namespace mvsim
