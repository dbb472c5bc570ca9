#pragma once
#include <QString>

// A small project in a folder of its own: main.src (a FOR loop, a CALL of a
// library SUB, a GOSUB, a FUNCTION) and the library source mylib.src. The
// line numbers below are the tests' expectations.
//   main.src  7 TOTAL = 0      8 FOR I = 1 TO 5   9 TOTAL = TOTAL + I
//            11 CALL ADDUP(10) 12 GOSUB MORE     13 R = TWICE(TOTAL)
//            14 RESULT = R     17 TOTAL = TOTAL + 100 (the GOSUB's body)
//            23 T = X * 2 (in FUNCTION TWICE)
//   mylib.src 3 TOTAL = TOTAL + N (in SUB ADDUP)
// RESULT is ?GN10001: 250 when nothing is changed.
// With Worker, PROCESS MAIN launches PROCESS WORKER on VTP 2 first (line 7),
// and WORKER counts W on line 28.
QString WriteDebugProject(const QString &Folder, bool Worker = false);
