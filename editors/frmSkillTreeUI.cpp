#include "editors/frmSkillTreeUI.h"

#include <algorithm>

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QUndoStack>

#include "platform/WindowIcons.h"
#include "archive/ArchiveError.h"
#include "editors/BoardMenu.h"
#include "editors/BoardWindowDesign.h"
#include "editors/BoardTree.h"
#include "editors/FormKeys.h"
#include "editors/frmEdit2A.h"
#include "names/EntryTexts.h"
#include "platform/FormBuilder.h"
#include "platform/FormControls.h"
#include "platform/ErrorBox.h"
#include "platform/MessageBox.h"
#include "platform/ModalShow.h"
#include "platform/Twips.h"
#include "platform/WindowPlacement.h"
#include "session/EditSession.h"
#include "session/qt/SessionDocument.h"
#include "session/qt/SessionSignals.h"
#include "session/qt/UndoSteps.h"

namespace quorlane {

namespace {

// What a screen reader calls a cell: its place on the board, which an empty cell
// has no caption to tell.
QString cellPlace(int n)
{
    const CellXY at = CellPosition(n);
    return QStringLiteral("第 %1 行第 %2 列").arg(at.Y + 1).arg(at.X + 1);
}

} // namespace

frmSkillTreeUI::frmSkillTreeUI(SessionDocument& document, std::int32_t officer, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                         | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      lID_(officer), session_(document.session()), sessionSignals_(&document.notices()),
      history_(&document.boardHistory())
{
    ApplyFormDesign(*this, BoardWindowDesign);
    createControls();

    // The load.
    SetWindowIcons(this, "QRN", true);
    CreateCells();
    ShowSkill();

    // Whatever changes what the board shows redraws it.
    connect(sessionSignals_, &SessionSignals::nodeChanged, this, [this](qint32 officer) {
        if (officer == lID_)
            ShowSkill();
    });
    connect(sessionSignals_, &SessionSignals::slotsChanged, this, [this](const OfficerRanges& officers) {
        const bool shown = std::any_of(officers.begin(), officers.end(), [this](const OfficerRange& range) {
            return lID_ >= range.first && std::int64_t{lID_} < std::int64_t{range.first} + range.count;
        });
        if (shown)
            ShowSkill();
    });
    connect(sessionSignals_, &SessionSignals::boardsLoaded, this, [this] { ShowSkill(); });
    menu_ = new BoardMenu(*this, *history_);
    AddUndoKeys(*this, *history_);
    tree_ = new BoardTree(*this, session_.state());

    // Return presses the button with the focus: only a deliberate choice saves.
    cmdCancel->setFocus();
}

frmSkillTreeUI::~frmSkillTreeUI() = default;

void frmSkillTreeUI::showEvent(QShowEvent* event)
{
    // Centred on the screen, not on the owner, frame and all; the frame's size is known
    // only once the window exists.
    if (!centred_) {
        centred_ = true;
        CentreOnScreen(*this);
    }
    QDialog::showEvent(event);
}

void frmSkillTreeUI::createControls()
{
    const BuiltControls built = BuildControls(*this, BoardWindowControls);
    for (int e = 0; e < GridLineCount; ++e)
        Line1[e] = built.get<QFrame>("Line1", e);

    QLabel* first = built.get<QLabel>("lbl", 0);
    first->setAccessibleName(cellPlace(0));
    first->installEventFilter(this);
    lbl[0] = first;

    cmdSave = built.get<QPushButton>("cmdSave");
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    cmdCancel = built.get<QPushButton>("cmdCancel");
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmSkillTreeUI::CreateCells()
{
    const QLabel* model = lbl[0];
    for (int i = 1; i < BoardCellCount; ++i) {
        auto* cell = new QLabel(this);
        cell->setObjectName(ControlArrayName("lbl", i));
        cell->setAccessibleName(cellPlace(i));
        cell->setTextFormat(model->textFormat());
        cell->setAlignment(model->alignment());
        cell->setWordWrap(model->wordWrap());
        cell->setFont(model->font());
        cell->setPalette(model->palette());
        cell->setAutoFillBackground(model->autoFillBackground());
        // Each cell is placed from its neighbour: right of the one before it in the first
        // row, below the one above it in the others.
        const QRect from = i >= BoardColumns ? lbl[i - BoardColumns]->geometry()
                                             : lbl[i - 1]->geometry();
        const QPoint offset = i >= BoardColumns ? QPoint(0, TwipsToPixels(CellPitch))
                                                : QPoint(TwipsToPixels(CellPitch), 0);
        cell->setGeometry(QRect(from.topLeft() + offset, model->size()));
        cell->installEventFilter(this);
        cell->show();
        lbl[i] = cell;
    }
}

void frmSkillTreeUI::setCellDrawn(int n, bool drawn)
{
    // Opaque white for a drawn cell, transparent for an empty one: only the background
    // fill changes, the palette was set once when the cell was made.
    lbl[n]->setAutoFillBackground(drawn);
}

void frmSkillTreeUI::ShowSkill()
{
    const ArchiveState& state = session_.state();
    const OfficerBoard& board = state.BoardRecords[static_cast<std::size_t>(lID_)];
    const OfficerSkills& skills = state.SkillRecords[static_cast<std::size_t>(lID_)];
    cellSlot_ = CellSlots(board);
    for (int n = 0; n < BoardCellCount; ++n) {
        const std::int32_t s = cellSlot_[n];
        if (s < 0) {
            lbl[n]->clear();
            setCellDrawn(n, false);
            continue;
        }
        // The caption's CR LF is a line break; Qt breaks lines at the LF alone.
        QString caption = QString::fromStdString(BoardCellCaption(s, skills.Slots[s]));
        caption.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        lbl[n]->setText(caption);
        setCellDrawn(n, true);
    }
    if (tree_ != nullptr)
        tree_->refresh();
}

void frmSkillTreeUI::moveSlotToCell(int slot, int cell)
{
    // One undo step; the board redraws from the session's notice.
    const CellXY at = CellPosition(cell);
    try {
        PushEdit(*history_, session_.moveNode(lID_, slot, static_cast<std::uint8_t>(at.X),
                                              static_cast<std::uint8_t>(at.Y)));
    } catch (...) {
        ShowCurrentError(this, QStringLiteral("编辑错误"));
    }
}

void frmSkillTreeUI::cmdSave_Click()
{
    try {
        session_.saveBoards();
    } catch (...) {
        ShowCurrentError(this, QStringLiteral("保存错误"));
        return;
    }
    ShowMessage(this, QStringLiteral("保存技能盘界面完毕！"), QStringLiteral("保存"),
                MessageIcon::Information);
}

void frmSkillTreeUI::cmdCancel_Click()
{
    reject();
}

void frmSkillTreeUI::lbl_Click(int index)
{
    const ArchiveState& state = session_.state();
    const auto officer = static_cast<std::size_t>(lID_);
    frmEdit2A editor(state.SkillRecords[officer], state.BoardRecords[officer], lID_, *this);
    const std::int32_t s = cellSlot_[static_cast<std::size_t>(index)];
    if (s == -1)
        editor.moveIntoCell(index);
    else
        editor.editNode(s);
    // Stored while the editor is still open: the board is redrawn under it before it
    // closes.
    connect(&editor, &frmEdit2A::nodeStored, this, [this, &editor] {
        const frmEdit2A::StoredNode& stored = *editor.stored();
        try {
            PushEdit(*history_, session_.storeNode(lID_, stored.slot, stored.node, stored.kind));
        } catch (...) {
            ShowCurrentError(this, QStringLiteral("编辑错误"));
        }
    });
    ShowModal(editor, this);
}

bool frmSkillTreeUI::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return QDialog::eventFilter(watched, event);
    const auto* cell = qobject_cast<QLabel*>(watched);
    const auto found = std::find(lbl.begin(), lbl.end(), cell);
    if (cell == nullptr || found == lbl.end())
        return QDialog::eventFilter(watched, event);

    // A click is a left press and release on the same cell.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return true;
    if (type == QEvent::MouseButtonRelease && cell->rect().contains(mouse->position().toPoint()))
        clickCell(static_cast<int>(found - lbl.begin()));
    return true;
}

void frmSkillTreeUI::clickCell(int index)
{
    // The node editor's modal loop must not start inside the release's handling: the
    // press's mouse capture, the toolkit's record of the pressed widget and the board's
    // hover and drag state are still live there, and on Windows a loop started then
    // leaves them behind, so that the board takes no more left clicks once the editor
    // has closed. Opened from the event loop instead, after the release is done, with
    // the pointer forgotten first, it behaves the same on every platform.
    if (cellClickPending_)
        return;
    cellClickPending_ = true;
    if (tree_ != nullptr)
        tree_->resetPointer();
    QMetaObject::invokeMethod(
        this,
        [this, index] {
            cellClickPending_ = false;
            if (isVisible())
                lbl_Click(index);
        },
        Qt::QueuedConnection);
}

void frmSkillTreeUI::keyPressEvent(QKeyEvent* event)
{
    if (!HandleFormKey(*this, *event))
        QDialog::keyPressEvent(event);
}

} // namespace quorlane
