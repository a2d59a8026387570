#pragma once

#include <cstdint>

#include <QObject>

#include "session/SessionTypes.h"

namespace quorlane {

class EditSession;

// The session's notifications as Qt signals, for the windows that draw from the open
// archive. Listens from construction to destruction; the session must outlive it.
class SessionSignals : public QObject {
    Q_OBJECT

public:
    explicit SessionSignals(EditSession& session, QObject* parent = nullptr);
    ~SessionSignals() override;

signals:
    // `slotMask` (bit s for slot s) of the officers in `officers` may show other skills.
    // The ranges are valid during the emission only.
    void slotsChanged(const quorlane::OfficerRanges& officers, quint64 slotMask);
    void nodeChanged(qint32 officer, int slot);
    void skillsLoaded();
    void boardsLoaded();
    void skillsSaved();
    void boardsSaved();

private:
    EditSession& session_;
    int subscription_ = 0;
};

} // namespace quorlane
