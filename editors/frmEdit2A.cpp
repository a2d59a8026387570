#include "editors/frmEdit2A.h"

#include <algorithm>
#include <optional>

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>

#include "platform/ErrorBox.h"
#include "platform/WindowIcons.h"
#include "editors/BoxNumber.h"
#include "editors/FormKeys.h"
#include "editors/BoardGrid.h"
#include "editors/NodeEditorDesign.h"
#include "names/EntryTexts.h"
#include "names/SkillNames.h"
#include "platform/FormBuilder.h"
#include "platform/FormControls.h"
#include "platform/Twips.h"

namespace quorlane {

namespace {

constexpr int LastSlot = SlotCount - 1;

std::optional<double> boxValue(const QLineEdit* box)
{
    return ParseBoxNumber(box->text().toStdString());
}

// The number in a box as the node stores it: rounded half to even, kept inside
// [low, high]. The box rules leave only numbers in range; the bounds only make sure
// that no stray text can index past the board or wrap a byte.
int storedNumber(const QLineEdit* box, int low, int high)
{
    const double value = RoundHalfEven(boxValue(box).value_or(0));
    return static_cast<int>(std::clamp(value, static_cast<double>(low), static_cast<double>(high)));
}

} // namespace

frmEdit2A::frmEdit2A(const OfficerSkills& skills, const OfficerBoard& board, std::int32_t officer,
                     QWidget& owner)
    : QDialog(&owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint),
      lID_(officer), skills_(skills), board_(board)
{
    // A sizeable window whose controls stay where they were designed.
    ApplyFormDesign(*this, NodeEditorDesign);
    createControls();

    // The load.
    SetWindowIcons(this, "QRN", true);
    FillNodeLists();
}

void frmEdit2A::createControls()
{
    const BuiltControls built = BuildControls(*this, NodeEditorControls);
    for (int index = 0; index < static_cast<int>(Label1.size()); ++index)
        Label1[index] = built.get<QLabel>("Label1", index);
    for (int index = 0; index < static_cast<int>(lblCap.size()); ++index)
        lblCap[index] = built.get<QLabel>("lblCap", index);
    for (int index = 0; index < static_cast<int>(txtEdit.size()); ++index) {
        QLineEdit* edit = built.get<QLineEdit>("txtEdit", index);
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, [this, index] { txtEdit_Change(index); });
        txtEdit[index] = edit;
    }
    for (int index = 0; index <= SlotBox; ++index) {
        if (index == XBox || index == YBox)
            continue;
        QComboBox* combo = built.get<QComboBox>("cmb", index);
        SetTextColour(*combo->view(), QColor(0, 0, 255));
        connect(combo, &QComboBox::currentIndexChanged, this, [this, index] { cmb_Click(index); });
        cmb[index] = combo;
    }
    Line1 = built.get<QFrame>("Line1");
    cmdCancel = built.get<QPushButton>("cmdCancel");
    cmdSet = built.get<QPushButton>("cmdSet");

    // Screen readers name each box and list after its row label; the three rows of
    // a kind are told apart by their number.
    const auto nameRow = [&](int box, const QString& name) {
        txtEdit[box]->setAccessibleName(name);
        if (cmb[box] != nullptr)
            cmb[box]->setAccessibleName(name);
    };
    for (int k = 0; k < LinkBoxCount; ++k)
        nameRow(k, QStringLiteral("%1 %2").arg(lblCap[k]->text()).arg(k % FirstUnlockByte + 1));
    nameRow(SlotBox, lblCap[SlotCaption]->text());
    nameRow(XBox, lblCap[XCaption]->text());
    nameRow(YBox, lblCap[YCaption]->text());

    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdSet, &QPushButton::clicked, this, [this] { cmdSet_Click(); });
}

void frmEdit2A::FillNodeLists()
{
    // Filled without raising Click: adding the first entry to an empty list would select
    // it. No entry is selected afterwards.
    const auto& skillIds = skills_.Slots;
    QStringList entries;
    entries.reserve(SlotEntryCount);
    for (int j = 0; j < SlotEntryCount; ++j)
        entries.append(CoreText(NumberedEntry(j, SkillName(skillIds[j]))));
    for (int k = 0; k <= SlotBox; ++k) {
        if (cmb[k] == nullptr)
            continue;
        const QSignalBlocker blocker(cmb[k]);
        cmb[k]->clear();
        cmb[k]->addItems(entries);
        if (k != SlotBox)
            cmb[k]->addItem(CoreText(NoLinkEntry));
        cmb[k]->setCurrentIndex(-1);
    }
}

void frmEdit2A::cmb_Click(int index)
{
    const int j = cmb[index]->currentIndex();
    if (j < 0)
        return;
    if (index == SlotBox) {
        slotChosen(j);
        return;
    }
    txtEdit[index]->setText(j == LinkEntryCount - 1 ? QStringLiteral("255") : QString::number(j));
}

void frmEdit2A::txtEdit_Change(int index)
{
    if (index < LinkBoxCount)
        linkBoxChanged(index);
    else if (index == SlotBox)
        slotBoxChanged();
    else if (!boxValue(txtEdit[index]))
        txtEdit[index]->setText(QStringLiteral("0"));
}

// Each step reads the box as it stands after the steps before it: a rewrite raises
// Change again, which settles the pair before the outer pass goes on.
void frmEdit2A::linkBoxChanged(int k)
{
    QLineEdit* box = txtEdit[k];
    if (!boxValue(box))
        box->setText(QStringLiteral("0"));
    if (boxValue(box).value_or(0) > LastSlot)
        box->setText(QStringLiteral("255"));
    if (boxValue(box).value_or(0) < 0)
        box->setText(QStringLiteral("0"));
    const double value = boxValue(box).value_or(0);
    // Selecting another entry raises Click, which writes the entry's number into the box.
    cmb[k]->setCurrentIndex(value > LastSlot ? LinkEntryCount - 1
                                             : static_cast<int>(RoundHalfEven(value)));
}

void frmEdit2A::slotBoxChanged()
{
    QLineEdit* box = txtEdit[SlotBox];
    if (!boxValue(box))
        box->setText(QStringLiteral("0"));
    if (boxValue(box).value_or(0) > LastSlot)
        box->setText(QString::number(LastSlot));
    if (boxValue(box).value_or(0) < 0)
        box->setText(QStringLiteral("0"));
    cmb[SlotBox]->setCurrentIndex(static_cast<int>(RoundHalfEven(boxValue(box).value_or(0))));
}

// Choosing a slot loads its stored links; whatever the link boxes held is replaced.
void frmEdit2A::slotChosen(int j)
{
    txtEdit[SlotBox]->setText(QString::number(j));
    const BoardNode& node = board_.Nodes[static_cast<std::size_t>(j)];
    for (int k = 0; k < LinkBoxCount; ++k)
        txtEdit[k]->setText(QString::number(node.link(k)));
}

void frmEdit2A::txtEdit_GotFocus(int index)
{
    txtEdit[index]->selectAll();
}

void frmEdit2A::editNode(int slot)
{
    mode_ = NodeEditKind::Edit;
    const BoardNode& node = board_.Nodes[static_cast<std::size_t>(std::clamp(slot, 0, LastSlot))];
    for (int b = 0; b < BoardNodeSize; ++b)
        txtEdit[b]->setText(QString::number(node.NodeBytes[b]));
    txtEdit[SlotBox]->setText(QString::number(slot));
    setWindowTitle(QStringLiteral("编辑技能 - %1").arg(slot));
}

void frmEdit2A::moveIntoCell(int cell)
{
    mode_ = NodeEditKind::Move;
    const CellXY at = CellPosition(cell);
    xBox()->setText(QString::number(at.X));
    yBox()->setText(QString::number(at.Y));
    txtEdit[SlotBox]->setEnabled(true);
    cmb[SlotBox]->setEnabled(true);
    txtEdit[SlotBox]->setText(QStringLiteral("0"));
    setWindowTitle(QStringLiteral("移动其它技能到这里"));
}

void frmEdit2A::StoreNode()
{
    StoredNode stored;
    stored.slot = storedNumber(txtEdit[SlotBox], 0, LastSlot);
    stored.kind = mode_;
    for (int b = 0; b < BoardNodeSize; ++b)
        stored.node.NodeBytes[b] = static_cast<std::uint8_t>(storedNumber(txtEdit[b], 0, 255));
    stored_ = stored;
}

void frmEdit2A::cmdSet_Click()
{
    StoreNode();
    emit nodeStored();
    accept();
}

void frmEdit2A::cmdCancel_Click()
{
    reject();
}

bool frmEdit2A::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        const auto found = std::find(txtEdit.begin(), txtEdit.end(), watched);
        if (found != txtEdit.end()) {
            // After the mouse press that gave the focus has placed the caret.
            const int index = static_cast<int>(found - txtEdit.begin());
            QTimer::singleShot(0, *found, [this, index] { txtEdit_GotFocus(index); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmEdit2A::showEvent(QShowEvent* event)
{
    // Centred on the board window, frame on frame. Qt places a dialog over its parent
    // with a guess of the frames where the system does not report them; by the first
    // show both frames are known.
    if (!centred_) {
        centred_ = true;
        if (const QWidget* board = parentWidget()) {
            QRect frame = frameGeometry();
            frame.moveCenter(board->frameGeometry().center());
            move(frame.topLeft());
        }
    }
    QDialog::showEvent(event);
    // A modal window takes the input: Qt shows tool windows without activating them (on
    // Windows the board window would keep the focus and the typed keys), so the editor
    // asks for it once it is on screen.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            activateWindow();
    });
}

void frmEdit2A::keyPressEvent(QKeyEvent* event)
{
    if (!HandleFormKey(*this, *event))
        QDialog::keyPressEvent(event);
}

} // namespace quorlane
