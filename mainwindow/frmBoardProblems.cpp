#include "mainwindow/frmBoardProblems.h"

#include <algorithm>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>

#include "archive/ArchiveError.h"
#include "archive/BoardGeometry.h"
#include "editors/frmSkillTreeUI.h"
#include "mainwindow/BoardProblemsModel.h"
#include "names/OfficerNames.h"
#include "platform/CommandKeys.h"
#include "platform/ContextMenu.h"
#include "platform/ErrorBox.h"
#include "platform/MessageBox.h"
#include "platform/ModalShow.h"
#include "platform/WindowIcons.h"
#include "session/EditSession.h"
#include "session/qt/SessionDocument.h"
#include "session/qt/SessionSignals.h"
#include "session/qt/UndoSteps.h"

namespace quorlane {

namespace {

// A slice scans pieces of this many officers until its time is up, then hands the
// thread back to the event loop, so that the list stays usable while it fills.
constexpr std::int32_t SlicePiece = 1024;
constexpr int SliceMilliseconds = 30;
// A slot edit of more officers than this lists them all afresh rather than one by one.
constexpr std::int64_t RescanLimit = 4096;

const char* const MendTexts[] = {"补上激活技能", "补上需要技能", "清除无效连线", "移回技能盘"};

QPushButton* button(const QString& text, const QString& name, QWidget& parent)
{
    auto* b = new QPushButton(text, &parent);
    b->setObjectName(name);
    // Return on the list presses nothing: a mend or a save is a deliberate click.
    b->setAutoDefault(false);
    return b;
}

} // namespace

QString BoardProblemsTitle(std::size_t count, bool filling, bool complete)
{
    const QString n = QString::number(count);
    if (filling)
        return QStringLiteral("检查技能盘 - 已发现 %1 处可疑之处（检查中）").arg(n);
    if (complete)
        return QStringLiteral("检查技能盘 - 共 %1 处可疑之处").arg(n);
    return QStringLiteral("检查技能盘 - 已停止，发现 %1 处可疑之处").arg(n);
}

frmBoardProblems::frmBoardProblems(SessionDocument& document, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                         | Qt::WindowMaximizeButtonHint),
      document_(document), problems_(new BoardProblemsModel(this)), slices_(new QTimer(this)),
      sliceMilliseconds_(SliceMilliseconds)
{
    setObjectName(QStringLiteral("frmBoardProblems"));
    SetWindowIcons(this, "QRN", true);
    createControls();

    slices_->setInterval(0);
    connect(slices_, &QTimer::timeout, this, &frmBoardProblems::fillSlice);

    SessionSignals& notices = document_.notices();
    connect(&notices, &SessionSignals::nodeChanged, this, [this](qint32 officer) { officersChanged(officer, 1); });
    connect(&notices, &SessionSignals::slotsChanged, this, [this](const OfficerRanges& officers) {
        if (OfficersIn(officers) > RescanLimit) {
            startFill();
            return;
        }
        for (const OfficerRange& range : officers)
            officersChanged(range.first, range.count);
    });
    connect(&notices, &SessionSignals::boardsLoaded, this, [this] { startFill(); });
    // A new archive has no boards read yet: nothing of the list holds any more.
    connect(&notices, &SessionSignals::skillsLoaded, this, [this] { startFill(); });

    AddUndoKeys(*this, document_.boardHistory());
    startFill();
}

frmBoardProblems::~frmBoardProblems() = default;

void frmBoardProblems::createControls()
{
    resize(960, 540);

    prgFill = new QProgressBar(this);
    prgFill->setObjectName(QStringLiteral("prgFill"));
    cmdStop = button(QStringLiteral("停止检查"), QStringLiteral("cmdStop"), *this);
    connect(cmdStop, &QPushButton::clicked, this, [this] { cmdStop_Click(); });

    lstProblems = new QTableView(this);
    lstProblems->setObjectName(QStringLiteral("lstProblems"));
    lstProblems->setModel(problems_);
    lstProblems->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstProblems->setSelectionMode(QAbstractItemView::SingleSelection);
    lstProblems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstProblems->verticalHeader()->hide();
    lstProblems->horizontalHeader()->setStretchLastSection(true);
    lstProblems->setColumnWidth(BoardProblemsModel::OfficerColumn, 70);
    lstProblems->setColumnWidth(BoardProblemsModel::NameColumn, 90);
    lstProblems->setColumnWidth(BoardProblemsModel::SlotColumn, 60);
    lstProblems->setColumnWidth(BoardProblemsModel::SkillColumn, 120);
    connect(lstProblems, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { lstProblems_DblClick(index.row()); });
    // Return opens the current row's board, as a double click does (the list's own key:
    // the buttons keep theirs).
    for (const QKeySequence key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        BindKey(*lstProblems, key, QStringLiteral("actOpenProblemBoard"), [this] {
            if (lstProblems->currentIndex().isValid())
                lstProblems_DblClick(lstProblems->currentIndex().row());
        }, Qt::WidgetShortcut);
    }
    connect(lstProblems->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { updateMendButtons(); });
    // Rows that come, go or change under the current one change what it offers.
    connect(problems_, &QAbstractItemModel::dataChanged, this, [this] { updateMendButtons(); });
    connect(problems_, &QAbstractItemModel::rowsRemoved, this, [this] { updateMendButtons(); });
    connect(problems_, &QAbstractItemModel::rowsInserted, this, [this] { updateMendButtons(); });
    connect(problems_, &QAbstractItemModel::modelReset, this, [this] { updateMendButtons(); });

    menu_ = new ContextMenu(*lstProblems, QStringLiteral("lstProblemsMenu"), lstProblems->viewport());
    menu_->addPart([this](QMenu& menu) { AddUndoActions(menu, document_.boardHistory()); });

    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));

    for (std::size_t k = 0; k < cmdMend.size(); ++k) {
        cmdMend[k] = button(QString::fromUtf8(MendTexts[k]), QStringLiteral("cmdMend%1").arg(k), *this);
        connect(cmdMend[k], &QPushButton::clicked, this, [this, k] { cmdMend_Click(int(k)); });
    }
    cmdSave = button(QStringLiteral("保存Linkdata"), QStringLiteral("cmdSave"), *this);
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    cmdClose = button(QStringLiteral("关闭"), QStringLiteral("cmdClose"), *this);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* progress = new QHBoxLayout;
    progress->addWidget(prgFill, 1);
    progress->addWidget(cmdStop);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* mend : cmdMend)
        buttons->addWidget(mend);
    buttons->addStretch(1);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(progress);
    layout->addWidget(lstProblems, 1);
    layout->addWidget(lblSummary);
    layout->addLayout(buttons);
    updateMendButtons();
}

bool frmBoardProblems::isFilling() const
{
    return slices_->isActive();
}

void frmBoardProblems::startFill()
{
    problems_->clear();
    next_ = 0;
    const EditSession& session = document_.session();
    lastOfficer_ = session.boardsLoaded() ? session.state().OfficerCount - 1 : -1;
    prgFill->setRange(0, std::max(lastOfficer_ + 1, 1));
    prgFill->setValue(0);
    if (lastOfficer_ >= 0)
        slices_->start();
    else
        slices_->stop();
    updateTexts();
}

void frmBoardProblems::fillSlice()
{
    const ArchiveState& state = document_.state();
    QElapsedTimer clock;
    clock.start();
    std::vector<BoardFinding> found;
    try {
        while (next_ <= lastOfficer_ && clock.elapsed() < sliceMilliseconds_) {
            // A scan of its own for each piece: nothing changes while it runs.
            const std::int32_t last = std::min(lastOfficer_, next_ + (SlicePiece - 1));
            BoardFaultScan scan(state, next_, last);
            while (!scan.done())
                scan.scanNext(SlicePiece, found);
            next_ = last + 1;
        }
    } catch (...) {
        slices_->stop();
        problems_->append(found);
        updateTexts();
        ShowCurrentError(this, QStringLiteral("检查错误"));
        emit fillEnded(false);
        return;
    }
    // Stopped before the progress shows the end, so that a stop asked for now finds the
    // fill over and the end is told once.
    const bool finished = next_ > lastOfficer_;
    if (finished)
        slices_->stop();
    problems_->append(found);
    prgFill->setValue(next_);
    updateTexts();
    if (finished)
        emit fillEnded(true);
}

void frmBoardProblems::cmdStop_Click()
{
    if (!isFilling())
        return;
    slices_->stop();
    updateTexts();
    emit fillEnded(false);
}

void frmBoardProblems::officersChanged(std::int32_t first, std::int64_t count)
{
    // Officers the fill has not reached yet are scanned as they stand when it does.
    const std::int64_t end = std::min<std::int64_t>(std::int64_t{first} + count, next_);
    for (std::int64_t officer = first; officer < end; ++officer)
        rescanOfficer(std::int32_t(officer));
    updateTexts();
}

void frmBoardProblems::rescanOfficer(std::int32_t officer)
{
    std::vector<BoardFinding> found;
    try {
        BoardFaultScan scan(document_.state(), officer, officer);
        scan.scanNext(1, found);
    } catch (...) {
        ShowCurrentError(this, QStringLiteral("检查错误"));
        return;
    }
    problems_->replaceOfficer(officer, std::move(found));
}

void frmBoardProblems::updateTexts()
{
    const std::size_t count = problems_->findings().size();
    setWindowTitle(BoardProblemsTitle(count, isFilling(), isComplete()));
    cmdStop->setEnabled(isFilling());
    // While the list fills, its progress is the bar's: a text that changed at every slice
    // would lay the window out and draw it afresh each time.
    if (isFilling()) {
        lblSummary->setText(QStringLiteral("正在检查 %1 名武将的技能盘…").arg(lastOfficer_ + 1));
        return;
    }
    // The check's own summary, of the officers checked.
    const std::string checked = std::to_string(next_);
    if (count == 0)
        lblSummary->setText(QString::fromStdString("检查了 " + checked + " 名武将的技能盘，没有发现可疑之处。"));
    else
        lblSummary->setText(QString::fromStdString(
            "检查了 " + checked + " 名武将的技能盘：" + std::to_string(problems_->officersWithFindings())
            + " 名武将的技能盘有可疑之处，共 " + std::to_string(count) + " 处。"));
}

const BoardFinding* frmBoardProblems::currentFinding() const
{
    return problems_->findingAt(lstProblems->currentIndex().row());
}

std::optional<BoardMend> frmBoardProblems::mendFor(FaultKind kind) const
{
    const BoardFinding* finding = currentFinding();
    if (finding == nullptr || finding->fault.kind != kind)
        return std::nullopt;
    const ArchiveState& state = document_.state();
    if (finding->officer < 0 || std::size_t(finding->officer) >= state.BoardRecords.size())
        return std::nullopt;
    return PlainMend(state.BoardRecords[std::size_t(finding->officer)], *finding);
}

void frmBoardProblems::updateMendButtons()
{
    for (std::size_t k = 0; k < cmdMend.size(); ++k)
        cmdMend[k]->setEnabled(mendFor(MendableKinds[k]).has_value());
}

void frmBoardProblems::cmdMend_Click(int index)
{
    const BoardFinding* finding = currentFinding();
    const std::optional<BoardMend> mend = mendFor(MendableKinds[std::size_t(index)]);
    if (finding == nullptr || !mend)
        return;
    // One step of the board history; the session's notice lists the officer again.
    try {
        PushEdit(document_.boardHistory(), document_.session().mendBoard(finding->officer, *mend));
    } catch (...) {
        ShowCurrentError(this, QStringLiteral("编辑错误"));
    }
}

void frmBoardProblems::cmdSave_Click()
{
    // The board window's save: the board table of all officers.
    try {
        document_.session().saveBoards();
    } catch (...) {
        ShowCurrentError(this, QStringLiteral("保存错误"));
        return;
    }
    ShowMessage(this, QStringLiteral("保存技能盘界面完毕！"), QStringLiteral("保存"), MessageIcon::Information);
}

int frmBoardProblems::frameCellOf(const OfficerBoard& board, int slot)
{
    const std::int32_t drawn = DrawnCells(board)[std::size_t(slot)];
    if (drawn >= 0)
        return drawn;
    const std::int32_t named = NodeCell(board.Nodes[std::size_t(slot)]);
    if (named < GridCells)
        return named;
    return CellIndex(named % GridColumns, GridRows - 1);
}

void frmBoardProblems::lstProblems_DblClick(int row)
{
    const BoardFinding* finding = problems_->findingAt(row);
    if (finding == nullptr)
        return;
    const std::int32_t officer = finding->officer;
    const ArchiveState& state = document_.state();
    if (officer < 0 || std::size_t(officer) >= state.BoardRecords.size()
        || std::size_t(officer) >= state.SkillRecords.size())
        return;
    // The boards as they stand, with the mends made here: no fresh read of the table,
    // which would drop them and their history.
    frmSkillTreeUI board(document_, officer, this);
    board.setWindowTitle(QStringLiteral("编辑武将技能盘UI - ") + CoreText(OfficerName(officer)));
    board.frameCell(frameCellOf(state.BoardRecords[std::size_t(officer)], finding->fault.slot));
    ShowModal(board, this);
}

} // namespace quorlane
