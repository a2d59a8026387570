#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "session/SessionTypes.h"

namespace quorlane {

struct ArchiveState;
class EditSession;
class OfficerSet;

// One edit of the open archive, made by the session: it knows the bytes it writes and,
// once it has run, the bytes they replaced, and holds nothing else of the archive.
// redo() applies it, undo() takes it back; they alternate, starting with redo(). A
// command belongs to the table it was made for: after that table has been loaded again
// (an open, a fresh read of the board table) both do nothing.
class SessionCommand {
public:
    virtual ~SessionCommand() = default;
    SessionCommand(const SessionCommand&) = delete;
    SessionCommand& operator=(const SessionCommand&) = delete;

    virtual void redo() = 0;
    virtual void undo() = 0;

    // The step's name for the user (UTF-8), such as "编辑技能 - 曹操".
    const std::string& text() const { return text_; }

    // The bytes this command holds, itself included.
    virtual std::size_t heldBytes() const = 0;

protected:
    SessionCommand(EditSession& session, std::string text);

    // For the commands only: the session's state, its observers and its unsaved marks.
    ArchiveState& state();
    void notify(const SessionChange& change);
    void markSkillsModified();
    void markBoardsModified();
    // After slots of these officers changed: marks the skills unsaved and tells the
    // observers which officers (as ranges) and which slots.
    void slotsChanged(const OfficerSet& officers, SlotMask slots);
    // Just before slots of these officers are written (after the check that the command
    // still applies): tells the session's watchers of slot writes.
    void slotsChanging(const OfficerSet& officers, SlotMask slots);
    std::uint64_t skillGeneration() const;
    std::uint64_t boardGeneration() const;

    std::size_t textBytes() const { return text_.capacity(); }

private:
    EditSession& session_;
    std::string text_;
};

} // namespace quorlane
