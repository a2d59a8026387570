/*
 * Subscribes to the session when constructed, emits the Qt signal matching the kind of each
 * SessionChange, and ends the subscription when destroyed.
 */
#include "session/qt/SessionSignals.h"

#include "session/EditSession.h"

namespace quorlane {

SessionSignals::SessionSignals(EditSession& session, QObject* parent) : QObject(parent), session_(session)
{
    subscription_ = session_.subscribe([this](const SessionChange& change) {
        using Kind = SessionChange::Kind;
        switch (change.kind) {
        case Kind::Slots:
            // `officers` is set for this kind alone. A directly connected receiver sees the
            // session's own list and has to copy what it wants to keep.
            emit slotsChanged(*change.officers, change.slotMask);
            break;
        case Kind::Node:
            emit nodeChanged(change.officer, change.slot);
            break;
        case Kind::SkillsLoaded:
            emit skillsLoaded();
            break;
        case Kind::BoardsLoaded:
            emit boardsLoaded();
            break;
        case Kind::SkillsSaved:
            emit skillsSaved();
            break;
        case Kind::BoardsSaved:
            emit boardsSaved();
            break;
        }
    });
}

SessionSignals::~SessionSignals()
{
    // The callback captures `this`, so it must not stay registered once the object is gone.
    session_.unsubscribe(subscription_);
}

} // namespace quorlane
