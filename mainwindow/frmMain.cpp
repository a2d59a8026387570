#include "mainwindow/frmMain.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QUndoStack>

#include "platform/WindowIcons.h"
#include "archive/ArchiveError.h"
#include "archive/ArchivePaths.h"
#include "mainwindow/SkillBoardCommand.h"
#include "mainwindow/ArchiveFolders.h"
#include "mainwindow/RecentFolders.h"
#include "mainwindow/BoardProblemsActions.h"
#include "mainwindow/ListSelection.h"
#include "mainwindow/SlotEditorCommands.h"
#include "mainwindow/ChangeSetActions.h"
#include "mainwindow/MainWindowDesign.h"
#include "mainwindow/MainWindowKeys.h"
#include "mainwindow/OfficerFindBar.h"
#include "mainwindow/OfficerListModel.h"
#include "mainwindow/RowSelectionModel.h"
#include "mainwindow/SaveHistoryActions.h"
#include "mainwindow/SkillClipboard.h"
#include "mainwindow/SaveJournalPrompts.h"
#include "mainwindow/UnsavedEdits.h"
#include "mainwindow/UnsavedEditsActions.h"
#include "platform/ContextMenu.h"
#include "platform/FileLookup.h"
#include "platform/FormBuilder.h"
#include "platform/FormControls.h"
#include "platform/ErrorBox.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Twips.h"
#include "session/EditSession.h"
#include "session/qt/SessionDocument.h"
#include "session/qt/SessionSignals.h"
#include "session/qt/UndoSteps.h"
#include "platform/WindowPlacement.h"

namespace quorlane {

namespace {

const QString DesignCaption = QString::fromUtf8(MainWindowDesign.caption);

// The list's place as designed, in twips.
constexpr int ListTop = 600;
constexpr int ListRightMargin = 20;

} // namespace

QString OffsetCaption(std::int32_t offset)
{
    // As a 32-bit pattern, so a negative value reads as its two's complement.
    const auto bits = static_cast<std::uint32_t>(offset);
    return QStringLiteral("BIN Offset: ") + QString::number(bits, 16).toUpper()
           + QStringLiteral(" h");
}

frmMain::frmMain(SessionDocument& document, QWidget* parent)
    : QWidget(parent), document_(document), officerList_(new OfficerListModel(document, this)),
      unsavedEdits_(std::make_unique<UnsavedEditsKeeper>(document.session()))
{
    ApplyFormDesign(*this, MainWindowDesign);
    setWindowIcon(QIcon(QStringLiteral(":/icons/APP.ico")));

    createControls();
    // However the archive was opened (the open command, a save taken back), the window
    // shows the one now open.
    connect(&document_.notices(), &SessionSignals::skillsLoaded, this, [this] { followOpenedArchive(); });
    // Undo and redo of the skill edits first, then the list's commands.
    listMenu_ = new ContextMenu(*lstMain, QStringLiteral("lstMainMenu"), lstMain->viewport());
    listMenu_->addPart([this](QMenu& menu) { AddUndoActions(menu, skillHistory()); });
    AddSkillEditPart(*this, *listMenu_);
    listMenu_->addPart([this](QMenu& menu) { AddChangeSetActions(menu, document_, *this); });
    listMenu_->addPart([this](QMenu& menu) { AddSaveHistoryActions(menu, document_, unsavedEdits(), *this); });
    listMenu_->addPart([this](QMenu& menu) { AddUnsavedEditsActions(menu, document_, *this); });
    listMenu_->addPart([this](QMenu& menu) { AddBoardProblemsActions(menu, document_, unsavedEdits(), *this); });
    // "打开其它文件夹…", "最近打开" and the drops.
    InstallArchiveFolders(*this);
    AddUndoKeys(*this, skillHistory());
    findBar_ = new OfficerFindBar(*this);
    listMenu_->addPart([this](QMenu& menu) { AddFindActions(menu, *findBar_); });
    AddMainWindowKeys(*this);

    // Restored, it lies in the middle of the screen.
    CentreOnScreen(*this);
}

frmMain::~frmMain() = default;

EditSession& frmMain::session()
{
    return document_.session();
}

const ArchiveState& frmMain::state() const
{
    return document_.state();
}

QUndoStack& frmMain::skillHistory()
{
    return document_.skillHistory();
}

void frmMain::createControls()
{
    const BuiltControls built = BuildControls(*this, MainWindowControls);
    optLang[0] = built.get<QRadioButton>("optLang", 0);
    optLang[1] = built.get<QRadioButton>("optLang", 1);
    cmdOpen = built.get<QPushButton>("cmdOpen");
    cmdSave = built.get<QPushButton>("cmdSave");
    cmdEdit = built.get<QPushButton>("cmdEdit");
    cmdEditSkillTreeUI = built.get<QPushButton>("cmdEditSkillTreeUI");
    lstMain = built.get<QTableView>("lstMain");
    Label1 = built.get<QLabel>("Label1");
    lblOffset = built.get<QLabel>("lblOffset");

    lstMain->setAccessibleName(QStringLiteral("武将列表"));
    lstMain->setModel(officerList_);
    // A selection model that also keeps the selected rows as bits, for the batch.
    QItemSelectionModel* madeByView = lstMain->selectionModel();
    lstMain->setSelectionModel(new RowSelectionModel(officerList_, lstMain));
    delete madeByView;
    lstMain->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstMain->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstMain->setSortingEnabled(false);
    lstMain->setShowGrid(false);
    lstMain->setWordWrap(false);
    lstMain->setCornerButtonEnabled(false);
    lstMain->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Every row is one line high, so the view never measures a row: a hundred thousand
    // officers open as fast as ten.
    QHeaderView* rows = lstMain->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(lstMain->fontMetrics().height() + 4);
    QHeaderView* columns = lstMain->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setHighlightSections(false);
    columns->setSectionsClickable(false);
    columns->setStretchLastSection(false);
    // The narrowest column keeps its design width under every style (a style's own
    // minimum, as the Windows styles', is wider).
    columns->setMinimumSectionSize(TwipsToPixels(OfficerListModel::columnWidthTwips(0)));

    QWidget::setTabOrder(optLang[0], optLang[1]);
    QWidget::setTabOrder(optLang[1], cmdOpen);
    QWidget::setTabOrder(cmdOpen, cmdSave);
    QWidget::setTabOrder(cmdSave, cmdEdit);
    QWidget::setTabOrder(cmdEdit, cmdEditSkillTreeUI);
    QWidget::setTabOrder(cmdEditSkillTreeUI, lstMain);

    connect(cmdOpen, &QPushButton::clicked, this, [this] { cmdOpen_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    connect(cmdEditSkillTreeUI, &QPushButton::clicked, this,
            [this] { cmdEditSkillTreeUI_Click(); });
    connect(lstMain, &QTableView::clicked, this, [this] { lstMain_Click(); });
    connect(lstMain, &QTableView::doubleClicked, this, [this] { lstMain_DblClick(); });
    // A change of many scattered officers is told for the rows in sight.
    officerList_->setRowsInSight([this] {
        const int top = lstMain->rowAt(0);
        const int bottom = lstMain->rowAt(lstMain->viewport()->height() - 1);
        return std::pair{std::max(top, 0), bottom < 0 ? officerList_->rowCount() - 1 : bottom};
    });
    // Whoever builds the columns, they come with their design widths. A rebuild keeps
    // the columns and rows it finds, widened or scrolled: it shows them as new ones,
    // with their widths and from the first row and column.
    connect(officerList_, &OfficerListModel::columnsInserted, this,
            [this] { applyColumnWidths(); });
    // Only a rebuild: the find bar's filter keeps the widths and the scrolling.
    connect(officerList_, &OfficerListModel::rebuilt, this, [this] {
        applyColumnWidths();
        lstMain->verticalScrollBar()->setValue(0);
        lstMain->horizontalScrollBar()->setValue(0);
    });
}

namespace {
// The list's current row, when it is one of the selected rows: a row the user deselected
// with Ctrl, or whose selection a click on empty space cleared, is no row to act on.
std::optional<int> currentSelectedRow(const QTableView& list)
{
    const QModelIndex current = list.currentIndex();
    if (!current.isValid() || !list.selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return std::nullopt;
    return current.row();
}
} // namespace

std::optional<std::int32_t> frmMain::selectedOfficer() const
{
    const std::optional<int> row = currentSelectedRow(*lstMain);
    if (!row)
        return std::nullopt;
    return officerList_->officerAt(*row);
}

QString frmMain::selectedOfficerName() const
{
    const std::optional<int> row = currentSelectedRow(*lstMain);
    if (!row)
        return {};
    return officerList_->index(*row, OfficerListModel::NameColumn).data().toString();
}

void frmMain::Form_Load()
{
    SetWindowIcons(this, "QRN", true);
    session().sizeIndexEntries();
    setWindowTitle(version_.isEmpty() ? DesignCaption : DesignCaption + QLatin1Char(' ') + version_);
    if (!DetectArchive()) {
        ShowMessage(this,
                    QStringLiteral("请把修改器放在游戏目录中或者和 Linkdata.bin / Linkdata_T.bin 在一起"),
                    QStringLiteral("找不到修改文件"), MessageIcon::Information);
    }
}

bool frmMain::DetectArchive()
{
    bool found = false;
    const std::string folder = archiveFolder();

    if (FileIsPresent(ProgramFilePath(folder, FilesOf(Edition::Japanese).DataName))) {
        found = true;
        if (ShowMessage(this, ArchiveOfferText(*this, Edition::Japanese),
                        QStringLiteral("打开文件"), MessageIcon::Information,
                        MessageButtons::YesNo)
            == MessageAnswer::Yes) {
            optLang[0]->setChecked(true);
            cmdOpen_Click();
            return true;
        }
    }
    if (FileIsPresent(ProgramFilePath(folder, FilesOf(Edition::TraditionalChinese).DataName))) {
        found = true;
        if (ShowMessage(this, ArchiveOfferText(*this, Edition::TraditionalChinese),
                        QStringLiteral("打开文件"), MessageIcon::Information,
                        MessageButtons::YesNo)
            == MessageAnswer::Yes) {
            optLang[1]->setChecked(true);
            cmdOpen_Click();
        }
    }
    return found;
}

void frmMain::cmdOpen_Click()
{
    const EditionFiles files =
        FilesOf(optLang[0]->isChecked() ? Edition::Japanese : Edition::TraditionalChinese);
    const std::string folder = archiveFolder();
    const std::string dataPath = ProgramFilePath(folder, files.DataName);
    const std::string indexPath = ProgramFilePath(folder, files.IndexName);

    // The index file is named first when both are missing.
    for (const std::string* path : {&indexPath, &dataPath}) {
        if (!FileIsPresent(*path)) {
            ShowMessage(this, QStringLiteral("打开错误：找不到 ") + CoreText(*path) + QStringLiteral(" ！"),
                        QStringLiteral("打开错误"), MessageIcon::Error);
            return;
        }
    }

    // A save of this archive that did not finish is taken back first, or nothing opens.
    if (!ResolveUnfinishedSave(this, dataPath))
        return;

    // The edits the open drops are read now, against the files as they are after any
    // recovery, and kept only once the open replaced them.
    const auto unsaved = CollectUnsavedEdits(*unsavedEdits_, EditScope::All, this);

    // OpenArchive takes the new paths and tables over only when everything was read, so a
    // refused archive leaves the earlier one, its paths and the list exactly as they were:
    // a later save can only ever write into the file the records came from.
    try {
        session().open(dataPath, indexPath);
    } catch (...) {
        ShowCurrentError(this, QStringLiteral("打开错误"));
        return;
    }
    WriteUnsavedEdits(*unsavedEdits_, unsaved, KeepMoment::ArchiveReplaced, this);
}

std::string frmMain::archiveFolder() const
{
    return otherFolder_.empty() ? ProgramFolder() : otherFolder_;
}

void frmMain::setArchiveFolder(const std::string& folder)
{
    const bool own = folder.empty() || SameFolder(CoreText(folder), CoreText(ProgramFolder()));
    otherFolder_ = own ? std::string() : folder;
    cmdOpen->setToolTip(own ? QString() : QStringLiteral("打开文件夹“%1”中的存档").arg(CoreText(otherFolder_)));
}

void frmMain::followOpenedArchive()
{
    // The list refills itself from the same notice.
    optLang[document_.edition() == Edition::TraditionalChinese ? 1 : 0]->setChecked(true);
    showOffset(state().FirstRecordOffset);
    for (QWidget* widget : std::initializer_list<QWidget*>{lstMain, cmdSave, cmdEdit, cmdEditSkillTreeUI})
        widget->setEnabled(true);
}

void frmMain::cmdSave_Click()
{
    try {
        session().saveSkills();
    } catch (...) {
        // The edits stay in memory, so the user can free the disk or the file and save again.
        ShowCurrentError(this, QStringLiteral("保存错误"));
        return;
    }
    ShowMessage(this, QStringLiteral("保存技能盘完毕！"), QStringLiteral("保存"),
                MessageIcon::Information);
}

void frmMain::cmdEdit_Click()
{
    if (!selectedOfficer())
        return;
    OpenSlotEditorForSelection(*this);
}

void frmMain::cmdEditSkillTreeUI_Click()
{
    if (!selectedOfficer())
        return;
    OpenSkillBoard(*this);
}

void frmMain::lstMain_Click()
{
    const std::optional<std::int32_t> officer = selectedOfficer();
    if (!officer || *officer < 0 || static_cast<std::size_t>(*officer) >= state().Locators.size())
        return;
    showOffset(state().Locators[static_cast<std::size_t>(*officer)].Offset);
}

void frmMain::lstMain_DblClick()
{
    if (!selectedOfficer())
        return;
    OpenSlotEditorForRow(*this);
}

void frmMain::ApplySlotEdits(const SlotEdits& edits)
{
    if (edits.empty())
        return;
    // The selected rows' officers: the row at position r shows officer r, unless the find
    // bar hides some, whose rows are then no rows to act on. The rows were built from the
    // table loaded then, so none lies past it.
    OfficerSet officers = SelectedOfficers(*lstMain->selectionModel(), *officerList_);
    try {
        PushEdit(skillHistory(), session().setSlotsOf(std::move(officers), edits));
    } catch (...) {
        ShowCurrentError(this, QStringLiteral("编辑错误"));
    }
}

void frmMain::Form_Resize()
{
    // Each step is skipped on its own when it would come out negative (minimized).
    const int width = this->width() * TwipsPerPixel - ListRightMargin;
    const int height = this->height() * TwipsPerPixel - ListTop;
    QSize size = lstMain->size();
    if (width >= 0)
        size.setWidth(TwipsToPixels(width));
    if (height >= 0)
        size.setHeight(TwipsToPixels(height));
    lstMain->resize(size);
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
    findBar_->fitToList();
}

bool frmMain::event(QEvent* event)
{
    // Centred as a whole once the native window exists: where the system draws a frame,
    // its margins are known only then (on Windows the load's first step makes the window),
    // and the constructor could centre the client area alone. Restored geometry only: a
    // move would end a maximized state.
    if (event->type() == QEvent::WinIdChange && !centred_ && windowState() == Qt::WindowNoState) {
        centred_ = true;
        if (frameGeometry().size() != size())
            CentreOnScreen(*this);
    }
    return QWidget::event(event);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    UnloadSlotEditor();
    // The close asks nothing and shows nothing: the edits are kept, quietly.
    KeepUnsavedEdits(*unsavedEdits_, EditScope::All, KeepMoment::MainWindowClosed, nullptr);
    event->accept();
}

void frmMain::applyColumnWidths()
{
    QHeaderView* header = lstMain->horizontalHeader();
    for (int column = 0; column < officerList_->columnCount(); ++column)
        header->resizeSection(column, TwipsToPixels(OfficerListModel::columnWidthTwips(column)));
}

void frmMain::showOffset(std::int32_t offset)
{
    lblOffset->setText(OffsetCaption(offset));
    lblOffset->adjustSize();
}

} // namespace quorlane
