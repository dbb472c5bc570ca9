/*
 * Packs a project's compiled ".obc" program into a ".apf" flash program file. It uses four items:
 * title, source name, source time and the program text as a BigString. The time text comes from
 * ApfTimeText, which formats the file's modification time.
 */
#include "ProgramApf.h"

#include "ApfFile.h"
#include "INIdata.h"
#include "MiscStuff.h"
#include "ProgramActions.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

std::string ApfTimeText(const std::string &FilePath)
{
    const QDateTime time = QFileInfo(QString::fromLocal8Bit(FilePath.c_str())).lastModified();
    // The C locale keeps English month names whatever the system language. The day always has two
    // digits, as in "05 Mar".
    return QLocale::c().toString(time, "dd MMM yyyy, hh:mm:ss").toLatin1().toStdString();
}

bool BuildApfFile(const ProjectRecord &Project)
{
    const std::string obc = ObcFilePath(Project);
    std::string code;
    // A missing or unreadable ".obc" stops here, before any ".apf" is written.
    if (!ReadWholeFile(obc, code))
        return false;
    ApfFile file;
    file.FileID = static_cast<int32_t>(ProgramFileId(Project.ProgramNumber));
    file.Items = {MakeFlashItem(ItemIdTitle, ItemString, Project.Title),
                  MakeFlashItem(ItemIdSourceName, ItemString, FileOnly(obc)),
                  MakeFlashItem(ItemIdSourceDate, ItemString, ApfTimeText(obc)),
                  MakeFlashItem(ItemIdObjectCode, ItemBigString, code)};
    std::string error;
    // The writer's error text is discarded; callers only see the bool.
    return WriteApfFile(ApfFilePath(Project), file, error);
}
