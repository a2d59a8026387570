// Off Windows the program's folder, the file lookup and the common controls come from Qt.
#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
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

std::vector<std::string> DialogFontFamilies()
{
    const QString general = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (general.isEmpty())
        return {};
    return {general.toStdString()};
}

} // namespace quorlane::system
