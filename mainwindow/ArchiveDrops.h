#pragma once

#include <QString>

#include "archive/ArchivePaths.h"

class QMimeData;

namespace quorlane {

class frmMain;

// What a drop onto the main window opens: a folder as "打开其它文件夹…" would
// (mainwindow/ArchiveFolders), a data file (`LINKDATA.BIN`, `LINKDATA_T.BIN`) or an index
// file (`LINKDATA.IDX`, `LINKDATA_T.IDX`, letter case aside) as the open command of its
// edition in its folder. Anything else is refused, with the reason.
struct DroppedArchive {
    enum class Kind { Folder, Archive, Refused };
    Kind kind = Kind::Refused;
    QString folder;  // Folder and Archive: the folder to open (native separators)
    Edition edition = Edition::Japanese;  // Archive: the edition of the file dropped
    QString refusal;                       // Refused: why, in the program's words
};
DroppedArchive ReadDrop(const QMimeData& data);

// Whether a drag carries one local file or folder, which a drop may then open or refuse
// in so many words; any other drag the window does not take.
bool IsDroppableDrag(const QMimeData& data);

// The main window takes such drops: the folder or archive dropped opens once the drop is
// over (so that the dragging program is free before any box shows), a refused one is
// said so in a box over the window.
void AcceptArchiveDrops(frmMain& window);

} // namespace quorlane
