#pragma once
#include <string>
#include <vector>

// The processor status window's requests and how their answers read. Several
// queries joined by ":" are answered by their values joined by ":".
namespace VtpQueries
{

inline constexpr int StatusID = 100;  // run states of the four VTPs
inline constexpr int DetailsID = 101; // registers of the chosen VTP
inline constexpr int VtpCount = 4;

// "?VN103:?VN203:?VN303:?VN403"
std::string StatusRequest();
// "?VNn00:?VNn01:?VNn02:?VNn04:?VNn06:?VNn07:?VSn06:?VSn07" for VTP n.
std::string DetailRequest(int Vtp);

// An answer cut at each ":": empty text, or text beginning with ":", gives no
// pieces; an empty piece further on stays empty (it reads as 0).
std::vector<std::string> SplitAnswer(const std::string &Answer);

// Tab caption of VTP n in run state State, e.g. "#1:  Running    ".
std::string RunStateCaption(int Vtp, int State);
// -1 "RAM", 0 "(none)", otherwise "File#: " and the number.
std::string SourceText(long long Source);
// A register value as a single-precision number in its plain text form.
std::string SingleText(double Value);

// The details in the order the detail request asks for them.
struct Details {
    long long Source = 0;
    long long ProgramCounter = 0;
    long long StackCounter = 0;
    long long SuspendTime = 0;
    long long AccumNumeric = 0; // kept rounded to integers
    long long ScratchNumeric = 0;
    std::string AccumNumericText = "0";
    std::string ScratchNumericText = "0";
    std::string AccumString = "\"\"";
    std::string ScratchString = "\"\"";
};
// Missing pieces keep the values of Previous.
Details ReadDetails(const std::vector<std::string> &Pieces, const Details &Previous);

} // namespace VtpQueries
