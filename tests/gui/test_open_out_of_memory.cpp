// An archive that claims more officers than memory holds, opened through the open
// command and through the start-up offer: a message, never the end of the program, and
// the window and the loaded archive as they were. Each case runs in a child process
// with a limited address space and reports through its exit status.
#include <cstdint>
#include <cstdio>
#include <string>

#include <QtTest>

#include "archive/ArchiveState.h"
#include "mainwindow/OfficerListModel.h"
#include "mainwindow/frmMain.h"
#include "session/EditSession.h"
#include "support/MessageRecorder.h"
#include "support/SampleFolder.h"
#include "tests/support/AddressSpaceLimit.h"
#include "session/qt/SessionDocument.h"

using namespace quorlane;
using quorlane::test::MessageRecorder;
using quorlane::test::SampleFolder;

namespace {

// At 8 bytes a locator this makes 960,000,000 bytes, more than three times Headroom, so the list
// of locators cannot fit once the limit is set. The refusal must also quote this number.
constexpr std::int32_t ClaimedOfficers = 120'000'000;  // 960 MB of locators alone
constexpr std::uint64_t SparseLength = std::uint64_t{1} << 30;
// 256 MiB, that is 268,435,456 bytes.
constexpr std::size_t Headroom = std::size_t{256} << 20;

// The Japanese edition's files: a sparse archive that claims ClaimedOfficers.
std::string writeHugeJapanese(const SampleFolder& folder)
{
    const std::string data = folder.path("LINKDATA.BIN");
    quorlane::testing::WriteSparseArchive(data, folder.path("LINKDATA.IDX"), ClaimedOfficers, SparseLength);
    return data;
}

// Matches the refusal by its fixed start, the path and the claimed count, not by its whole text.
// QString::number puts in no separators, so the count must appear as 120000000. A mismatch is
// printed because the child hands back only a status.
bool refusedForMemory(const MessageRequest& message, const std::string& dataPath)
{
    const bool ok = message.title == QStringLiteral("打开错误") && message.icon == MessageIcon::Error
                    && message.buttons == MessageButtons::Ok && message.text.startsWith(QStringLiteral("内存不足"))
                    && message.text.contains(QString::fromStdString(dataPath))
                    && message.text.contains(QString::number(ClaimedOfficers));
    if (!ok)
        std::fprintf(stderr, "message: %s (%s)\n", qPrintable(message.text), qPrintable(message.title));
    return ok;
}

// Returns false whatever the text, so a check in the child can name its reason and end the case in
// one return statement.
bool fails(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    return false;
}

} // namespace

class OpenOutOfMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void theOpenCommandRefusesAndKeepsTheOpenArchive();
    void theStartUpOfferRefusesAndLeavesTheWindowAsAtStart();
};

// QtTest runs this before each test function, and a QSKIP here skips that function. A null pointer
// means the limit can be set.
void OpenOutOfMemoryTest::init()
{
    if (const char* why = quorlane::testing::AddressSpaceLimitUnavailable())
        QSKIP(why);
}

void OpenOutOfMemoryTest::theOpenCommandRefusesAndKeepsTheOpenArchive()
{
    SampleFolder folder;
    // Both editions lie in one folder, so the same window can open the small archive first and
    // then the huge one.
    folder.write(Edition::TraditionalChinese, 60, 5);
    const std::string huge = writeHugeJapanese(folder);

    // The lambda returns bool and so cannot use QCOMPARE, whose failure path is a plain return.
    const int status = quorlane::testing::RunInChildProcess([&] {
        MessageRecorder messages;
        EditSession session;
        SessionDocument document(session);
        frmMain window(document);
        const ArchiveState& state = session.state();
        QTest::mouseClick(window.optLang[1], Qt::LeftButton);
        QTest::mouseClick(window.cmdOpen, Qt::LeftButton);
        // Without 60 officers loaded first, the later comparison with `before` could pass on an
        // empty state.
        if (state.OfficerCount != 60 || !messages.messages().empty())
            return fails("the sample archive did not open");
        // A copy, since `state` is a reference that follows the session.
        const ArchiveState before = state;
        const QString caption = window.lblOffset->text();
        // Set only now, so that building the window and loading the small archive run without the
        // limit.
        if (!quorlane::testing::LimitAddressSpace(Headroom))
            return false;

        QTest::mouseClick(window.optLang[0], Qt::LeftButton);
        QTest::mouseClick(window.cmdOpen, Qt::LeftButton);

        // Checked before front(), which needs at least one message.
        if (messages.messages().size() != 1)
            return fails("not one message");
        if (!refusedForMemory(messages.messages().front(), huge))
            return false;
        if (!(state == before))
            return fails("the loaded archive changed");
        if (window.officerList()->rowCount() != 60 || window.lblOffset->text() != caption || !window.cmdSave->isEnabled())
            return fails("the window changed");
        return true;
    });
    // A child ended by an uncaught std::bad_alloc fails this comparison, and the test program
    // itself goes on.
    QCOMPARE(status, 0);
}

void OpenOutOfMemoryTest::theStartUpOfferRefusesAndLeavesTheWindowAsAtStart()
{
    SampleFolder folder;
    const std::string huge = writeHugeJapanese(folder);

    const int status = quorlane::testing::RunInChildProcess([&] {
        MessageRecorder messages;
        messages.answerYesNo({MessageAnswer::Yes});
        EditSession session;
        SessionDocument document(session);
        frmMain window(document);
        const ArchiveState& state = session.state();
        // Has to come before Form_Load, which both makes the offer and opens the archive.
        if (!quorlane::testing::LimitAddressSpace(Headroom))
            return false;

        window.Form_Load();

        // The first message is the offer answered with yes, the second the refusal, hence back()
        // below.
        if (messages.messages().size() != 2)
            return fails("not the offer and one message");
        if (!refusedForMemory(messages.messages().back(), huge))
            return false;
        if (!state.DataPath.empty() || state.OfficerCount != 0 || window.officerList()->rowCount() != 0
            || window.lstMain->isEnabled())
            return fails("something was loaded");
        return true;
    });
    QCOMPARE(status, 0);
}

QTEST_MAIN(OpenOutOfMemoryTest)
#include "test_open_out_of_memory.moc"
