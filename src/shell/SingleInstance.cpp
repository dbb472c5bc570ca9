#include "SingleInstance.h"
#include "UserFolders.h"

#include <QCryptographicHash>
#include <QDir>

namespace {

QString TempLockPath(const std::string &Folder)
{
    const QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(Folder), QCryptographicHash::Sha1);
    return QDir(QDir::tempPath()).filePath("MvAt-" + QString::fromLatin1(hash.toHex().left(16)) + ".lock");
}

} // namespace

SingleInstance::SingleInstance(const std::string &ProgramFolder) : folder_(ProgramFolder) {}

bool SingleInstance::Acquire()
{
    const QString paths[] = {QString::fromStdString(FoldersFor(folder_).Settings + "/MvAt.lock"),
                             TempLockPath(folder_)};
    for (const QString &path : paths) {
        lock_ = std::make_unique<QLockFile>(path);
        // A lock left by a copy that ended without releasing it is taken over
        // (its process no longer runs); a live one is never stale.
        lock_->setStaleLockTime(0);
        if (lock_->tryLock(0))
            return true;
        if (lock_->error() == QLockFile::LockFailedError)
            return false;
    }
    lock_.reset();
    return true;
}
