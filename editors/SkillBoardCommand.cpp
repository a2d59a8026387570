#include "editors/SkillBoardCommand.h"

namespace quorlane {

void OpenSkillBoard(frmMain&) {}

} // namespace quorlane
