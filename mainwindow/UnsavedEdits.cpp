/*
 * Keeps edits that were never saved as pairs of files, a change set and a small side file, and
 * lists, writes and prunes those pairs per archive. UnsavedEditsKeeper follows the session's
 * notices with one flag per table. Its collect compares the files on disk with the tables in
 * memory when flag and session agree that something changed, and keep hands the result to
 * KeepChangeSet and then clears the flags. KeptSetsOf treats the side file as the proof that a
 * pair is whole and belongs to the archive. The folder override is shared by the whole process and
 * read again at each call.
 */
#include "mainwindow/UnsavedEdits.h"

#include <algorithm>
#include <utility>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>

#include "archive/ArchiveError.h"
#include "archive/ArchivePaths.h"
#include "platform/ErrorBox.h"
#include "session/EditSession.h"
#include "session/qt/SessionDocument.h"
#include "toolkit/ArchiveFolder.h"
#include "toolkit/ChangeSetJson.h"
#include "toolkit/TextOutput.h"
#include "toolkit/ToolkitMessages.h"

namespace quorlane {

namespace {

QString& folderOverride()
{
    static QString folder;
    return folder;
}

const QString SetSuffix = QStringLiteral(".json");
const QString SideSuffix = QStringLiteral(".archive");
// Added after the full name, so that a half-written ".json.part" falls outside the "*.json" filter
// of KeptSetsOf.
const QString PartSuffix = QStringLiteral(".part");
// Fixed width, from the year down to the second, so that comparing two stamps as text compares
// their times. The name pattern in KeptSetsOf expects these 8 and 6 digits.
const QString StampFormat = QStringLiteral("yyyyMMdd-hhmmss");

std::string utf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

QString fromUtf8(const std::string& text)
{
    return CoreText(text);
}

// A path as the file system tells files apart: absolute and clean, and on Windows
// without regard to case.
QString identity(const QString& path)
{
    // Works on the text of the path alone: "a/../b/x" and "b/x" become equal, but a link and its
    // target stay two different files.
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
#ifdef Q_OS_WIN
    return clean.toLower();
#else
    return clean;
#endif
}

// These words are stored in the side files and read back by momentOf. Changing one here alone
// would make newly kept sets read back as the close.
QString momentName(KeepMoment moment)
{
    switch (moment) {
    case KeepMoment::MainWindowClosed:
        return QStringLiteral("close");
    case KeepMoment::ArchiveReplaced:
        return QStringLiteral("open");
    case KeepMoment::BoardWindowClosed:
        return QStringLiteral("board");
    }
    return {};
}

// "close" needs no test of its own: it shares the fallback with a missing or unknown word, so a
// damaged moment does not cost the set its place in the list.
KeepMoment momentOf(const QString& name)
{
    if (name == QLatin1String("open"))
        return KeepMoment::ArchiveReplaced;
    if (name == QLatin1String("board"))
        return KeepMoment::BoardWindowClosed;
    return KeepMoment::MainWindowClosed;
}

// Sequence 1 gives "key-stamp", sequence 2 gives "key-stamp-2". The pattern in KeptSetsOf takes
// the name apart again, so the two must change together.
QString baseName(const QString& key, const QString& stamp, int sequence)
{
    QString base = key + QLatin1Char('-') + stamp;
    if (sequence > 1)
        base += QLatin1Char('-') + QString::number(sequence);
    return base;
}

// A whole file or none: written beside its place, then renamed into it.
void writeWhole(const QString& path, const std::function<void(TextOutput&)>& write)
{
    const QString part = path + PartSuffix;
    try {
        WriteTextFile(utf8(part), write);
    } catch (const ArchiveError&) {
        QFile::remove(part);
        throw;
    }
    // QFile::rename does not replace an existing file but fails, so the caller has to pick a free
    // name first, as KeepChangeSet does.
    if (!QFile::rename(part, path)) {
        QFile::remove(part);
        throw ArchiveError(toolkit_messages::CannotWriteFile(utf8(QDir::toNativeSeparators(path))));
    }
}

// The sequence is compared as a number: as text, "10" would sort before "9".
bool newerFirst(const KeptSet& a, const KeptSet& b)
{
    if (a.stamp != b.stamp)
        return a.stamp > b.stamp;
    return a.sequence > b.sequence;
}

} // namespace

QString UnsavedEditsFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/unsaved");
}

QString SetUnsavedEditsFolder(QString folder)
{
    return std::exchange(folderOverride(), std::move(folder));
}

// Hashes the folder and not the file name, so two data files of one edition in one folder share a
// key; KeptSetsOf tells them apart by the full path in the side file. The 16 hex digits are the
// length its name pattern expects. A change to identity or to the hash would leave the sets
// already kept unlisted.
QString ArchiveKey(const std::string& dataPath)
{
    const QString folder = identity(QFileInfo(fromUtf8(dataPath)).absolutePath());
    const QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    const QString edition = SessionDocument::editionOf(dataPath) == Edition::TraditionalChinese ? QStringLiteral("tc") : QStringLiteral("jp");
    return edition + QLatin1Char('-') + QString::fromLatin1(hash);
}

std::vector<KeptSet> KeptSetsOf(const std::string& dataPath)
{
    const QString key = ArchiveKey(dataPath);
    const QString archive = identity(fromUtf8(dataPath));
    const QDir folder(UnsavedEditsFolder());
    static const QRegularExpression name(QStringLiteral("^[a-z]{2}-[0-9a-f]{16}-(\\d{8}-\\d{6})(?:-(\\d+))?\\.json$"));

    std::vector<KeptSet> sets;
    // A folder that does not exist yet gives no entries, hence an empty list and no error. The
    // wildcard is loose; the pattern below decides which names count and captures the stamp and
    // the number.
    for (const QString& file : folder.entryList({key + QStringLiteral("-*") + SetSuffix}, QDir::Files)) {
        const QRegularExpressionMatch match = name.match(file);
        if (!match.hasMatch())
            continue;
        KeptSet set;
        set.setPath = folder.filePath(file);
        set.stamp = match.captured(1);
        set.sequence = match.captured(2).isEmpty() ? 1 : match.captured(2).toInt();
        QFile side(set.setPath.left(set.setPath.size() - SetSuffix.size()) + SideSuffix);
        if (!side.open(QIODevice::ReadOnly))
            continue;
        // Broken JSON gives an empty object here, whose missing dataPath then drops the set from
        // the list.
        const QJsonObject fields = QJsonDocument::fromJson(side.readAll()).object();
        set.dataPath = fields.value(QStringLiteral("dataPath")).toString();
        if (set.dataPath.isEmpty() || identity(set.dataPath) != archive)
            continue;
        set.time = QDateTime::fromString(fields.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
        if (!set.time.isValid())
            set.time = QDateTime::fromString(set.stamp, StampFormat).toUTC();
        // These fields may be missing without unlisting the set: the moment falls back to the
        // close, the counts to 0.
        set.moment = momentOf(fields.value(QStringLiteral("moment")).toString());
        set.slotChanges = fields.value(QStringLiteral("slots")).toInteger();
        set.nodeChanges = fields.value(QStringLiteral("nodes")).toInteger();
        sets.push_back(std::move(set));
    }
    std::sort(sets.begin(), sets.end(), newerFirst);
    return sets;
}

KeptSet KeepChangeSet(const std::string& dataPath, const ChangeList& set, KeepMoment moment, const QDateTime& now)
{
    const QString folderPath = UnsavedEditsFolder();
    if (!QDir().mkpath(folderPath))
        throw ArchiveError(utf8(QStringLiteral("无法建立保留未保存修改的目录“%1”。").arg(QDir::toNativeSeparators(folderPath))));
    const QDir folder(folderPath);

    const QDateTime utc = now.toUTC();
    const QString key = ArchiveKey(dataPath);
    KeptSet kept;
    kept.dataPath = fromUtf8(dataPath);
    kept.time = utc;
    kept.moment = moment;
    kept.stamp = utc.toString(StampFormat);
    for (const Change& change : set.changes)
        ++(change.target == ChangeTarget::Slot ? kept.slotChanges : kept.nodeChanges);

    // A free name in the second: a set of another run may hold the first.
    QString base;
    // Both names must be free, since a side file left without its set would make the second rename
    // fail. If "key-stamp" is taken, "key-stamp-2" is tried next.
    for (kept.sequence = 1;; ++kept.sequence) {
        base = baseName(key, kept.stamp, kept.sequence);
        if (!QFileInfo::exists(folder.filePath(base + SetSuffix)) && !QFileInfo::exists(folder.filePath(base + SideSuffix)))
            break;
    }
    kept.setPath = folder.filePath(base + SetSuffix);
    const QString sidePath = folder.filePath(base + SideSuffix);

    // The side file follows last: until it is in place KeptSetsOf passes over this set, so a run
    // broken off between the two writes offers no incomplete pair.
    writeWhole(kept.setPath, [&](TextOutput& out) { WriteChangeSetJson(out, set); });
    QJsonObject fields;
    fields.insert(QStringLiteral("dataPath"), kept.dataPath);
    fields.insert(QStringLiteral("time"), utc.toString(Qt::ISODateWithMs));
    fields.insert(QStringLiteral("moment"), momentName(moment));
    fields.insert(QStringLiteral("slots"), qint64(kept.slotChanges));
    fields.insert(QStringLiteral("nodes"), qint64(kept.nodeChanges));
    const QByteArray side = QJsonDocument(fields).toJson(QJsonDocument::Compact);
    try {
        writeWhole(sidePath, [&](TextOutput& out) { out.put(std::string_view(side.constData(), std::size_t(side.size()))); });
    } catch (const ArchiveError&) {
        // A set without its side file is listed nowhere: it goes too.
        QFile::remove(kept.setPath);
        throw;
    }
    // Older sets go only after the new pair is written, so a failed write costs none of them.
    PruneKeptSets(dataPath);
    return kept;
}

void PruneKeptSets(const std::string& dataPath, int keep)
{
    const std::vector<KeptSet> sets = KeptSetsOf(dataPath);
    // The list is newest first, so the tail is the oldest: with 12 sets and keep 10, indexes 10
    // and 11 go. A negative keep counts as 0 and drops each listed set. Sets that KeptSetsOf does
    // not list are neither counted nor removed.
    for (std::size_t i = std::size_t(std::max(keep, 0)); i < sets.size(); ++i) {
        const QString& path = sets[i].setPath;
        // The side file first: without it the set is no longer listed, even where the set
        // itself could not be removed.
        QFile::remove(path.left(path.size() - SetSuffix.size()) + SideSuffix);
        QFile::remove(path);
    }
}

UnsavedEditsKeeper::UnsavedEditsKeeper(EditSession& session) : session_(session)
{
    // Both flags start false, so edits made before this subscription are not collected until a
    // further notice for their table comes in.
    subscription_ = session_.subscribe([this](const SessionChange& change) {
        switch (change.kind) {
        case SessionChange::Kind::Slots:
            slotsChanged_ = true;
            break;
        case SessionChange::Kind::Node:
            nodesChanged_ = true;
            break;
        case SessionChange::Kind::SkillsLoaded:
            // Boards still in memory were read for the archive open before.
            slotsChanged_ = false;
            nodesChanged_ = false;
            break;
        case SessionChange::Kind::SkillsSaved:
            slotsChanged_ = false;
            break;
        case SessionChange::Kind::BoardsLoaded:
        case SessionChange::Kind::BoardsSaved:
            nodesChanged_ = false;
            break;
        }
    });
}

// The callback holds `this`, so it has to be gone before the object is.
UnsavedEditsKeeper::~UnsavedEditsKeeper()
{
    session_.unsubscribe(subscription_);
}

std::optional<UnsavedEditsKeeper::Pending> UnsavedEditsKeeper::collect(EditScope scope) const
{
    const ArchiveState& state = session_.state();
    // No archive open, or a skill table whose size does not match the officer count: there is
    // nothing complete to compare with the disk.
    if (state.DataPath.empty() || state.OfficerCount <= 0 || state.SkillRecords.size() != std::size_t(state.OfficerCount))
        return std::nullopt;
    // Flag and session must both agree. keep clears the flag but leaves the session's own mark
    // alone, so edits kept once are not collected again while the session still calls the table
    // modified.
    const bool withSlots = scope == EditScope::All && slotsChanged_ && session_.skillsModified();
    const bool withNodes = nodesChanged_ && session_.boardsModified() && session_.boardsLoaded();
    if (!withSlots && !withNodes)
        return std::nullopt;

    const Edition edition = SessionDocument::editionOf(state.DataPath);
    // The boards of the disk are read only when they are compared: without them the
    // diff leaves the nodes out.
    const ArchiveState disk = LoadArchive({edition, state.DataPath, state.IndexPath}, withNodes);
    // From the disk to memory, in this order: the set then turns the files as they are now into
    // the edited tables. Swapped, it would undo the edits.
    ChangeList set = DiffArchives(disk, state, edition);
    // The diff may hold changes of a table that is not wanted, such as slot edits when the scope
    // is Boards; those are left for a later moment.
    std::erase_if(set.changes, [&](const Change& change) {
        return change.target == ChangeTarget::Slot ? !withSlots : !withNodes;
    });
    if (set.changes.empty())
        return std::nullopt;
    return Pending{state.DataPath, std::move(set), scope};
}

KeptSet UnsavedEditsKeeper::keep(const Pending& pending, KeepMoment moment, const QDateTime& now)
{
    // The path comes from `pending`, not from the session, which may hold another archive by the
    // time a collected set is written. A throw here leaves the flags below untouched.
    KeptSet kept = KeepChangeSet(pending.dataPath, pending.set, moment, now);
    // After a Boards keep the slot flag stays, so that the slot edits are still collected when the
    // main window closes.
    if (pending.scope == EditScope::All)
        slotsChanged_ = false;
    nodesChanged_ = false;
    return kept;
}

} // namespace quorlane
