// Writes the installed copies of the simulated MV-31's factory files as flash
// program files: the unit parameter data of each serial number given, and the
// system and standard programs. Run by the build.
//   mvsysfiles TARGETS_DIR SYSTEM_DIR STANDARD_DIR SERIAL...
#include "ApfFile.h"
#include "FactoryFlash.h"
#include "FlashLayout.h"
#include "SimTarget.h"

#include <cstdio>
#include <string>

namespace
{
ApfFile ToApf(const mvsim::FlashFile &File)
{
    ApfFile apf;
    apf.FileID = static_cast<int32_t>(File.id);
    for (const mvsim::FlashItem &item : File.items)
        apf.Items.push_back(MakeFlashItem(static_cast<int32_t>(item.id), static_cast<int32_t>(item.type),
                                          mvsim::ItemText(item)));
    return apf;
}

bool Write(const std::string &Path, const mvsim::FlashFile &File)
{
    std::string error;
    if (WriteApfFile(Path, ToApf(File), error))
        return true;
    std::fprintf(stderr, "mvsysfiles: %s: %s\n", Path.c_str(), error.c_str());
    return false;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: mvsysfiles TARGETS_DIR SYSTEM_DIR STANDARD_DIR SERIAL...\n");
        return 2;
    }
    const std::string systemDir = argv[2], standardDir = argv[3];
    mvsim::SimTarget target;
    std::string error;
    if (!mvsim::LoadSimTarget(argv[1], 1, "", target, error)) {
        std::fprintf(stderr, "mvsysfiles: %s\n", error.c_str());
        return 1;
    }
    bool ok = true;
    for (int i = 4; i < argc; ++i) {
        const std::string serial = argv[i];
        for (const mvsim::FlashFile &f : mvsim::FactoryFiles(target, serial))
            if (f.id == 0x20000)
                ok = Write(systemDir + "/" + serial + ".apf", f) && ok;
    }
    for (const mvsim::FlashFile &f : mvsim::FactoryFiles(target, "SN000001")) {
        const uint32_t number = f.id - 0x30000;
        if ((f.id >> 16) != 3)
            continue;
        char name[32];
        std::snprintf(name, sizeof name, number < 10 ? "SYS%02u.apf" : "STD%02u.apf", number);
        ok = Write((number < 10 ? systemDir : standardDir) + "/" + name, f) && ok;
    }
    return ok ? 0 : 1;
}
