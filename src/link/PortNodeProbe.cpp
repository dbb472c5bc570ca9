/*
 * Asks the operating system about a device path for the port error messages. On Unix,
 * ProbePortNode uses stat and access on the node and looks up the user and group names.
 * ProcessesHolding scans the file descriptors under /proc for links to the resolved path. On other
 * systems, any nonempty path is reported as an existing character device with no holders.
 */
#include "PortNodeProbe.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <climits>
#include <cstdlib>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>

#ifdef Q_OS_UNIX

PortNode ProbePortNode(const std::string &Path)
{
    PortNode node;
    // The user name is filled in before the path is checked, so a missing node still reports it.
    if (const passwd *pw = getpwuid(getuid()))
        node.User = pw->pw_name;
    struct stat st {
    };
    if (Path.empty() || stat(Path.c_str(), &st) != 0)
        return node;
    node.Exists = true;
    node.CharDevice = S_ISCHR(st.st_mode);
    node.Folder = S_ISDIR(st.st_mode);
    // Accessible needs both read and write permission, checked by access for the real user.
    node.Accessible = access(Path.c_str(), R_OK | W_OK) == 0;
    if (const group *gr = getgrgid(st.st_gid))
        node.Group = gr->gr_name;
    else
        node.Group = std::to_string(st.st_gid);
    return node;
}

std::vector<PortHolder> ProcessesHolding(const std::string &Path)
{
    std::vector<PortHolder> holders;
    char resolved[PATH_MAX];
    // A path that cannot be resolved, such as a missing node, yields no holders.
    if (Path.empty() || !realpath(Path.c_str(), resolved))
        return holders;
    const QString target = QString::fromLocal8Bit(resolved);
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pidText : pids) {
        bool number = false;
        const qint64 pid = pidText.toLongLong(&number);
        // Only numeric entries of /proc are processes.
        if (!number)
            continue;
        const QDir fds(QStringLiteral("/proc/") + pidText + QStringLiteral("/fd"));
        const QStringList entries = fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
        const bool holds = std::any_of(entries.begin(), entries.end(), [&](const QString &fd) {
            return QFileInfo(fds.filePath(fd)).symLinkTarget() == target;
        });
        if (!holds)
            continue;
        QFile comm(QStringLiteral("/proc/") + pidText + QStringLiteral("/comm"));
        std::string program;
        if (comm.open(QIODevice::ReadOnly))
            program = QString::fromLocal8Bit(comm.readAll()).trimmed().toStdString();
        holders.push_back({static_cast<int>(pid), program});
    }
    return holders;
}

#else

PortNode ProbePortNode(const std::string &Path)
{
    PortNode node;
    node.Exists = !Path.empty();
    node.CharDevice = node.Exists;
    return node;
}

std::vector<PortHolder> ProcessesHolding(const std::string &)
{
    return {};
}

#endif
