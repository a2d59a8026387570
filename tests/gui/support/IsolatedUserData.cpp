// Linked into every window test: the edits the windows keep unsaved go into a temporary
// folder of the test program's own, removed when it ends, never into the user's data
// folder, however the test is run (ctest, by hand, under Wine). A test that looks at them
// points them into a folder of its own (SampleFolder). So does the list of the folders
// last opened, which every open writes: into a settings file in that folder.
#include <QTemporaryDir>

#include "mainwindow/RecentFolders.h"
#include "mainwindow/UnsavedEdits.h"

namespace {

struct IsolatedUserData {
    IsolatedUserData()
    {
        quorlane::SetUnsavedEditsFolder(folder.path());
        quorlane::SetRecentFoldersFile(folder.filePath(QStringLiteral("settings.ini")));
    }
    QTemporaryDir folder;
};

const IsolatedUserData isolated;

} // namespace
