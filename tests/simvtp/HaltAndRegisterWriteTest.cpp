// What the debugger relies on: a VTP that halts itself reports the address of
// the instruction after its halt, inside a routine with the call's return
// address on the stack; resuming goes on there; registers can be written.
#include <gtest/gtest.h>

#include "VtpTestSupport.h"

using vtptest::Bench;

namespace
{

TEST(HaltSelf, CounterAfterTheHaltAndResumeGoesOn)
{
    Bench bench;
    // 0 ZH0, 3 TIN7GN1, 10 ZS0
    ASSERT_EQ(bench.LoadAndStart("ZH0TIN7GN1ZS0"), "OK");
    bench.Advance(2);
    EXPECT_EQ(bench.Ask("?VN103:?VN101:?VN102"), "2:3:0");
    EXPECT_EQ(bench.Ask("?GN1@1"), "0");
    EXPECT_EQ(bench.Ask("PR1"), "OK");
    bench.Advance(2);
    EXPECT_EQ(bench.Ask("?VN103:?GN1@1"), "0:7");
}

TEST(HaltSelf, InsideARoutineTheStackHoldsTheReturn)
{
    Bench bench;
    // 0 SPIN5, 5 SJIN15, 11 JUIN00025, 20 SO, 22 ZS0, 25 ZH0, 28 TVN11GN2, 36 SR
    ASSERT_EQ(bench.LoadAndStart("SPIN5SJIN15JUIN00025SOZS0ZH0TVN11GN2SR"), "OK");
    bench.Advance(2);
    EXPECT_EQ(bench.Ask("?VN103:?VN101:?VN102:?VN110:?VN111"), "2:28:2:20:5");
    bench.Ask("PR1");
    bench.Advance(2);
    EXPECT_EQ(bench.Ask("?VN103:?GN2@1:?VN102"), "0:5:0");
}

TEST(RegisterWrites, AnswerOkOrRefuse)
{
    Bench bench;
    ASSERT_EQ(bench.LoadAndStart("ZH0"), "OK");
    bench.Advance(1);
    struct Row {
        const char *request, *answer, *readBack, *value;
    } rows[] = {
        {">GN3@1=42.5", "OK", "?GN3@1", "42.5"},
        {">GN0@1=-7", "OK", "?GN0@1", "-7"},
        {">GS20@1=\"a \"b\"", "OK", "?GS20@1", "\"a \"\"b\""}, // taken as sent, as >HS
        {">GN10002@1=9", "OK", "?GN10002", "9"},
        {">GN3=5", "OK", "?GN3@1", "5"}, // the VTP started last
        {">GN3@1=1e5", "Err=Invalid value", "?GN3@1", "5"},
        {">GN3@1=", "Err=Invalid value", "?GN3@1", "5"},
        {">GS20@1=x", "Err=Invalid value", "?GS20@1", "\"a \"\"b\""},
        {">GN99999@1=1", "Err=Unknown variable", nullptr, nullptr},
        {">GN3@9=1", "Err=No VTP 9", nullptr, nullptr},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(bench.Ask(r.request), r.answer) << r.request;
        if (r.readBack)
            EXPECT_EQ(bench.Ask(r.readBack), r.value) << r.request;
    }
}

} // namespace
