#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Token types of a statement.
enum TokenType : uint8_t {
    TokNone = 0,      // no token at this index
    TokWord = 1,      // name or keyword, upper-cased
    TokNumber = 2,    // decimal as written, hexadecimal as decimal text
    TokSeparator = 3, // ( ) ,
    TokOperator = 4,  // + - * / = < > <= >= <> =< => OR AND BAND BXOR
    TokText = 5,      // text literal with its quotation marks
    TokDotted = 6,    // dotted name, upper-cased, WITH prefix applied
    TokInline = 7,    // contents of braces, upper-cased
};

inline constexpr int kMaxTokens = 50;      // entries 0..49 are filled
inline constexpr int kStatementSize = 51;  // entry 50 always empty

// A == B, first comparing sizes and first characters (keyword tests).
inline bool SameText(std::string_view A, std::string_view B)
{
    return A.size() == B.size() && (A.empty() || A[0] == B[0]) && A == B;
}

// One statement: parallel arrays of token texts and types. Reading past the
// last token (any index) yields empty text and type 0.
struct Statement {
    std::array<std::string, kStatementSize> text;
    std::array<uint8_t, kStatementSize> type{};
    // Columns of each token in its line: first character, one past the last.
    std::array<int32_t, kStatementSize> first{}, last{};
    int count = kMaxTokens; // entries that may hold a token
    int line = 0;           // the line of its file it was read from
    const std::string &Text(int i) const;
    int Type(int i) const { return i >= 0 && i < kStatementSize ? type[i] : int(TokNone); }
    bool Is(int i, std::string_view t) const { return Type(i) != TokNone && SameText(Text(i), t); }
    void Clear();
    // Exchanges the tokens with Other (entries past both counts are empty).
    void Swap(Statement &Other);
};

// Result codes of ReadStatement and TokenizeLine.
enum ReadResult { ReadOk = 0, ReadNoFile = 1, ReadEnd = 2, ReadOpenText = 3, ReadBadSymbol = 4 };

struct SourceEntry {
    std::string name;
    int kind = 1; // 1 project source (relative to the project folder), 2 library source (full path)
};

// The text after the last "\", "/" or ":" of Path.
std::string FileNameOf(std::string_view Path);

// Reads source files line by line and splits each line into a statement.
class SourceReader {
public:
    std::string projectFolder;
    std::vector<SourceEntry> sources; // numbered from 1 by SourcePath

    Statement stmt;
    int lineNumber = 0;        // physical lines read from the current file
    int64_t passChars = 0;     // characters of all lines read in this pass
    int64_t statementsRead = 0;
    int currentSource = 0;     // code-pass stream position, from 1
    std::string currentLine;   // the line being compiled
    std::string currentPath;
    std::string currentFile;   // FileNameOf(currentPath)
    std::function<void(int)> reportError; // 1011 / 1012 on the code-pass stream
    std::function<void()> onStatement;     // after every statement of the stream
    // Text of a source held in memory (an editor's buffer), or null to read the file.
    std::function<const std::string *(const std::string &Path)> textInMemory;
    int badColumn = -1; // column where the last line failed with ReadOpenText or ReadBadSymbol

    std::string SourcePath(int n) const;
    // Opens Path (an unreadable file ends the compilation as a failure).
    void OpenSource(const std::string &Path);
    int ReadStatement();
    void CloseSource();
    bool IsOpen() const { return open_; }

    struct LineResult {
        bool holdsStatement;
        int code;
    };
    LineResult TokenizeLine(std::string_view Line);

    // Code-pass stream over all sources: Mode 1 start, 2 next statement, 3 close.
    bool NextProjectStatement(int Mode);

    void PushWithPrefix(const std::string &Name);
    void PopWithPrefix();
    std::string TopWithPrefix() const;
    void ClearWithPrefixes() { withStack_.clear(); }

private:
    int StoreToken(int k, std::string_view text, uint8_t type, size_t from, size_t to);
    bool open_ = false;
    std::string content_;
    const std::string *memory_ = nullptr; // the text in memory being read, else content_
    size_t pos_ = 0;
    std::vector<std::string> withStack_;
};
