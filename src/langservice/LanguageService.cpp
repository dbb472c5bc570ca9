#include "LanguageService.h"

#include "AnalysisData.h"

namespace langservice {

class LanguageServiceCache {};

const char *KindName(SymbolKind Kind)
{
    switch (Kind) {
    case SymbolKind::Constant: return "CONST";
    case SymbolKind::Local: return "LOCAL";
    case SymbolKind::Global: return "GLOBAL";
    case SymbolKind::Export: return "EXPORT";
    case SymbolKind::Import: return "IMPORT";
    case SymbolKind::Parameter: return "parameter";
    case SymbolKind::Process: return "PROCESS";
    case SymbolKind::Sub: return "SUB";
    case SymbolKind::Function: return "FUNCTION";
    case SymbolKind::Label: return "LABEL";
    }
    return "";
}

LanguageService::LanguageService(std::string ProgramFolder)
    : programFolder_(std::move(ProgramFolder)), cache_(std::make_unique<LanguageServiceCache>())
{
}

LanguageService::~LanguageService() = default;

std::shared_ptr<const Analysis> LanguageService::Check(const CheckRequest &Request) const
{
    auto data = std::make_shared<AnalysisData>();
    data->projectFile = Request.projectFile;
    return std::make_shared<Analysis>(data);
}

} // namespace langservice
