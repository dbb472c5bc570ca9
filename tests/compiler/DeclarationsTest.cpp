// Scope rules, name rules and register allocation.

#include "CompilerErrors.h"
#include "CompilerTestSupport.h"
#include "InstructionForms.h"
#include "SymbolTables.h"

#include <gtest/gtest.h>

namespace {

using compiler_test::Result;
using compiler_test::TempProject;

std::string Error(int code, int line, const std::string &file = "main.src")
{
    return ErrorLine(code, ErrorMessage(code), "L=" + std::to_string(line) + ",F=" + file);
}

// Each process's X gets its own register, GN1 for A and GN2 for B, instead of both reusing GN1.
TEST(DeclarationsTest, LocalsOfTwoProcessesAreSeparate)
{
    Result r = compiler_test::CompileSource("PROCESS A\nLOCAL NUMERIC X\nX = 1\nEND PROCESS\n"
                                            "PROCESS B\nLOCAL NUMERIC X\nX = 2\nEND PROCESS\n");
    EXPECT_EQ(r.errors, 0);
    EXPECT_EQ(r.code, "BUF1X1TIN1GN1ZS0X2TIN2GN2ZS0");
}

// In a.src, the file-scope X and the process-local X clash (1023 on a.src's third line). b.src's
// local X raises nothing, even though a.src has a file-scope X.
TEST(DeclarationsTest, FileScopeClashesOnlyWithinItsFile)
{
    TempProject p;
    p.Source("a.src", "LOCAL NUMERIC X\nPROCESS A\nLOCAL NUMERIC X\nEND PROCESS\n");
    p.Source("b.src", "PROCESS B\nLOCAL NUMERIC X\nX = 1\nEND PROCESS\nLOCAL NUMERIC Y\n");
    p.Source("c.src", "PROCESS C\nY = 1\nEND PROCESS\n");
    Result r = p.Compile("CD");
    // Y is file-scoped to b.src: c.src does not see it.
    EXPECT_EQ(r.errorLines, (std::vector<std::string>{Error(1023, 3, "a.src"), Error(1031, 2, "c.src")}));
}

// The clash is reported on the FUNCTION line (4), not on the earlier LOCAL F.
TEST(DeclarationsTest, NamesOfRoutinesClashWithEveryVariable)
{
    Result r = compiler_test::CompileSource("PROCESS A\nLOCAL NUMERIC F\nEND PROCESS\nFUNCTION NUMERIC F\nEND FUNCTION\n"
                                            "SUB T\nLOCAL NUMERIC X\nLOCAL NUMERIC X\nEND SUB\n",
                                            "CD");
    // The second X of one block is accepted; lookups find the first.
    EXPECT_EQ(r.errorLines, (std::vector<std::string>{Error(1023, 4)}));
}

// The hex constant is written as 16 and 1.5E-3 as 0.0015, while the string keeps its comma. T
// lands at GS2 because X already holds register 1.
TEST(DeclarationsTest, ConstantsKeepTheirValueText)
{
    Result r = compiler_test::CompileSource("CONST K = 0X10\nCONST S = \"A,B\"\nCONST E = 1.5E-3\nPROCESS P\n"
                                            "LOCAL NUMERIC X\nLOCAL STRING T\nX = K\nT = S\nX = E\nEND PROCESS\n");
    ASSERT_EQ(r.errors, 0);
    EXPECT_EQ(r.code, "BUF1X1TIN16GN1TIS\"A,B\"GS2TIN0.0015GN1ZS0");
}

// The declaration of the 40-character name is accepted, but using the same full name afterwards
// finds nothing, giving 1031 on the assignment line.
TEST(DeclarationsTest, LongNamesAreCutWhenRecordedAndMissedWhenUsed)
{
    std::string name40 = "ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJ";
    Result r = compiler_test::CompileSource("PROCESS P\nLOCAL NUMERIC " + name40 + "\n" + name40 +
                                                " = 1\nEND PROCESS\n",
                                            "CD");
    EXPECT_EQ(r.errorLines, (std::vector<std::string>{Error(1031, 3)}));
}

// The 1024 is reported on the END PROCESS line (10), not on the EXPORT line (8).
TEST(DeclarationsTest, FunctionResultsCountDownFromTheTopOfTheGlobalSpace)
{
    Result r = compiler_test::CompileSource("FUNCTION NUMERIC A\nEND FUNCTION\nFUNCTION STRING B\nEND FUNCTION\n"
                                            "FUNCTION NUMERIC C\nEND FUNCTION\n"
                                            "PROCESS P\nEXPORT NUMERIC R 83\nIMPORT STRING Q 60\nEND PROCESS\n",
                                            "CD");
    // A GN100, B GS84 (84..99), C GN83: the EXPORT at 83 collides, the IMPORT at 60 does not.
    EXPECT_EQ(r.errorLines, (std::vector<std::string>{Error(1024, 10)}));
}

// MV-SHARED: LocalVar 10, GlobalVar 6, String 8 (two registers a text). Function
// results count down from register 6 in the registers the variables count up in:
// a variable reaching a result's register is refused rather than shared.
TEST(DeclarationsTest, VariablesNeverShareRegistersWithFunctionResults)
{
    // Writes `count` declarations named with consecutive letters from `first`, for example
    // ("LOCAL","NUMERIC",3,'M') gives M, N and O.
    auto declare = [](const char *kind, const char *type, int count, char first) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += std::string(kind) + " " + type + " " + static_cast<char>(first + i) + "\n";
        return text;
    };
    const std::string numericF = "FUNCTION NUMERIC F\nEND FUNCTION\n"; // GN6
    const std::string textF = "FUNCTION STRING F\nEND FUNCTION\n";     // GS5: registers 5 and 6
    // In every failing row, `errorLine` is the END PROCESS line. For example, in the fourth row
    // three numerics take 1 to 3, and the string needs 4 and 5, which reaches G's register 5.
    struct {
        std::string globals, locals;
        int errorLine; // 0: compiles
    } rows[] = {
        {numericF, declare("LOCAL", "NUMERIC", 5, 'A'), 0},
        {numericF + declare("GLOBAL", "NUMERIC", 3, 'A'), declare("LOCAL", "NUMERIC", 3, 'M'), 10},
        {textF, declare("LOCAL", "NUMERIC", 4, 'A'), 0},
        {textF, declare("LOCAL", "NUMERIC", 3, 'A') + declare("LOCAL", "STRING", 1, 'S'), 8},
        {textF, declare("LOCAL", "NUMERIC", 3, 'A') + declare("LOCAL", "NUMERIC", 1, 'S') +
                    declare("LOCAL", "NUMERIC", 1, 'T'), 9},
        {"", declare("LOCAL", "NUMERIC", 10, 'A'), 0},
    };
    // A fresh project per row keeps one row's declarations out of the next row.
    for (const auto &row : rows) {
        TempProject p;
        p.Option("Target", "MV-SHARED");
        p.Option("Version", "1");
        p.Source("main.src", row.globals + "PROCESS P\n" + row.locals + "END PROCESS\n");
        Result r = p.Compile("CD");
        std::vector<std::string> expected;
        if (row.errorLine)
            expected.push_back(Error(1024, row.errorLine));
        EXPECT_EQ(r.errorLines, expected) << row.globals << row.locals;
    }
}

TEST(SymbolTablesTest, FindVariableTakesTheFirstVisibleRecord)
{
    SymbolTables t;
    auto add = [&](const char *name, const char *scope, const char *file, const char *location) {
        VariableRecord r;
        r.name = name;
        r.scope = scope;
        r.file = file;
        r.location = location;
        t.AddVariable(r);
    };
    add("X", "P", "a.src", "GN1");
    add("X", "_a.src", "a.src", "GN2");
    add("X", "_GLOBAL", "b.src", "GN3");
    add("Y", "_b.src", "b.src", "GN4");
    add("Y", "Q", "b.src", "GN5");
    struct {
        const char *name, *scope, *file, *location;
    } rows[] = {
        {"X", "P", "a.src", "GN1"}, {"X", "Q", "a.src", "GN2"}, {"X", "Q", "b.src", "GN3"},
        {"Y", "Q", "b.src", "GN4"}, {"Y", "Q", "c.src", "GN5"}, {"Y", "P", "c.src", nullptr},
        {"x", "P", "a.src", nullptr},
    };
    for (const auto &row : rows) {
        VariableFound found;
        bool ok = t.FindVariable(row.name, row.scope, row.file, found);
        EXPECT_EQ(ok, row.location != nullptr) << row.name << " " << row.scope << " " << row.file;
        // The location is only compared for rows that expect a hit and actually found one.
        if (ok && row.location)
            EXPECT_EQ(found.location, row.location) << row.name << " " << row.scope << " " << row.file;
    }
    // IsNameFree takes a name, a scope and a file, in the same order as FindVariable.
    EXPECT_FALSE(t.IsNameFree("X", "R", "c.src"));   // a global X
    EXPECT_FALSE(t.IsNameFree("Y", "R", "b.src"));   // b.src's file-scope Y
    EXPECT_TRUE(t.IsNameFree("Y", "R", "c.src"));
    EXPECT_FALSE(t.IsNameFree("Y", "_c.src", "b.src"));
    EXPECT_FALSE(t.IsNameFree("Y", "_GLOBAL", "c.src"));
    // HALTUNTIL is a reserved word, while ASM, although it is a statement keyword, is not.
    EXPECT_TRUE(IsReserved("HALTUNTIL"));
    EXPECT_FALSE(IsReserved("ASM"));
}

// Every listing the emitter writes decodes into whole instructions of the table.
TEST(InstructionFormsTest, EmittedCodeDecodesWithTheTable)
{
    // The source is built to make the emitter produce every instruction form listed below at least
    // once.
    Result r = compiler_test::CompileSource(
        "SUB S(NUMERIC A)\nLOOP 2\nEXIT LOOP\nEND LOOP\nEND SUB\n"
        "FUNCTION STRING F(STRING T)\nEND FUNCTION WITH T + \"X\"\n"
        "PROCESS P\nLOCAL NUMERIC X\nLOCAL STRING Y\nCONST K = 3\n"
        "X = -2.5 + ABS(X) - NEG(X) * INT(X) / NOT(X) OR LOG(X) AND EXP(X) bAND SIN(X) bXOR K\n"
        "X = X / 2\n"
        "Y = STR(X) + ISTR(X) + CHR(X) + HEX(X, 2) + MID(Y, 2) + F(Y)\n"
        "X = VAL(Y) + LEN(Y) + ASC(Y, 1) + GETBYTE(4) + HALTUNTIL(X) + ME\n"
        "IF X < 1 THEN\nELSE\nEND IF\nIF X > 1 AND X <= 2 AND X >= 3 AND X <> 4 THEN\nEND IF\n"
        "FOR X = 1 TO 3\nNEXT X\nSELECT Y\nCASE \"A\"\nCASE ELSE\nEND SELECT\n"
        "CALL S(X)\nCALL WAIT(1)\nCALL SETBYTE(1, X)\nGOSUB L\nLABEL L\nRETURN\n"
        "LAUNCH PROCESS P WITH 2\nLAUNCH FILE 5 WITH ME\nSTOP 1\nHALT 2\nRESUME 3\nTONEA.FREQ = X\nEND PROCESS\n");
    ASSERT_EQ(r.errors, 0) << r.errorLines.at(0);
    std::string seen;
    // Walks the code by decoding at `at` and advancing by the decoded length. If a decode fails,
    // the assertion ends the walk and shows the 20 characters where it stopped.
    for (size_t at = 0; at < r.code.size();) {
        auto instruction = vtp::DecodeInstruction(r.code, at);
        ASSERT_TRUE(instruction) << "at " << at << ": " << r.code.substr(at, 20);
        // Each code is recorded followed by a space, which is the form the list below searches
        // for.
        seen += std::string(instruction->form->code) + " ";
        at += instruction->length;
    }
    for (const char *code : {"AA ", "Aa ", "Ad ", "As ", "AS ", "AM ", "AD ", "AO ", "AN ", "An ", "AX ", "AE ", "AQ ", "AL ",
                             "AG ", "AI ", "AJ ", "AH ", "Ar ", "MN ", "MA ", "MI ", "MT ", "MS ", "Ms ", "MF ",
                             "ML ", "Ml ", "Me ", "MC ", "MM ", "Mt ", "EW ", "ME ", "W ", "Aw ", "JU ", "JT ",
                             "JF ", "BU ", "CL ", "X ", "SJ ", "SR ", "SP ", "SA ", "SO ", "SQ ", "ZS ", "ZH ",
                             "ZR ", "ZL ", "ZF ", "T "})
        EXPECT_NE(seen.find(code), std::string::npos) << code;
}

// The doubled quote inside the string immediate is part of one operand. Decoding at offset 2 skips
// "XX", and "CLIN0F12" is the 8-character CL instruction. FindInstructionForm separates codes by
// case, so "Ms" and "MS" are different ops.
TEST(InstructionFormsTest, DecodesOperands)
{
    auto d = vtp::DecodeInstruction("TIS\"a\"\"b\"VS6", 0);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->operands, (std::vector<std::string>{"IS\"a\"\"b\"", "VS6"}));
    d = vtp::DecodeInstruction("XXCLIN0F12SA", 2);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->form->op, vtp::Op::CL);
    EXPECT_EQ(d->length, 8u);
    EXPECT_FALSE(vtp::DecodeInstruction("TVN6IN5", 0));  // an immediate is no destination
    EXPECT_FALSE(vtp::DecodeInstruction("QQ", 0));
    EXPECT_EQ(vtp::FindInstructionForm("Ms")->op, vtp::Op::Ms);
    EXPECT_EQ(vtp::FindInstructionForm("MS")->op, vtp::Op::MS);
}

} // namespace
