#pragma once

#include <QString>

#include "ProgramVersion.h"

namespace quorlane {

// The program's version as its title shows it: "major.minor.revision".
inline QString ProgramVersionText()
{
    return QStringLiteral("%1.%2.%3").arg(ProgramVersionMajor).arg(ProgramVersionMinor).arg(ProgramVersionRevision);
}

} // namespace quorlane
