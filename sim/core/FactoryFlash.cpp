/*
 * Builds a new instrument's flash. FactoryFiles lists the application, parameter and program files
 * as typed items. FactoryFlashImage lays those files into an image of erased 0xFF bytes sized by
 * the target. Program number n becomes file 0x30000 + n, with source name SYSn.src below 10 and
 * STDn.src from 10 on.
 */
#include "FactoryFlash.h"

#include "FactoryPrograms.h"

namespace mvsim {

namespace {

constexpr const char *kFactoryDate = "2 Nov 2026, 09:30:00";

// A deterministic stand-in for the application code: 4 KB that look like code.
std::string ApplicationCodeHex(const std::string &model)
{
    // Depends only on the model name, so a model always gets the same 4096 bytes (8192 hex
    // digits). The name is folded into the starting value, then each of the 4096 xorshift steps
    // yields one byte.
    static const char *digits = "0123456789ABCDEF";
    std::string hex;
    uint32_t x = 0x2545F491;
    for (char c : model)
        x = x * 33 + static_cast<unsigned char>(c);
    for (int i = 0; i < 4096; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        hex += digits[(x >> 4) & 15];
        hex += digits[x & 15];
    }
    return hex;
}

FlashFile ApplicationFile(const SimTarget &t)
{
    return {0x10000,
            {StringItem(0, "Primary " + t.name + " Application Program"),
             StringItem(1, "M" + t.name.substr(3) + "_CODE.x"), StringItem(2, kFactoryDate),
             BinaryItem(10, ApplicationCodeHex(t.name))}};
}

FlashFile ParameterFile(const SimTarget &t, const std::string &serial)
{
    return {0x20000,
            {StringItem(0, "Unit Parameter Data"), StringItem(1, serial + ".apf"),
             StringItem(2, t.name + " Sim"), StringItem(3, serial),
             StringItem(4, t.name + " Sim, hardware B, software " + t.ReportedVersion()),
             StringItem(7, "14 Oct 2026"), FloatItem(20, "1.0023"), FloatItem(21, "0.9987"),
             FloatItem(22, "-0.0141"), IntegerItem(30, 2048)}};
}

} // namespace

std::vector<FlashFile> FactoryFiles(const SimTarget &target, const std::string &serial)
{
    std::vector<FlashFile> files{ApplicationFile(target), ParameterFile(target, serial)};
    for (const FactoryProgram &p : FactoryPrograms()) {
        const std::string source = (p.number < 10 ? "SYS" : "STD") + std::to_string(p.number) + ".src";
        files.push_back({0x30000u + static_cast<uint32_t>(p.number),
                         {StringItem(0, p.title), StringItem(1, source), StringItem(2, kFactoryDate),
                          BigStringItem(11, p.objectCode)}});
    }
    return files;
}

std::vector<uint8_t> FactoryFlashImage(const SimTarget &target, const std::string &serial,
                                       std::string &error)
{
    FlashGeometry g{target.FlashBytes(), target.sectorSize, target.maxFiles, target.dirBase};
    // Every byte not written by a file or the directory stays 0xFF.
    std::vector<uint8_t> flash(static_cast<size_t>(g.totalBytes), 0xFF);
    if (!LayOutFiles(FactoryFiles(target, serial), g, flash, error))
        return {};
    return flash;
}

} // namespace mvsim
