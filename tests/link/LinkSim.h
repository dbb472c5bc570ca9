#pragma once
// A link connected to the simulated instrument in a fresh program folder.
#include "LinkTestSupport.h"
#include "frmComm.h"

#include <gtest/gtest.h>
#include <memory>

struct LinkSim {
    explicit LinkSim(const QStringList &SimArgs = {}, const char *CommFile = "mv31v4_comm.dat",
                     const QStringList &Ports = {QStringLiteral("sim:1:$STATE")})
        : folder(Ports), result(ConnectLink(comm, folder, folder.CommFile(CommFile), 1, SimArgs))
    {
    }
    SimFolder folder;
    frmComm comm;
    std::string result;
};
