/*
 * Keeps one compilation's variables, processes, subs, functions and labels in vectors in
 * declaration order, with hash maps so lookups avoid scanning. names_ tracks, for each name, its
 * first variable record, how many variable records it has and which other tables hold it.
 * Name-scope and name-file keys are built only once a second variable of a name arrives, so a
 * single-use name is resolved through firstVariable. Compound keys join two strings with a \x01
 * byte. Inserts cut names and scopes to 32 characters, and each Find either cuts its query or
 * rejects a longer one.
 */
#include "SymbolTables.h"

#include "SourceReader.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<std::string_view, 54> kReserved{
    "PROCESS", "FUNCTION", "SUB",   "GLOBAL", "LOCAL",     "IMPORT", "EXPORT",  "CONST",
    "END",     "EXIT",     "LET",   "LOOP",   "FOR",       "TO",     "STEP",    "NEXT",
    "IF",      "THEN",     "ELSE",  "SELECT", "CASE",      "GOTO",   "GOSUB",   "LABEL",
    "RETURN",  "CALL",     "LAUNCH", "FILE",  "WITH",      "ME",     "STOP",    "HALT",
    "RESUME",  "WAIT",     "VAL",   "STR",    "ISTR",      "INT",    "ABS",     "LEN",
    "NOT",     "NEG",      "LOG",   "EXP",    "CHR",       "ASC",    "MID",     "HALTUNTIL",
    "SIN",     "HEX",      "SETBYTE", "GETBYTE", "NUMERIC", "STRING"};

// Every built-in name also appears in kReserved.
constexpr std::array<std::string_view, 18> kBuiltins{
    "VAL", "STR", "ISTR", "INT", "ABS", "LEN", "NOT", "NEG", "LOG",
    "EXP", "CHR", "ASC",  "MID", "HALTUNTIL", "SIN", "HEX", "GETBYTE", "ME"};

// Returned by reference for a scope without parameters, so the reference stays valid after the
// call.
const std::vector<int> kNoRecords;

// -1 marks a missing key, the same value the Find methods return.
int Lookup(const std::unordered_map<std::string, int> &map, const std::string &key)
{
    auto it = map.find(key);
    return it == map.end() ? -1 : it->second;
}

// "_GLOBAL" also starts with '_', so it counts as file-wide here and global records enter the
// file-scope index too.
bool IsFileScope(std::string_view scope) { return !scope.empty() && scope[0] == '_'; }

} // namespace

std::string Cut32(std::string_view Text) { return std::string(Text.substr(0, kNameWidth)); }

namespace {
void CutInPlace(std::string &Text)
{
    if (Text.size() > kNameWidth)
        Text.resize(kNameWidth);
}
} // namespace

bool IsReserved(std::string_view Name)
{
    // A 40-character name is tested on its first 32 characters.
    std::string_view cut = Name.substr(0, kNameWidth);
    // Every reserved word is made of capital letters only.
    if (cut.empty() || cut.back() < 'A' || cut.back() > 'Z')
        return false;
    // A name whose last character is not A through Z has already been rejected without this scan.
    for (std::string_view r : kReserved)
        if (SameText(r, cut))
            return true;
    return false;
}

bool IsBuiltinFunction(std::string_view Name)
{
    for (std::string_view b : kBuiltins)
        if (SameText(b, Name))
            return true;
    return false;
}

std::string SymbolTables::Key(std::string_view a, std::string_view b)
{
    std::string key;
    key.reserve(a.size() + b.size() + 1);
    // The \x01 separator keeps ("AB","C") and ("A","BC") apart as different keys.
    key.append(a).push_back('\x01');
    key.append(b);
    return key;
}

const std::string &SymbolTables::LookupKey(std::string_view a, std::string_view b) const
{
    // The returned reference is overwritten by the next call, so each key is used before the next
    // one is built.
    keyBuffer_.assign(a).push_back('\x01');
    keyBuffer_.append(b);
    return keyBuffer_;
}

void SymbolTables::IndexVariable(int i)
{
    const VariableRecord &r = variables_[i];
    // try_emplace keeps an existing entry, so each key maps to its earliest record.
    varByNameScope_.try_emplace(Key(r.name, r.scope), i);
    varByNameFile_.try_emplace(Key(r.name, r.file), i);
    if (IsFileScope(r.scope))
        varByNameFileUnd_.try_emplace(Key(r.name, r.file), i);
}

void SymbolTables::ReserveForSource(int64_t SourceBytes)
{
    // About one variable and one label per 64 characters; unused room is never touched.
    size_t records = static_cast<size_t>(std::clamp<int64_t>(SourceBytes / 64, 0, int64_t{1} << 24));
    variables_.reserve(records);
    labels.reserve(records);
}

void SymbolTables::AddVariable(VariableRecord r)
{
    // For a name X, the first record only sets firstVariable; the second indexes the first record
    // and then itself; later records index only themselves.
    CutInPlace(r.name);
    CutInPlace(r.scope);
    int i = static_cast<int>(variables_.size());
    // Parameters are listed per scope in declaration order for ScopeRecords.
    if (r.kind == 'Y')
        parametersByScope_[r.scope].push_back(i);
    NameUse &use = names_[r.name];
    variables_.push_back(std::move(r));
    if (++use.variables == 1) {
        use.firstVariable = i;
        return;
    }
    if (use.variables == 2)
        IndexVariable(use.firstVariable);
    IndexVariable(i);
}

void SymbolTables::AddProcess(ProcessRecord r)
{
    CutInPlace(r.name);
    names_[r.name].tables |= kProcessBit;
    // A duplicate name keeps the index of the first process.
    processByName_.try_emplace(r.name, static_cast<int>(processes.size()));
    processes.push_back(std::move(r));
}

void SymbolTables::AddSub(SubRecord r)
{
    CutInPlace(r.name);
    names_[r.name].tables |= kSubBit;
    subByName_.try_emplace(r.name, static_cast<int>(subs.size()));
    subs.push_back(std::move(r));
}

void SymbolTables::AddFunction(FunctionRecord r)
{
    CutInPlace(r.name);
    names_[r.name].tables |= kFunctionBit;
    functionByName_.try_emplace(r.name, static_cast<int>(functions.size()));
    functions.push_back(std::move(r));
}

void SymbolTables::AddLabel(LabelRecord r)
{
    CutInPlace(r.name);
    CutInPlace(r.scope);
    if (!IsFileScope(r.name)) // internal labels ("_ID...") can never clash with a name
        names_[r.name].tables |= kLabelBit;
    // A duplicate name and scope pair keeps the first label.
    labelByNameScope_.try_emplace(Key(r.name, r.scope), static_cast<int>(labels.size()));
    labels.push_back(std::move(r));
}

bool SymbolTables::IsNameFree(std::string_view Name, std::string_view Scope, std::string_view File) const
{
    // The name and scope are cut as records are, so a longer name clashes with its 32-character
    // form.
    std::string name(Name.substr(0, kNameWidth));
    std::string_view scope = Scope.substr(0, kNameWidth);
    auto found = names_.find(name);
    if (found == names_.end())
        return true;
    const NameUse &use = found->second;
    // Rule 4: a process, sub or function of that name.
    if (use.tables & (kProcessBit | kSubBit | kFunctionBit))
        return false;
    // Rule 3: a label of the scope.
    if ((use.tables & kLabelBit) && Lookup(labelByNameScope_, LookupKey(name, scope)) >= 0)
        return false;
    if (use.variables == 0)
        return true;
    if (use.variables == 1) {
        const VariableRecord &r = variables_[use.firstVariable];
        // Rule 1: either scope global (two block scopes are not compared).
        if (r.scope == "_GLOBAL" || scope == "_GLOBAL")
            return false;
        // Rule 2: either scope file-wide, and the record declared in File.
        return !((IsFileScope(scope) || IsFileScope(r.scope)) && r.file == File);
    }
    // With two or more records, a global declaration or any global record is a clash; otherwise a
    // file-wide declaration clashes with any record from File, and a block declaration with a
    // file-wide or global one from File.
    if (scope == "_GLOBAL" || Lookup(varByNameScope_, LookupKey(name, "_GLOBAL")) >= 0)
        return false;
    return !(IsFileScope(scope) ? Lookup(varByNameFile_, LookupKey(name, File)) >= 0
                                : Lookup(varByNameFileUnd_, LookupKey(name, File)) >= 0);
}

bool SymbolTables::FindVariable(std::string_view Name, std::string_view Scope, std::string_view CurrentFile,
                                VariableFound &Found) const
{
    // Unlike IsNameFree, this does not cut a longer name; it never matches.
    if (Name.size() > kNameWidth)
        return false; // records hold at most 32 characters
    auto found = names_.find(std::string(Name));
    if (found == names_.end() || found->second.variables == 0)
        return false;
    const NameUse &use = found->second;
    std::string_view scope = Scope.substr(0, kNameWidth);
    int best = -1;
    if (use.variables == 1) {
        const VariableRecord &r = variables_[use.firstVariable];
        if (r.scope == scope || r.scope == "_GLOBAL" || (IsFileScope(r.scope) && r.file == CurrentFile))
            best = use.firstVariable;
    } else {
        // The scope, global and file-wide candidates are looked up, and the lowest index, meaning
        // the earliest declared, wins.
        best = Lookup(varByNameScope_, LookupKey(Name, scope));
        for (int i : {Lookup(varByNameScope_, LookupKey(Name, "_GLOBAL")),
                      Lookup(varByNameFileUnd_, LookupKey(Name, CurrentFile))})
            if (i >= 0 && (best < 0 || i < best))
                best = i;
    }
    if (best < 0)
        return false;
    const VariableRecord &r = variables_[best];
    Found.dataType = r.dataType;
    Found.kind = r.kind;
    Found.location = r.location;
    Found.index = best;
    return true;
}

int SymbolTables::FindProcess(std::string_view Name) const
{
    // Records hold cut names, so a longer query cannot match and gives -1.
    return Name.size() > kNameWidth ? -1 : Lookup(processByName_, std::string(Name));
}

int SymbolTables::FindSub(std::string_view Name) const
{
    return Name.size() > kNameWidth ? -1 : Lookup(subByName_, std::string(Name));
}

int SymbolTables::FindFunction(std::string_view Name) const
{
    return Name.size() > kNameWidth ? -1 : Lookup(functionByName_, std::string(Name));
}

int SymbolTables::FindLabel(std::string_view Name, std::string_view Scope) const
{
    // Unlike the other Find methods, this one cuts the label name and scope before the lookup.
    return Lookup(labelByNameScope_, LookupKey(Name.substr(0, kNameWidth), Scope.substr(0, kNameWidth)));
}

const std::vector<int> &SymbolTables::ScopeRecords(std::string_view Scope) const
{
    auto it = parametersByScope_.find(Cut32(Scope));
    return it == parametersByScope_.end() ? kNoRecords : it->second;
}
