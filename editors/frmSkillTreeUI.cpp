#include "editors/frmSkillTreeUI.h"

#include <algorithm>
#include <string_view>

#include <QCheckBox>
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
#include "editors/BoardCellFrame.h"
#include "editors/BoardMenu.h"
#include "platform/CommandKeys.h"
#include "editors/BoardWindowDesign.h"
#include "editors/BoardImageExport.h"
#include "editors/BoardSettings.h"
#include "editors/BoardView.h"
#include "editors/FormKeys.h"
#include "editors/frmEdit2A.h"
#include "names/OfficerNames.h"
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

frmSkillTreeUI::frmSkillTreeUI(SessionDocument& document, std::int32_t officer, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                         | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      lID_(officer), session_(document.session()), sessionSignals_(&document.notices()),
      history_(&document.boardHistory())
{
    ApplyFormDesign(*this, BoardWindowDesign);
    createControls();

    // The load; CreateCells is the view's.
    SetWindowIcons(this, "QRN", true);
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
    // Ctrl+S saves as the button does; the node editor over the board keeps its own keys.
    BindKey(*this, QKeySequence(Qt::CTRL | Qt::Key_S), QStringLiteral("saveKey"), [this] { cmdSave->click(); });
    ShowKey(*cmdSave, QKeySequence(Qt::CTRL | Qt::Key_S));
    createLinksSwitch();
    export_ = new BoardImageExport(*this, *menu_, [this] { return view_->renderImage(2.0 * devicePixelRatioF()); },
                                   session_.state());
    const std::string_view name = OfficerName(lID_);
    export_->setSuggestion({ArchiveFolderOf(session_.state().DataPath),
                            QStringLiteral("技能盘-%1.png").arg(CoreText(name))});

    // What the user does on the board.
    connect(view_, &BoardView::cellClicked, this, &frmSkillTreeUI::clickCell);
    connect(view_, &BoardView::slotDropped, this, &frmSkillTreeUI::moveSlotToCell);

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

    cmdSave = built.get<QPushButton>("cmdSave");
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    cmdCancel = built.get<QPushButton>("cmdCancel");
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    view_ = new BoardView(*this, *built.get<QLabel>("lbl", 0), Line1);
    lbl = view_->cells();
}

void frmSkillTreeUI::createLinksSwitch()
{
    chkShowLinks = new QCheckBox(QStringLiteral("显示连线"), this);
    chkShowLinks->setObjectName(QStringLiteral("chkShowLinks"));
    chkShowLinks->setGeometry(TwipsRect(GridLeft, 60, 1800, 330));
    chkShowLinks->setChecked(LoadShowLinks());
    view_->setLinksShown(chkShowLinks->isChecked());
    connect(chkShowLinks, &QCheckBox::toggled, this, [this](bool show) {
        view_->setLinksShown(show);
        SaveShowLinks(show);
    });
}

const std::array<std::int32_t, GridCells>& frmSkillTreeUI::CellSlot() const
{
    return view_->cellSlots();
}

void frmSkillTreeUI::frameCell(int cell)
{
    // Made on first use: a window that frames nothing has no frame among its children.
    if (cellFrame_ == nullptr) {
        cellFrame_ = new BoardCellFrame(*this);
        cellFrame_->setGeometry(view_->geometry());
    }
    cellFrame_->setCell(cell);
}

int frmSkillTreeUI::framedCell() const
{
    return cellFrame_ == nullptr ? -1 : cellFrame_->cell();
}

void frmSkillTreeUI::ShowSkill()
{
    const ArchiveState& state = session_.state();
    const auto officer = static_cast<std::size_t>(lID_);
    view_->showBoard(state.BoardRecords[officer], state.SkillRecords[officer]);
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
    const std::int32_t s = CellSlot()[static_cast<std::size_t>(index)];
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
    view_->resetPointer();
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
