#pragma once

// A temporary folder that the program takes for its own (ProgramFolder) while the object
// lives, with generated archives written into it on request. The edits the windows keep
// unsaved go into another temporary folder of its own (unsavedFolder), never the user's.

#include <cstdint>
#include <filesystem>
#include <string>

#include <QTemporaryDir>

#include "archive/ArchivePaths.h"
#include "mainwindow/UnsavedEdits.h"
#include "platform/ProgramFolder.h"
#include "tools/SampleArchive.h"

namespace quorlane::test {

class SampleFolder {
public:
    SampleFolder() : previousUnsaved_(SetUnsavedEditsFolder(unsaved_.path())) { SetProgramFolderOverride(folder()); }
    ~SampleFolder()
    {
        SetProgramFolderOverride({});
        SetUnsavedEditsFolder(previousUnsaved_);
    }

    SampleFolder(const SampleFolder&) = delete;
    SampleFolder& operator=(const SampleFolder&) = delete;

    std::string folder() const { return dir_.path().toStdString(); }
    // The full path of a file in the folder, as the program builds it.
    std::string path(std::string_view fileName) const { return ProgramFilePath(folder(), fileName); }

    // Writes both files of the edition's archive.
    sample::SampleLayout write(Edition edition, std::int32_t officers = 70, std::uint64_t seed = 1) const
    {
        return sample::WriteSampleArchive(folder(), {edition, officers, seed});
    }

    void remove(std::string_view fileName) const { std::filesystem::remove(path(fileName)); }

    // Where the windows keep the unsaved edits while the object lives.
    QString unsavedFolder() const { return unsaved_.path(); }

private:
    QTemporaryDir dir_;
    QTemporaryDir unsaved_;
    QString previousUnsaved_;
};

} // namespace quorlane::test
