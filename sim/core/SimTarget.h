#pragma once
#include <string>
#include <utility>
#include <vector>

namespace mvsim {

// One hardware property as the HAL data file describes it.
struct PropertyDef {
    int index = 0;
    std::string object;
    std::string property;
    bool isText = false;
    enum class Access { ReadWrite, ReadOnly, WriteOnly } access = Access::ReadWrite;
    bool system = false;
    double minimum = 0;
    double maximum = 0;
    std::string Name() const { return object + "." + property; }
    bool HasRange() const { return minimum != 0 || maximum != 0; }

    static PropertyDef Make(int index, std::string object, std::string property, bool isText, Access access,
                            double minimum = 0, double maximum = 0)
    {
        PropertyDef p;
        p.index = index;
        p.object = std::move(object);
        p.property = std::move(property);
        p.isText = isText;
        p.access = access;
        p.minimum = minimum;
        p.maximum = maximum;
        return p;
    }
};

// Everything the instrument takes from the installed target data files, so it
// speaks exactly what the environment expects of that target.
struct SimTarget {
    int type = 1;               // 1 MV-31, 2 MV-4410, 3 MV-6620
    std::string name;           // target name, e.g. "MV-31"
    std::string version;        // target version text, e.g. "4.00"
    int deviceTypeCode = 0;

    // communications
    char delimiter = '\r';
    std::string testCmd, nameQuery;
    int testRxLength = 0;
    int initSpeed = 0, speedMax = 0;
    std::vector<int> bauds;              // by speed index
    std::vector<std::string> speedCmds;  // by speed index

    // properties
    double hopVrs = 0;
    std::string halVersionCmd;
    std::vector<PropertyDef> properties; // by index - 1; an empty object marks an unused index

    // flash file system (geometry of the version the instrument reports)
    std::string ffsVersionCmd;
    int ffsVersion = 1;
    int flashKbit = 0, sectorSize = 0, maxFiles = 0, dirBase = 0;
    int FlashBytes() const { return flashKbit * 128; }
    int BlockBytes() const { return flashKbit * 16; }

    // virtual processors
    std::string vtpFile; // the VTP data file, for the sizes of the virtual processors
    std::string vtpVersionCmd;
    double vtpVersion = 0;

    // The version the instrument reports in its name: the target's version plus 0.10.
    std::string ReportedVersion() const;
};

// The model name of instrument type 1..3; empty for any other type.
std::string ModelName(int type);

// Loads the target of instrument type `type` from `targetsDir` (targets.dat and the
// four data files it names). Of several entries with the model's name the one with
// `wantedVersion` is taken, or the newest when `wantedVersion` is empty.
// False with a reason in `error` when the data are missing or unusable.
bool LoadSimTarget(const std::string &targetsDir, int type, const std::string &wantedVersion,
                   SimTarget &target, std::string &error);

// The HAL data file's property records (all "[HOPDATA]" sections); false when none was read.
bool LoadPropertyTable(const std::string &path, int numHops, std::vector<PropertyDef> &table);

} // namespace mvsim
