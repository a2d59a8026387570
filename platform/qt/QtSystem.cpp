// Off Windows the program's folder, the file lookup and the common controls come from Qt.
#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

#include "platform/SystemCalls.h"

namespace quorlane::system {

std::string ExecutableFolder()
{
    return QCoreApplication::applicationDirPath().toStdString();
}

bool PlainFileExists(const std::string& utf8Path)
{
    const QFileInfo info(QString::fromStdString(utf8Path));
    return info.isFile() && !info.isHidden();
}

void InitCommonControls()
{
}

} // namespace quorlane::system
