// Makes the program's help file at build time: the program part written by
// hand, with the language part generated from the language and HAL data files.
//   mvathelp OUTPUT TEMPLATE DATAFOLDER
#include "ErrorHelp.h"
#include "HelpData.h"
#include "HopTable.h"
#include "INIdata.h"
#include "LanguageHelp.h"
#include "TargetList.h"

#include <iostream>

namespace {

// Reads the command list and the help text for one language version. Read failures are not checked
// here; main treats an empty command list as missing data.
LanguageSet ReadLanguageSet(const std::string &Folder, float VtpVersion)
{
    LanguageSet set;
    ReadCommandFile(Folder + "/" + CommandFileName(VtpVersion), set.Commands);
    ReadWholeFile(Folder + "/" + HelpTextFileName(VtpVersion), set.HelpText);
    return set;
}

// Builds the help entry of each target listed in targets.dat. A target whose HAL file does not
// load is reported and skipped, so the others still appear.
std::vector<TargetHelp> ReadTargets(const std::string &TargetsFolder)
{
    std::vector<TargetHelp> targets;
    for (const TargetEntry &t : ReadTargetList(TargetsFolder + "/targets.dat")) {
        HopTable table;
        if (!table.Load(TargetsFolder + "/" + t.HalFile)) {
            std::cerr << "mvathelp: cannot read " << t.HalFile << std::endl;
            continue;
        }
        TargetHelp help{t.Name, t.Version, {}};
        // Entries are numbered from 1 to Count inclusive; missing or unfilled entries are left
        // out.
        for (int i = 1; i <= table.Count(); ++i)
            if (const HopEntry *e = table.At(i); e && e->Filled())
                help.Properties.push_back({e->Object, e->Property, e->IsText, e->Access, e->System, e->MinVal,
                                           e->MaxVal});
        std::string halText;
        // The HAL file is read again as plain text for the property notes; if that read fails, the
        // properties stay without notes.
        if (ReadWholeFile(TargetsFolder + "/" + t.HalFile, halText))
            ReadPropertyNotes(halText, help.Properties);
        targets.push_back(std::move(help));
    }
    return targets;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::cerr << "usage: mvathelp OUTPUT TEMPLATE DATAFOLDER" << std::endl;
        return 2;
    }
    const std::string output = argv[1], data = argv[3];
    std::string html;
    if (!ReadWholeFile(argv[2], html)) {
        std::cerr << "mvathelp: cannot read " << argv[2] << std::endl;
        return 1;
    }
    // Both language versions are read; help is written only when both command lists are present.
    const LanguageSet older = ReadLanguageSet(data, 3.0f), newer = ReadLanguageSet(data, 4.0f);
    if (older.Commands.empty() || newer.Commands.empty()) {
        std::cerr << "mvathelp: the language data files are missing in " << data << std::endl;
        return 1;
    }
    const std::vector<TargetHelp> targets = ReadTargets(data + "/targets");
    // The language help and then the compiler error help are inserted before the end of the
    // template's body.
    if (!WriteFileReplacing(output, InsertBeforeBodyEnd(html, LanguageHelpHtml(older, newer, targets) +
                                                                  CompilerErrorHelpHtml()))) {
        std::cerr << "mvathelp: cannot write " << output << std::endl;
        return 1;
    }
    return 0;
}
