/*
 * Holds the current project and its library in one lazily created session that ResetProjectSession
 * replaces. References from earlier Project() or ProjectLibrary() calls then refer to the
 * destroyed session. The hooks and devices are separate statics that a reset leaves alone.
 */
#include "ProjectSession.h"

#include "ProgramFolder.h"

#include <memory>

namespace {

struct Session {
    ProjectRecord project;
    // The library is built for the program folder as it is when the session is created.
    Library library{ProgramFolder()};
};

std::unique_ptr<Session> &TheSession()
{
    static std::unique_ptr<Session> session;
    if (!session)
        session = std::make_unique<Session>();
    return session;
}

} // namespace

ProjectRecord &Project() { return TheSession()->project; }
Library &ProjectLibrary() { return TheSession()->library; }

void ResetProjectSession() { TheSession() = std::make_unique<Session>(); }

ProjectWindowHooks &ProjectHooks()
{
    static ProjectWindowHooks hooks;
    return hooks;
}

ProjectDevices &BuildDevices()
{
    static ProjectDevices devices;
    return devices;
}
