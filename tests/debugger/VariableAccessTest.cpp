// Requests that read and write variables, from their symbol file locations.
#include "VariableAccess.h"

#include <gtest/gtest.h>

namespace
{

// Name is fixed because the requests are built from Kind, Type and Location alone.
SymbolVariable Var(char Kind, char Type, const char *Location)
{
    SymbolVariable v;
    v.Kind = Kind;
    v.Type = Type;
    v.Name = "V";
    v.Location = Location;
    return v;
}

// Most kinds read as "?" + location + "@" + VTP. Kind 'Y' instead puts the VTP after the first two
// characters and adds two per open loop to the rest: VS12 at VTP 3 with two loops gives VS3 and 12
// + 4 = 16. Constants and too-deep loops give an empty request.
TEST(VariableAccess, ReadRequests)
{
    struct Row {
        SymbolVariable v;
        int vtp, loops;
        const char *request;
    } rows[] = {
        {Var('V', 'N', "GN3"), 2, 0, "?GN3@2"},
        {Var('G', 'S', "GS20"), 1, 0, "?GS20@1"},
        {Var('E', 'N', "GN10001"), 4, 1, "?GN10001@4"},
        {Var('Y', 'N', "VN11"), 1, 0, "?VN111"},
        {Var('Y', 'S', "VS12"), 3, 2, "?VS316"}, // two open LOOPs: four entries above
        {Var('Y', 'N', "VN11"), 1, 45, ""},      // deeper than the queries reach
        {Var('C', 'N', "IN3.5"), 1, 0, ""},
    };
    for (const Row &r : rows)
        EXPECT_EQ(ReadRequest(r.v, r.vtp, r.loops), r.request) << r.v.Location;
}

// Values are trimmed and strings quoted. Exponents, non-numbers, strings with a carriage return,
// kind Y and constants are refused.
TEST(VariableAccess, WriteRequests)
{
    struct Row {
        SymbolVariable v;
        const char *value, *request; // empty request: refused
    } rows[] = {
        {Var('V', 'N', "GN3"), "42", ">GN3@1=42"},
        {Var('V', 'N', "GN3"), " -1.5 ", ">GN3@1=-1.5"},
        {Var('G', 'S', "GS20"), "a b", ">GS20@1=\"a b\""},
        {Var('I', 'N', "GN10002"), "7", ">GN10002@1=7"},
        {Var('V', 'N', "GN3"), "1e5", ""},
        {Var('V', 'N', "GN3"), "abc", ""},
        {Var('V', 'S', "GS20"), "a\rb", ""},
        {Var('Y', 'N', "VN11"), "1", ""},
        {Var('C', 'N', "IN3"), "1", ""},
    };
    for (const Row &r : rows) {
        std::string error;
        EXPECT_EQ(WriteRequest(r.v, 1, r.value, error), r.request) << r.value;
        // The error text is filled exactly when the request is empty.
        EXPECT_EQ(error.empty(), *r.request != 0) << r.value << ": " << error;
    }
}

// A constant carries its value in Location, after the first two characters. A string constant is
// unquoted and its doubled quote made single.
TEST(VariableAccess, ConstantValues)
{
    std::string value;
    ASSERT_TRUE(ConstantValue(Var('C', 'N', "IN3.5"), value));
    EXPECT_EQ(value, "3.5");
    ASSERT_TRUE(ConstantValue(Var('C', 'S', "IS\"a\"\"b\""), value));
    EXPECT_EQ(value, "a\"b");
    EXPECT_FALSE(ConstantValue(Var('V', 'N', "GN3"), value));
}

} // namespace
