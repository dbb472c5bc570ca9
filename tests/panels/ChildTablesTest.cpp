// The MV-4410 and MV-6620 tables against their HAL data files: every property a
// row, a refresh or poll step names exists, can be read where it is read and
// written where it is written, with a value of its own type.
#include "HopTable.h"
#include "KestrelTables.h"
#include "OspreyTables.h"

#include <gtest/gtest.h>
#include <set>

namespace
{

// One panel model: its HAL file, its tables and rules, and the properties its code reads and
// writes outside the tables.
struct Table {
    const char *file;
    const PanelTables &tables;
    const ChildPanelRules &rules;
    std::vector<std::string> ownReads, ownWrites; // named by the panels' code
};

void CheckRead(const HopTable &hal, const std::string &Name, const std::string &Where)
{
    const HopEntry *e = hal.At(hal.Find(Name));
    ASSERT_NE(hal.Find(Name), 0) << Where << ": " << Name;
    // Access 2 counts as write-only, so a property read anywhere must not have it.
    EXPECT_NE(e->Access, 2) << Where << ": " << Name << " is write-only";
}

void CheckWrite(const HopTable &hal, const std::string &Name, bool Text, const std::string &Where)
{
    const HopEntry *e = hal.At(hal.Find(Name));
    ASSERT_NE(hal.Find(Name), 0) << Where << ": " << Name;
    // A written property must not have Access 1 (read-only), and its text flag must match whether
    // the value is written as text.
    EXPECT_NE(e->Access, 1) << Where << ": " << Name << " is read-only";
    EXPECT_EQ(e->IsText, Text) << Where << ": " << Name;
}

// Only Read and WriteInt16 steps are checked, and an Int16 write needs a non-text property; other
// step kinds are skipped.
void CheckSteps(const HopTable &hal, const std::vector<ReadStep> &Steps, const std::string &Where)
{
    for (const ReadStep &s : Steps) {
        if (s.What == ReadStep::Read)
            CheckRead(hal, s.Property, Where);
        else if (s.What == ReadStep::WriteInt16)
            CheckWrite(hal, s.Property, false, Where);
    }
}

TEST(ChildTables, EveryPropertyIsInTheHalFileWithTheRightAccess)
{
    const Table tables[] = {
        {"mv4410_hal.dat", kestrel::Tables(), kestrel::Rules(),
         {"TELINT.VOLTAGE", "TELINT.REVERSE", "TELINT.VRAMPRATE"},
         {"SYSTEM.SUBINDEX", "SYSTEM.SUBVALUE", "SYSTEM.SUBFUNCTION", "TELINT.REVERSE"}},
        {"mv6620_hal.dat", osprey::Tables(), osprey::Rules(),
         {"EVENT.TYPE", "EVENT.TIME", "FSK.INDEX", "FSK.BYTESTATUS", "FSK.BYTE", "DCCAP.READINDEX", "DCCAP.READSAMPLE",
          "ACCAP.READINDEX", "ACCAP.READSAMPLE"},
         {"EVENT.INDEX", "EVENT.DELETE", "FSK.INDEX", "DCCAP.DELETE", "ACCAP.DELETE", "DCCAP.PLAYBACK",
          "ACCAP.PLAYBACK", "DTMFCAP.DELETE", "DCCAP.READINDEX", "ACCAP.READINDEX"}},
    };
    for (const Table &t : tables) {
        HopTable hal;
        // The HAL files are read from the targets folder under the build's binary directory.
        ASSERT_TRUE(hal.Load(std::string(MV_BIN_DIR) + "/targets/" + t.file)) << t.file;
        std::set<std::string> controls;
        std::vector<const PanelRow *> rows;
        for (const PanelRow &r : t.tables.Status)
            rows.push_back(&r);
        for (const PanelTab &tab : t.tables.Tabs) {
            for (const PanelRow &r : tab.Rows)
                rows.push_back(&r);
            CheckSteps(hal, tab.Refresh, std::string(t.file) + " " + tab.Caption + " refresh");
            CheckSteps(hal, tab.Poll, std::string(t.file) + " " + tab.Caption + " poll");
        }
        CheckSteps(hal, t.tables.PollAlways, std::string(t.file) + " always");
        for (const auto &[control, steps] : t.rules.StepsAfter)
            CheckSteps(hal, steps, std::string(t.file) + " after " + control);
        for (const PanelRow *r : rows) {
            const std::string where = std::string(t.file) + " " + r->Control;
            // Each control may appear in only one row across the status rows and all tabs.
            EXPECT_TRUE(controls.insert(r->Control).second) << where << " twice";
            // Rows with an empty property name are not checked.
            if (!*r->Property)
                continue;
            // the Captures tab names the DC buffer; the AC buffer has the same properties
            std::vector<std::string> names = {r->Property};
            // On a table with 8 tabs, each DCCAP property is also checked as ACCAP; for example,
            // DCCAP.READINDEX also checks ACCAP.READINDEX.
            if (std::string(r->Property).rfind("DCCAP.", 0) == 0 && t.tables.Tabs.size() == 8)
                names.push_back("ACCAP." + std::string(r->Property).substr(6));
            for (const std::string &name : names) {
                // Only rows with a ReadId above 1 are checked for read access.
                if (r->ReadId > 1)
                    CheckRead(hal, name, where);
                switch (r->Write) {
                // These write kinds are not checked; every other kind must name a writable
                // property, written as text only for FromText.
                case WriteKind::None:
                case WriteKind::ReadOnly:
                case WriteKind::Nothing:
                    break;
                default:
                    CheckWrite(hal, name, r->Write == WriteKind::FromText, where);
                }
            }
        }
        // Properties named by the panels' own code are checked too, and all their writes must be
        // numeric.
        for (const std::string &name : t.ownReads)
            CheckRead(hal, name, std::string(t.file) + " panel");
        for (const std::string &name : t.ownWrites)
            CheckWrite(hal, name, false, std::string(t.file) + " panel");
    }
}

} // namespace
