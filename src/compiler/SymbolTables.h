#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

inline constexpr size_t kNameWidth = 32;

// A name or scope as kept in a record: cut to 32 characters.
std::string Cut32(std::string_view Text);

struct VariableRecord {
    std::string name, location, scope;
    char kind = 'V'; // V LOCAL, G GLOBAL, E EXPORT, I IMPORT, C CONST, Y parameter
    char dataType = 'N';
    int line = 0;
    std::string file;
};
struct ProcessRecord {
    std::string name, label;
    int32_t startFlag = 0;
    int line = 0;
    std::string file;
};
struct SubRecord {
    std::string name, scope = "_GLOBAL";
    int32_t paramCount = 0;
    int line = 0;
    std::string file;
    int32_t entry = 0;
};
struct FunctionRecord {
    std::string name, resultRegister, scope = "_GLOBAL";
    int32_t paramCount = 0;
    char resultType = 'N';
    int line = 0;
    std::string file;
    int32_t entry = 0;
};
struct LabelRecord {
    std::string name, marker, scope;
    int64_t statement = 0;
    int line = 0;
    std::string file;
    int32_t address = 0;
};

struct VariableFound {
    char dataType = 0, kind = 0;
    std::string location;
    int index = -1;
};

// The symbol tables of one compilation, in declaration order, with indexes
// that keep the results of a scan in table order (the first record wins).
class SymbolTables {
public:
    // Room for the records of about SourceBytes characters of source; a hint only.
    void ReserveForSource(int64_t SourceBytes);
    const std::vector<VariableRecord> &Variables() const { return variables_; }
    std::vector<VariableRecord> &Variables() { return variables_; }
    std::vector<ProcessRecord> processes;
    std::vector<SubRecord> subs;
    std::vector<FunctionRecord> functions;
    std::vector<LabelRecord> labels;

    void AddVariable(VariableRecord Record);
    void AddProcess(ProcessRecord Record);
    void AddSub(SubRecord Record);
    void AddFunction(FunctionRecord Record);
    void AddLabel(LabelRecord Record);

    // False when Name is taken for a declaration in Scope of File.
    bool IsNameFree(std::string_view Name, std::string_view Scope, std::string_view File) const;
    // The first visible record of Name (compared whole) from Scope in CurrentFile.
    bool FindVariable(std::string_view Name, std::string_view Scope, std::string_view CurrentFile,
                      VariableFound &Found) const;

    // First record of that name (-1: none). Names are compared as given.
    int FindProcess(std::string_view Name) const;
    int FindSub(std::string_view Name) const;
    int FindFunction(std::string_view Name) const;
    int FindLabel(std::string_view Name, std::string_view Scope) const;

    // Indices of the parameter records of a scope, in order (a callee's parameters).
    const std::vector<int> &ScopeRecords(std::string_view Scope) const;

private:
    static std::string Key(std::string_view a, std::string_view b);
    // Key(a, b) in a reused buffer, for lookups.
    const std::string &LookupKey(std::string_view a, std::string_view b) const;
    mutable std::string keyBuffer_;
    std::vector<VariableRecord> variables_;
    // Every name in any table: its first variable record, the number of its
    // variable records, and which other tables hold it.
    struct NameUse {
        int firstVariable = -1;
        int variables = 0;
        unsigned tables = 0; // kProcessBit | kSubBit | kFunctionBit | kLabelBit
    };
    enum : unsigned { kProcessBit = 1, kSubBit = 2, kFunctionBit = 4, kLabelBit = 8 };
    void IndexVariable(int Index);
    std::unordered_map<std::string, NameUse> names_;
    // Names with two or more variable records only (the rest need no key):
    std::unordered_map<std::string, int> varByNameScope_;     // name, scope -> first
    std::unordered_map<std::string, int> varByNameFile_;      // name, file -> first
    std::unordered_map<std::string, int> varByNameFileUnd_;   // name, file (scope "_...") -> first
    std::unordered_map<std::string, std::vector<int>> parametersByScope_;
    std::unordered_map<std::string, int> processByName_, subByName_, functionByName_, labelByNameScope_;
};

// The 54 reserved words.
bool IsReserved(std::string_view Name);
// The 18 built-in function names.
bool IsBuiltinFunction(std::string_view Name);
