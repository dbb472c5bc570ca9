#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// One hardware object property of the target's property table.
struct TargetProperty {
    std::string object, property; // as read; empty entries match no name
    char dataType = 0;            // 'N' or 'S'
    int access = 0;               // 0 read and write, 1 read-only, 2 write-only
    bool system = false;
    float minVal = 0, maxVal = 0; // the range the data file gives (help texts only)
};

// The target of one compilation: its VTP limits and its property table.
struct TargetRecord {
    std::string name;
    float version = -1;
    std::string halFile, vtpFile;
    float versionNum = 0;
    int32_t vtps = 0, labels = 0, size = 0, localVar = 0, globalVar = 0, stack = 0,
            startStack = 0, stringSize = 0, maxLoop = 0, globalVarOffset = 10000;
    std::vector<TargetProperty> properties;             // entries 1..NumHops at [index - 1]
    std::unordered_map<std::string, int> propertyIndex; // "OBJECT\x01PROPERTY" -> first index

    // Registers of a text variable: the whole part of String / 4.
    int32_t TextRegisters() const { return stringSize / 4; }
};

// Outcome of loading a target: 0, or an error code 1000..1003 with its detail.
struct TargetLoadResult {
    int error = 0;
    std::string detail;
};

// Finds the entry of TargetName / TargetVersion in "targets.dat" of Folder and
// loads its VTP and HAL data files into Target.
TargetLoadResult LoadTarget(const std::string &Folder, const std::string &TargetName,
                            float TargetVersion, TargetRecord &Target);

struct PropertyInfo {
    char dataType = 0;
    int access = 0;
    bool system = false;
    std::string operand; // "HN12", "HS7"
};

// Looks a property name OBJECT.PROPERTY up; false when the target has none.
bool FindProperty(const TargetRecord &Target, const std::string &Name, PropertyInfo &Info);
