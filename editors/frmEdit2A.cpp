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

#include "app/modMain.h"
#include "editors/BoxNumber.h"
#include "editors/FormKeys.h"
#include "editors/frmSkillTreeUI.h"
#include "names/EntryTexts.h"
#include "names/SkillNames.h"
#include "platform/FormControls.h"
#include "platform/Twips.h"

namespace quorlane {

namespace {

constexpr int SlotBox = 8;
constexpr int LastSlot = 48;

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

// The top edge of the box and list of row k (links 0..5, the slot 8).
int rowTop(int k)
{
    if (k == SlotBox)
        return 600;
    return k < 3 ? 2520 + 480 * k : 4440 + 480 * (k - 3);
}

} // namespace

frmEdit2A::frmEdit2A(ArchiveState& state, std::int32_t officer, frmSkillTreeUI& board)
    : QDialog(&board, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint),
      lID(officer), state_(state), board_(board)
{
    setObjectName(QStringLiteral("frmEdit2A"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    setFont(font);
    // A sizeable window whose controls stay where they were designed.
    resize(TwipsSize(4095, 6735));
    createControls();

    // The load.
    SetWindowIcons(this, "QRN", true);
    FillNodeLists();
}

void frmEdit2A::createControls()
{
    const QColor blue(0, 0, 255);

    const auto heading = [&](int index, int top, const char* text) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setObjectName(ControlArrayName("Label1", index));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setGeometry(TwipsRect(0, top, 3975, 255));
        QFont headingFont(QStringLiteral("Tahoma"));
        headingFont.setPointSizeF(9);
        headingFont.setBold(true);
        label->setFont(headingFont);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
        palette.setColor(QPalette::Window, QColor(255, 255, 0));
        label->setPalette(palette);
        label->setAutoFillBackground(true);
        Label1[index] = label;
    };
    const auto rowLabel = [&](int index, int left, int top, const char* text) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setObjectName(ControlArrayName("lblCap", index));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        label->setGeometry(TwipsRect(left, top, 825, 210));
        QFont labelFont(QStringLiteral("Times New Roman"));
        labelFont.setPointSizeF(8.25);
        labelFont.setBold(false);
        label->setFont(labelFont);
        SetTextColour(*label, blue);
        lblCap[index] = label;
    };
    const auto box = [&](int index, int left, int top) {
        auto* edit = new QLineEdit(QStringLiteral("-1"), this);
        edit->setObjectName(ControlArrayName("txtEdit", index));
        edit->setAlignment(Qt::AlignCenter);
        edit->setGeometry(TwipsRect(left, top, 495, 315));
        SetTextColour(*edit, blue);
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, [this, index] { txtEdit_Change(index); });
        txtEdit[index] = edit;
    };
    const auto list = [&](int index, int top) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(ControlArrayName("cmb", index));
        combo->setEditable(false);
        combo->setGeometry(TwipsRect(2160, top, 1815, 315));
        SetTextColour(*combo, blue);
        SetTextColour(*combo->view(), blue);
        connect(combo, &QComboBox::currentIndexChanged, this, [this, index] { cmb_Click(index); });
        cmb[index] = combo;
    };

    heading(2, 240, "  本技能");
    rowLabel(6, 600, 660, "技能名称");
    box(SlotBox, 1560, rowTop(SlotBox));
    list(SlotBox, rowTop(SlotBox));
    txtEdit[SlotBox]->setEnabled(false);
    cmb[SlotBox]->setEnabled(false);

    heading(3, 1200, "  本技能盘坐标位置");
    rowLabel(7, 600, 1620, "X坐标");
    box(6, 1560, 1560);
    rowLabel(8, 2520, 1620, "Y坐标");
    box(7, 3480, 1560);
    txtEdit[6]->setEnabled(false);
    txtEdit[7]->setEnabled(false);

    heading(0, 2160, "  需要激活以下任一技能才能使用本技能");
    heading(1, 4080, "  激活本技能后允许激活以下任一技能");
    for (int k = 0; k < 6; ++k) {
        rowLabel(k, 600, rowTop(k) + 60, k < 3 ? "需要技能" : "激活技能");
        box(k, 1560, rowTop(k));
        list(k, rowTop(k));
    }

    // Screen readers name each box and list after its row label; the three rows of
    // a kind are told apart by their number.
    const auto nameRow = [&](int box, const QString& name) {
        txtEdit[box]->setAccessibleName(name);
        if (cmb[box] != nullptr)
            cmb[box]->setAccessibleName(name);
    };
    for (int k = 0; k < 6; ++k)
        nameRow(k, QStringLiteral("%1 %2").arg(lblCap[k]->text()).arg(k % 3 + 1));
    nameRow(SlotBox, lblCap[6]->text());
    nameRow(6, lblCap[7]->text());
    nameRow(7, lblCap[8]->text());

    // The separator runs past the window's right edge, as designed; 3 pixels centred on
    // its line.
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::NoFrame);
    Line1->setGeometry(QRect(TwipsPoint(0, 6000) - QPoint(0, 1), QSize(TwipsToPixels(10320), 3)));
    QPalette linePalette = Line1->palette();
    linePalette.setColor(QPalette::Window, QColor(128, 128, 128));
    Line1->setPalette(linePalette);
    Line1->setAutoFillBackground(true);
    Line1->setAttribute(Qt::WA_TransparentForMouseEvents);

    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(TwipsRect(1440, 6240, 1215, 375));
    cmdCancel->setAutoDefault(false);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    cmdSet = new QPushButton(QStringLiteral("编辑数据"), this);
    cmdSet->setObjectName(QStringLiteral("cmdSet"));
    cmdSet->setGeometry(TwipsRect(2760, 6240, 1215, 375));
    cmdSet->setAutoDefault(false);
    connect(cmdSet, &QPushButton::clicked, this, [this] { cmdSet_Click(); });
}

void frmEdit2A::FillNodeLists()
{
    // Filled without raising Click: adding the first entry to an empty list would select
    // it. No entry is selected afterwards.
    const auto& skillIds = state_.SkillRecords[static_cast<std::size_t>(lID)].Slots;
    QStringList entries;
    entries.reserve(SlotEntryCount);
    for (int j = 0; j < SlotEntryCount; ++j)
        entries.append(QString::fromStdString(NumberedEntry(j, SkillName(skillIds[j]))));
    for (int k : {0, 1, 2, 3, 4, 5, SlotBox}) {
        const QSignalBlocker blocker(cmb[k]);
        cmb[k]->clear();
        cmb[k]->addItems(entries);
        if (k != SlotBox)
            cmb[k]->addItem(QString::fromUtf8(NoLinkEntry.data(), static_cast<qsizetype>(NoLinkEntry.size())));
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
    if (index < 6)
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
    const BoardNode& node = state_.BoardRecords[static_cast<std::size_t>(lID)].Nodes[j];
    for (int b = 0; b < 6; ++b)
        txtEdit[b]->setText(QString::number(node.NodeBytes[b]));
}

void frmEdit2A::txtEdit_GotFocus(int index)
{
    txtEdit[index]->selectAll();
}

void frmEdit2A::StoreNode()
{
    const int slot = storedNumber(txtEdit[SlotBox], 0, LastSlot);
    BoardNode& node = state_.BoardRecords[static_cast<std::size_t>(lID)].Nodes[slot];
    for (int b = 0; b < BoardNodeSize; ++b)
        node.NodeBytes[b] = static_cast<std::uint8_t>(storedNumber(txtEdit[b], 0, 255));
}

void frmEdit2A::cmdSet_Click()
{
    StoreNode();
    board_.ShowSkill();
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
        QRect frame = frameGeometry();
        frame.moveCenter(board_.frameGeometry().center());
        move(frame.topLeft());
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
