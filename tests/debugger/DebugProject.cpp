#include "DebugProject.h"

#include "CliTestSupport.h"

QString WriteDebugProject(const QString &Folder, bool Worker)
{
    const QString prj = Folder + "/demo.prj";
    QByteArray p =
        "[GENERAL]\r\nName=demo\r\nPath=" + Folder.toLatin1() +
        "\r\nTitle=Demo\r\nProgramNumber=500\r\n\r\n[SOURCE]\r\nNumber=1\r\nSource1=main.src\r\n\r\n"
        "[SYMBOL]\r\nNumber=0\r\n\r\n[LIBRARY]\r\nNumber=1\r\nLib1=mylib\r\nLibFile1=" +
        Folder.toLatin1() +
        "/mylib.src\r\n\r\n[OPTIONS]\r\nTarget=MV-31\r\nVersion=3.20\r\nDebug=0\r\nStartVTP=1\r\n"
        "StartProcess=MAIN\r\nSystemAccess=0\r\nMaxErrorCount=20\r\nResetBeforeRun=0\r\n"
        "RunWithLauncher=0\r\n";
    cli_test::WriteText(prj, p);
    QByteArray main = "' Debugger demo\r\n"
                      "GLOBAL NUMERIC TOTAL\r\n"
                      "PROCESS MAIN\r\n"
                      "    EXPORT NUMERIC RESULT 1\r\n"
                      "    LOCAL NUMERIC I\r\n"
                      "    LOCAL NUMERIC R\r\n";
    main += Worker ? "    LAUNCH PROCESS WORKER WITH 2\r\n" : "    TOTAL = 0\r\n";
    main += "    FOR I = 1 TO 5\r\n"
            "        TOTAL = TOTAL + I\r\n"
            "    NEXT I\r\n"
            "    CALL ADDUP(10)\r\n"
            "    GOSUB MORE\r\n"
            "    R = TWICE(TOTAL)\r\n"
            "    RESULT = R\r\n"
            "    GOTO DONE\r\n"
            "    LABEL MORE\r\n"
            "    TOTAL = TOTAL + 100\r\n"
            "    RETURN\r\n"
            "    LABEL DONE\r\n"
            "END PROCESS\r\n"
            "FUNCTION NUMERIC TWICE(NUMERIC X)\r\n"
            "    LOCAL NUMERIC T\r\n"
            "    T = X * 2\r\n"
            "END FUNCTION WITH T\r\n"
            "PROCESS WORKER\r\n"
            "    LOCAL NUMERIC W\r\n"
            "    LOOP\r\n"
            "        W = W + 1\r\n"
            "    END LOOP\r\n"
            "END PROCESS\r\n";
    cli_test::WriteText(Folder + "/main.src", main);
    cli_test::WriteText(Folder + "/mylib.src",
                        "' A library\r\nSUB ADDUP(NUMERIC N)\r\n    TOTAL = TOTAL + N\r\nEND SUB\r\n");
    return prj;
}
