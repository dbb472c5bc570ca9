#pragma once
// Gathers what a check's compilation declares, looks up and reports.

#include "AnalysisData.h"
#include "CompileHooks.h"

#include <functional>
#include <map>
#include <string>

namespace langservice
{

class CheckRecorder : public CompileHooks
{
  public:
    // Normal turns the compiler's paths into the service's.
    CheckRecorder(AnalysisData &Data, std::function<std::string(const std::string &)> Normal);

    void Declared(const Compiler &C, NameTable Table, int Index, int Token) override;
    void Referred(const Compiler &C, NameTable Table, int Index, int Token) override;
    void RoutineEnded(const Compiler &C) override;
    void WithOpened(const Compiler &C, const std::string &Object) override;
    void WithClosed(const Compiler &C) override;
    void JumpAdded(const Compiler &C, size_t Fixup, int Token) override;
    void JumpResolved(const Compiler &C, size_t Fixup, NameTable Table, int Index) override;
    void Error(const Compiler &C, int Code, const std::string &Message, const std::string &Source,
               ErrorSpot Spot) override;

    // After the compilation: the symbols' names, types and counts from the
    // compiler's tables, the occurrences sorted, whole-line ranges filled in.
    void Finish(const Compiler &C);

  private:
    struct Site {
        std::string path;
        int line = 0, column = 0, endColumn = 0;
    };
    const std::string &PathOf(const Compiler &C);
    // The token's place on its line; false when the token is not on the current statement.
    bool TokenSite(const Compiler &C, int Token, Site &Out);
    std::vector<int> &SymbolsOf(NameTable Table);
    // The routine the code pass is in, as written at its declaration.
    std::string RoutineSpelling(const Compiler &C);
    void AddOccurrence(const Site &S, int Symbol, bool Declaration);

    AnalysisData &data_;
    std::function<std::string(const std::string &)> normal_;
    std::map<std::string, std::string> paths_; // compiler's path -> normal path
    const std::pair<const std::string, std::string> *lastPath_ = nullptr;
    std::vector<Occurrence> *lastOccurrences_ = nullptr;
    std::string lastOccurrencesPath_;
    int openRoutine_ = -1;          // symbol of the routine the declaration pass is in
    std::map<size_t, Site> jumps_;  // fix-up -> the name's place
    std::vector<size_t> openWiths_; // indices in data_.withs
};

} // namespace langservice
