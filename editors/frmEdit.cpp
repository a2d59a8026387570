#include "editors/frmEdit.h"

#include <algorithm>
#include <optional>

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStringList>

#include "platform/ErrorBox.h"
#include "platform/WindowIcons.h"
#include "editors/BoxNumber.h"
#include "editors/SlotEditorDesign.h"
#include "names/EntryTexts.h"
#include "names/SkillNames.h"
#include "platform/ChoiceList.h"
#include "platform/FormBuilder.h"
#include "platform/FormControls.h"
#include "platform/Twips.h"
#include "platform/WindowPlacement.h"

namespace quorlane {

namespace {

// Row 0 as designed; every other row is a copy of it, moved down and across.
constexpr TwipsPlace LabelZero = DesignedControl(SlotEditorControls, "lblCap", 0).place;
constexpr TwipsPlace ListZero = DesignedControl(SlotEditorControls, "cmb", 0).place;
constexpr TwipsPlace BoxZero = DesignedControl(SlotEditorControls, "txtEdit", 0).place;
constexpr int RowsPerColumn = 20;
constexpr int RowStep = 330;
constexpr int ColumnStep = 3300;

const QString Highlight = QStringLiteral("background-color: rgb(255, 255, 0); color: rgb(0, 0, 255);");

// Where element `index` of a row array lies: its row-0 counterpart moved down 330 twips
// a line, and 3300 twips across for each column of 20 rows.
QRect placeOfRow(const TwipsPlace& zero, int index)
{
    const int column = index / RowsPerColumn;
    const int line = index % RowsPerColumn;
    return TwipsRect(zero.left + ColumnStep * column, zero.top + RowStep * line, zero.width, zero.height);
}

// The 66 entries every list holds, entry k for skill id k, built once for the program.
const QStringList& skillEntries()
{
    static const QStringList entries = [] {
        QStringList texts;
        texts.reserve(SkillNameCount);
        for (int id = 0; id < SkillNameCount; ++id)
            texts.append(CoreText(NumberedEntry(id, SkillName(static_cast<std::uint8_t>(id)))));
        return texts;
    }();
    return entries;
}

} // namespace

frmEdit::frmEdit(QWidget& owner, std::int32_t mainSelected, const OfficerSkills& record)
    : QDialog(&owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      owner_(owner), record_(record), mainSelected_(mainSelected)
{
    SetWindowIcons(this, "QRN", true);
    ApplyFormDesign(*this, SlotEditorDesign);

    SlotChanged.fill(true);  // while the rows are filled nothing counts as an edit
    designRowZero();
    designButtons();
    CreateSlotRows(SlotCount);
    wireRows();
    FillSlotLists();
    SlotChanged.fill(false);

    setFocusOrder();
    cmdCancel->setFocus();
}

void frmEdit::designRowZero()
{
    // Built together with the buttons: the design holds row 0 and them.
    const BuiltControls built = BuildControls(*this, SlotEditorControls);
    lblCap[0] = built.get<QLabel>("lblCap", 0);
    cmb[0] = built.get<QComboBox>("cmb", 0);
    txtEdit[0] = built.get<QLineEdit>("txtEdit", 0);
    cmdCancel = built.get<QPushButton>("cmdCancel");
    cmdSet = built.get<QPushButton>("cmdSet");
    Line1 = built.get<QFrame>("Line1");
}

void frmEdit::designButtons()
{
    // Neither button answers Enter; Escape is kept from the dialog in keyPressEvent.
    for (QPushButton* button : {cmdCancel, cmdSet}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(cmdCancel, &QPushButton::clicked, this, &frmEdit::cmdCancel_Click);
    connect(cmdSet, &QPushButton::clicked, this, &frmEdit::cmdSet_Click);
}

void frmEdit::CreateSlotRows(int count)
{
    const QLabel& labelZero = *lblCap[0];
    const QComboBox& listZero = *cmb[0];
    const QLineEdit& boxZero = *txtEdit[0];
    for (int i = 1; i < count; ++i) {
        QLabel* label = new QLabel(QStringLiteral("技能 %1").arg(i), this);
        label->setObjectName(ControlArrayName("lblCap", i));
        label->setTextFormat(labelZero.textFormat());
        label->setAlignment(labelZero.alignment());
        label->setFont(labelZero.font());
        label->setPalette(labelZero.palette());
        label->setGeometry(placeOfRow(LabelZero, i));

        QComboBox* list = new ChoiceList(this);
        list->setObjectName(ControlArrayName("cmb", i));
        list->setPalette(listZero.palette());
        list->setGeometry(placeOfRow(ListZero, i));

        QLineEdit* box = new QLineEdit(QStringLiteral("0"), this);
        box->setObjectName(ControlArrayName("txtEdit", i));
        box->setAlignment(boxZero.alignment());
        box->setPalette(boxZero.palette());
        box->setGeometry(placeOfRow(BoxZero, i));

        lblCap[i] = label;
        cmb[i] = list;
        txtEdit[i] = box;
    }
}

void frmEdit::wireRows()
{
    for (int i = 0; i < SlotCount; ++i) {
        // The list and the box have no caption of their own: they go by their row's.
        lblCap[i]->setBuddy(cmb[i]);
        cmb[i]->setAccessibleName(lblCap[i]->text());
        txtEdit[i]->setAccessibleName(lblCap[i]->text());

        connect(cmb[i], &QComboBox::currentIndexChanged, this, [this, i] { cmb_Click(i); });
        connect(txtEdit[i], &QLineEdit::textChanged, this, [this, i] { txtEdit_Change(i); });
        txtEdit[i]->installEventFilter(this);
    }
}

void frmEdit::FillSlotLists()
{
    const OfficerSkills& record = record_;
    for (int i = 0; i < SlotCount; ++i) {
        QComboBox* list = cmb[i];
        {
            // Filling an empty list makes its first entry current. That is not a choice:
            // the list starts with none, so that selecting the officer's id below is a
            // change whatever the id, and its Click fills the box.
            const QSignalBlocker quiet(list);
            list->addItems(skillEntries());
            list->setCurrentIndex(-1);
        }
        const std::uint8_t id = record.Slots[static_cast<std::size_t>(i)];
        if (id < SkillNameCount)
            list->setCurrentIndex(id);
        else
            txtEdit[i]->setText(QString::number(id));  // no entry for it: the box alone shows it
    }
}

void frmEdit::setFocusOrder()
{
    QWidget* previous = cmdCancel;
    const auto follow = [&previous](QWidget* next) {
        setTabOrder(previous, next);
        previous = next;
    };
    follow(cmdSet);
    for (int i = 0; i < SlotCount; ++i) {
        follow(cmb[i]);
        follow(txtEdit[i]);
    }
}

void frmEdit::cmb_Click(int index)
{
    const int id = cmb[index]->currentIndex();
    if (id < 0)
        return;
    // Writing the text the box already holds would raise nothing; skip it outright so
    // that the digits being typed keep their caret. A rewrite leaves the caret at the end.
    const QString text = QString::number(id);
    if (txtEdit[index]->text() != text)
        txtEdit[index]->setText(text);
    markRow(index);
}

void frmEdit::txtEdit_Change(int index)
{
    const std::optional<double> value = ParseBoxNumber(txtEdit[index]->text().toStdString());
    if (!value || *value < 0 || *value > SkillNameCount - 1)
        return;  // stays in the box as typed; the list keeps its id
    cmb[index]->setCurrentIndex(static_cast<int>(RoundHalfEven(*value)));
    markRow(index);
}

void frmEdit::txtEdit_GotFocus(int index)
{
    txtEdit[index]->selectAll();
}

void frmEdit::markRow(int index)
{
    if (SlotChanged[static_cast<std::size_t>(index)])
        return;
    cmb[index]->setStyleSheet(Highlight);
    txtEdit[index]->setStyleSheet(Highlight);
    SlotChanged[static_cast<std::size_t>(index)] = true;
}

void frmEdit::cmdSet_Click()
{
    emit applied();
    accept();
}

void frmEdit::cmdCancel_Click()
{
    reject();
}

SlotEdits frmEdit::changedSlots() const
{
    SlotEdits edits;
    for (int slot = 0; slot < SlotCount; ++slot) {
        const int id = cmb[slot]->currentIndex();
        if (SlotChanged[static_cast<std::size_t>(slot)] && id >= 0)
            edits.push_back({slot, static_cast<std::uint8_t>(id)});
    }
    return edits;
}

bool frmEdit::eventFilter(QObject* watched, QEvent* event)
{
    const auto box = std::find(txtEdit.begin(), txtEdit.end(), watched);
    if (box == txtEdit.end())
        return QDialog::eventFilter(watched, event);
    const int index = static_cast<int>(box - txtEdit.begin());
    switch (event->type()) {
    case QEvent::FocusIn:
        txtEdit_GotFocus(index);
        // A click that brings the focus then drops the caret where it landed, after the
        // text was selected; its release selects the text again, unless the user dragged
        // over part of it.
        clickedInto_ = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason ? index : -1;
        break;
    case QEvent::FocusOut:
        clickedInto_ = -1;
        break;
    case QEvent::MouseButtonRelease:
        if (clickedInto_ == index && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            clickedInto_ = -1;
            if (!(*box)->hasSelectedText())
                txtEdit_GotFocus(index);
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void frmEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();  // the editor closes by its buttons and its close box only
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (centred_)
        return;
    centred_ = true;
    CentreOnScreen(*this);  // now that its frame is known
}

} // namespace quorlane
