#pragma once

// What the board window tests share: a sample archive opened in a temporary folder, the
// bytes of its data file, boards placed cell by cell, and a way to act inside a modal
// window that a click opens.

#include <cstdint>
#include <functional>
#include <string>

#include <QByteArray>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "archive/ArchiveState.h"
#include "archive/BoardTable.h"
#include "archive/SkillTable.h"
#include "session/EditSession.h"
#include "support/ModalAnswerer.h"
#include "support/SessionEdits.h"
#include "tools/SampleArchive.h"
#include "session/qt/SessionDocument.h"

namespace quorlane::test {

// A sample archive of a few officers, opened and with its board table loaded, as the
// board command leaves it just before the board window opens.
struct SampleBoards {
    explicit SampleBoards(std::int32_t officers = 3, std::uint64_t seed = 17)
        : layout(sample::WriteSampleArchive(dir.path().toStdString(), {Edition::Japanese, officers, seed})),
          session(opened(layout))
    {
    }

    static ArchiveState opened(const sample::SampleLayout& layout)
    {
        ArchiveState state;
        state.sizeIndexEntries();
        OpenArchive(state, layout.dataPath, layout.indexPath);
        LocateBoardTable(state);
        LoadBoards(state);
        return state;
    }

    QString dataPath() const { return QString::fromStdString(layout.dataPath); }

    QByteArray dataBytes() const
    {
        QFile file(dataPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll();
    }

    // Where byte 0 of node k of officer i lies in the data file.
    qsizetype nodeOffset(std::int32_t officer, int slot) const
    {
        return layout.boardTableStart + qsizetype{OfficerBoardSize} * officer
             + qsizetype{BoardNodeSize} * slot;
    }

    const OfficerBoard& board(std::int32_t officer) const { return state.BoardRecords[std::size_t(officer)]; }
    const BoardNode& node(std::int32_t officer, int slot) const { return board(officer).Nodes[std::size_t(slot)]; }
    const OfficerSkills& skills(std::int32_t officer) const { return state.SkillRecords[std::size_t(officer)]; }

    // Puts slot s of the officer's board into cell firstCell + s, keeping its links.
    void placeSlotsFrom(std::int32_t officer, int firstCell)
    {
        for (int s = 0; s < SlotCount; ++s)
            session.moveNode(officer, s, std::uint8_t((firstCell + s) % 20), std::uint8_t((firstCell + s) / 20))->redo();
    }
    void setNode(std::int32_t officer, int slot, const std::array<std::uint8_t, BoardNodeSize>& bytes)
    {
        PutNode(session, officer, slot, bytes);
    }
    void setNodeByte(std::int32_t officer, int slot, int byte, std::uint8_t value)
    {
        BoardNode changed = node(officer, slot);
        changed.NodeBytes[std::size_t(byte)] = value;
        PutNode(session, officer, slot, changed.NodeBytes);
    }
    void setSlot(std::int32_t officer, int slot, std::uint8_t id) { PutSlot(session, officer, slot, id); }

    QTemporaryDir dir;
    sample::SampleLayout layout;
    EditSession session;
    SessionDocument document{session};
    const ArchiveState& state = session.state();
};

// Runs `trigger`, which is to open a modal window of type Window, and hands that window
// to `act` while it is open; closes it afterwards when `act` left it open. Returns
// whether such a window appeared. A window that the trigger's handling opens from the
// event loop once it is done (the node editor from a click on a cell) opens here too: the
// events the trigger queued are delivered before it returns. A trigger that opens nothing
// returns at once.
template <typename Window>
bool WithNextModal(const std::function<void()>& trigger, const std::function<void(Window&)>& act)
{
    bool seen = false;
    ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* window = qobject_cast<Window*>(modal)) {
            seen = true;
            act(*window);
        }
        if (modal->isVisible()) {
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        }
    });
    trigger();
    QCoreApplication::sendPostedEvents();
    return seen;
}

} // namespace quorlane::test
