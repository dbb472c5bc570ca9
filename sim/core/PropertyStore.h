#pragma once
#include "SimTarget.h"

#include <string>
#include <vector>

namespace mvsim {

// The values of the hardware properties, with the checks the instrument makes on
// every request: known index, matching type, access and range. Check results are
// an empty text on success or the reason of the refusal.
class PropertyStore {
public:
    explicit PropertyStore(std::vector<PropertyDef> defs = {});

    // The property with this index; nullptr when the table has none.
    const PropertyDef *Find(int index) const;
    // The index of OBJECT.PROPERTY (any case); 0 when unknown.
    int IndexOf(const std::string &name) const;
    int Count() const { return static_cast<int>(defs_.size()); }

    // A get is answered in the property's own form, so it checks no type.
    std::string CheckGet(int index) const;
    std::string CheckSet(int index, bool asText) const;
    // Checks a numeric value against the range, its bounds also taken in single precision;
    // the text is parsed as a plain decimal number.
    std::string ParseNumber(int index, const std::string &text, double &value) const;

    double Number(int index) const;
    const std::string &Text(int index) const;
    void SetNumber(int index, double value);
    void SetText(int index, const std::string &text);

    // Stored values as text ("N<index>=<number>" / "S<index>=<quoted text>" lines) and back.
    // Unknown or unsuitable lines are skipped.
    std::string Serialize() const;
    void Deserialize(const std::string &content);
    bool Dirty() const { return dirty_; }
    void ClearDirty() { dirty_ = false; }

private:
    std::vector<PropertyDef> defs_;
    std::vector<double> numbers_;
    std::vector<std::string> texts_;
    bool dirty_ = false;
};

} // namespace mvsim
