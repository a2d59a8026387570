// The windows' document: what it answers about the open archive, when it says the archive
// was changed, which load clears which history, and its reopen.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include "archive/ArchiveError.h"
#include "session/EditSession.h"
#include "session/qt/SessionDocument.h"
#include "session/qt/UndoSteps.h"
#include "tools/SampleArchive.h"

using namespace quorlane;

namespace {

// A sample archive of one edition in a temporary folder, not opened yet.
struct Folder {
    explicit Folder(Edition edition) : layout(sample::WriteSampleArchive(dir.path().toStdString(), {edition, 4, 3})) {}
    // Members initialise in declaration order, so dir must stay above layout: the sample is
    // written into a folder that already exists.
    QTemporaryDir dir;
    sample::SampleLayout layout;
};

// Reads through the document and not the session, so the checks see what the windows would see.
// The indices are not checked here.
std::uint8_t slotOf(const SessionDocument& document, std::int32_t officer, int slot)
{
    return document.state().SkillRecords[std::size_t(officer)].Slots[std::size_t(slot)];
}

} // namespace

Q_DECLARE_METATYPE(Edition)

class SessionDocumentTest : public QObject {
    Q_OBJECT

private slots:
    void answersForTheOpenArchive_data();
    void answersForTheOpenArchive();
    void modifiedFollowsEditsSavesAndLoads();
    void eachLoadClearsItsOwnHistory();
    void reopenReadsTheFilesAgainOrChangesNothing();
};

void SessionDocumentTest::answersForTheOpenArchive_data()
{
    QTest::addColumn<Edition>("edition");
    QTest::newRow("Japanese") << Edition::Japanese;
    QTest::newRow("Traditional Chinese") << Edition::TraditionalChinese;
}

// Opens through the session and expects the document's answers to follow. Before the open, only
// the answers that make sense without an archive are asked for; the edition is not.
void SessionDocumentTest::answersForTheOpenArchive()
{
    QFETCH(Edition, edition);
    Folder folder(edition);
    EditSession session;
    SessionDocument document(session);
    QVERIFY(!document.isOpen());
    QVERIFY(document.dataFolder().empty());
    QVERIFY(!document.isModified());

    session.open(folder.layout.dataPath, folder.layout.indexPath);
    QVERIFY(document.isOpen());
    QCOMPARE(document.edition(), edition);
    // Both paths are made canonical first, because a temporary folder may be reached through a
    // link and the same folder could then have two spellings.
    QCOMPARE(QFileInfo(QString::fromStdString(document.dataFolder())).canonicalFilePath(),
             QFileInfo(folder.dir.path()).canonicalFilePath());
}

void SessionDocumentTest::modifiedFollowsEditsSavesAndLoads()
{
    Folder folder(Edition::Japanese);
    EditSession session;
    SessionDocument document(session);
    session.open(folder.layout.dataPath, folder.layout.indexPath);
    // The spy starts after the open, so only the signals of the steps below are counted.
    QSignalSpy modified(&document, &SessionDocument::modifiedChanged);

    // Flipping the lowest bit gives a value that differs from the stored one whatever the sample
    // holds: 6 becomes 7, 7 becomes 6.
    PushEdit(document.skillHistory(), session.setSlots({{1, 1}}, {{3, std::uint8_t(slotOf(document, 1, 3) ^ 1)}}));
    QVERIFY(document.isModified());
    // A second edit changes nothing of the answer: no second signal.
    PushEdit(document.skillHistory(), session.setSlots({{2, 1}}, {{4, std::uint8_t(slotOf(document, 2, 4) ^ 1)}}));
    session.saveSkills();
    QVERIFY(!document.isModified());

    // The board table has to be loaded before a node can be read. Nothing is unsaved here, so this
    // load must not signal.
    session.reloadBoards();
    const BoardNode& node = session.state().BoardRecords[0].Nodes[5];
    // Adding one modulo 20 keeps X on the grid and still changes it: 4 becomes 5, 19 becomes 0. Y
    // is passed on as it was.
    PushEdit(document.boardHistory(), session.moveNode(0, 5, std::uint8_t((node.NodeBytes[6] + 1) % 20), node.NodeBytes[7]));
    QVERIFY(document.isModified());
    session.reloadBoards();
    QVERIFY(!document.isModified());

    // Six calls were made, but the answer turned only four times: first edit, save, board move,
    // board reload. The second edit and the first reload must stay silent.
    QCOMPARE(modified.count(), 4);
    const QList<bool> answers = {true, false, true, false};
    for (int k = 0; k < answers.size(); ++k)
        QCOMPARE(modified.at(k).at(0).toBool(), answers[k]);
}

// Puts one step on each history, then reloads the boards alone and finally reopens everything, to
// show which history each load empties.
void SessionDocumentTest::eachLoadClearsItsOwnHistory()
{
    Folder folder(Edition::Japanese);
    EditSession session;
    SessionDocument document(session);
    session.open(folder.layout.dataPath, folder.layout.indexPath);
    session.reloadBoards();
    PushEdit(document.skillHistory(), session.setSlots({{1, 1}}, {{3, std::uint8_t(slotOf(document, 1, 3) ^ 1)}}));
    const BoardNode& node = session.state().BoardRecords[0].Nodes[5];
    PushEdit(document.boardHistory(), session.moveNode(0, 5, std::uint8_t((node.NodeBytes[6] + 1) % 20), node.NodeBytes[7]));

    // The boards read again: their steps go, the skill steps stay.
    session.reloadBoards();
    QCOMPARE(document.boardHistory().count(), 0);
    QCOMPARE(document.skillHistory().count(), 1);

    // A reopen reads the skills again too, so their step goes although the edit was never saved.
    document.reopen();
    QCOMPARE(document.skillHistory().count(), 0);
}

// Covers both outcomes of a reopen with an unsaved edit present: a refusal must leave everything
// as it was, a success must drop the edit.
void SessionDocumentTest::reopenReadsTheFilesAgainOrChangesNothing()
{
    Folder folder(Edition::Japanese);
    EditSession session;
    SessionDocument document(session);
    session.open(folder.layout.dataPath, folder.layout.indexPath);
    const std::uint8_t onDisk = slotOf(document, 1, 3);
    PushEdit(document.skillHistory(), session.setSlots({{1, 1}}, {{3, std::uint8_t(onDisk ^ 1)}}));

    // Refused: the index is gone. The edit, its step and the paths stay.
    const QString index = QString::fromStdString(folder.layout.indexPath);
    // The index is renamed and not deleted, so that the same file can be put back for the second
    // half.
    QVERIFY(QFile::rename(index, index + QStringLiteral(".away")));
    QVERIFY_THROWS_EXCEPTION(ArchiveError, document.reopen());
    QVERIFY(document.isOpen());
    QCOMPARE(slotOf(document, 1, 3), std::uint8_t(onDisk ^ 1));
    QCOMPARE(document.skillHistory().count(), 1);
    QVERIFY(document.isModified());

    // Back in place: the tables are the files' again.
    QVERIFY(QFile::rename(index + QStringLiteral(".away"), index));
    // Created after the refused attempt, so the single signal expected below is the turn to
    // unmodified made by the successful reopen.
    QSignalSpy modified(&document, &SessionDocument::modifiedChanged);
    document.reopen();
    QCOMPARE(slotOf(document, 1, 3), onDisk);
    QVERIFY(!document.isModified());
    QCOMPARE(modified.count(), 1);
    QCOMPARE(document.state().DataPath, folder.layout.dataPath);
}

// The moc include below is needed because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(SessionDocumentTest)
#include "test_session_document.moc"
