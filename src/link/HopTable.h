#pragma once
#include <string>
#include <vector>

// One hardware object property of the target's HAL data file.
struct HopEntry {
    std::string Object;   // e.g. SYSTEM
    std::string Property; // e.g. SOFTID
    bool IsText = false;  // STRING, else FLOATING
    int Access = 0;       // 0 read and write, 1 read-only, 2 write-only
    bool System = false;
    float MinVal = 0;
    float MaxVal = 0;
    bool Filled() const { return !Object.empty() || !Property.empty(); }
};

// The property table, entries 1..N; the index is the instrument's property number.
class HopTable
{
  public:
    // Reads NumHops and the records after each "[HOPDATA]" line. False when
    // NumHops is not 1..999, the first section is not complete, or the file
    // cannot be read; the table is then empty.
    bool Load(const std::string &Path);
    int Count() const { return static_cast<int>(entries_.size()) - 1; }
    const HopEntry *At(int Index) const;
    // Index of the first entry named OBJECT.PROPERTY (any case), or 0.
    int Find(const std::string &Name) const;

  private:
    bool LoadRecords(const std::string &Path);

    std::vector<HopEntry> entries_{1};
};

// The fields of one record line: comma separated, each possibly quoted.
std::vector<std::string> SplitHopRecord(const std::string &Line);
