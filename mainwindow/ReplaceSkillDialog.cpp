/*
 * Turns a choice of two skills, a slot span and an officer scope into one replacement, and runs it
 * from the officer list. A change of any input control leads to update(), which reads the controls
 * afresh, stores the counted plan in plan_, and derives the message and the state of the replace
 * button from it. ReplaceSkillInList first turns the list's rows into officer ranges, then shows
 * the dialog, and after acceptance takes the choice from request() and hands it to the session.
 * The dialog keeps only a reference to the archive state, so that state must outlive it.
 */
#include "mainwindow/ReplaceSkillDialog.h"

#include <string>
#include <utility>
#include <vector>

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include "archive/ArchiveError.h"
#include "mainwindow/ListSelection.h"
#include "mainwindow/OfficerListModel.h"
#include "mainwindow/frmMain.h"
#include "names/EntryTexts.h"
#include "names/SkillNames.h"
#include "platform/ErrorBox.h"
#include "platform/ModalShow.h"
#include "session/EditSession.h"
#include "session/qt/SessionDocument.h"
#include "session/qt/UndoSteps.h"
#include "toolkit/SkillReplacement.h"

namespace quorlane {

namespace {

// Items are added in order from skill 0, so an item's index is its skill id and `id` can serve as
// the index. The user may also type, so readers take currentText(): the index need not match what
// the box shows.
QComboBox* skillBox(QWidget* parent, const char* name, int id)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    // Without this, pressing Enter on typed text would add it to the drop-down as one more entry
    // beside the numbered skills.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(20);
    for (int skill = 0; skill < SkillNameCount; ++skill)
        box->addItem(CoreText(NumberedEntry(skill, SkillName(std::uint8_t(skill)))));
    box->setCurrentIndex(id);
    return box;
}

QSpinBox* slotBox(QWidget* parent, const char* name, int value)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // The range is set before the value, because a spin box clamps a value to the range it has at
    // that moment.
    box->setRange(0, SlotCount - 1);
    box->setValue(value);
    return box;
}

// The skill a box names, or the reason it names none.
std::optional<std::uint8_t> skillOf(const QComboBox& box, const char* which, QString& why)
{
    // `why` is written only on failure, so a reason left by an earlier call survives a later
    // success. Only ArchiveError means "no skill"; other exceptions pass through.
    try {
        return SkillOfText(box.currentText().toStdString(), which);
    } catch (const ArchiveError& error) {
        why = CoreText(error.what());
        return std::nullopt;
    }
}

QString label(std::uint8_t id)
{
    return CoreText(SkillLabel(id));
}

} // namespace

ReplaceSkillDialog::ReplaceSkillDialog(const ArchiveState& state, ReplaceScopes scopes, QWidget* owner)
    : QDialog(owner), state_(state), scopes_(std::move(scopes))
{
    setObjectName(QStringLiteral("ReplaceSkillDialog"));
    setWindowTitle(QStringLiteral("替换技能"));
    setModal(true);

    cmbFrom = skillBox(this, "cmbFrom", 0);
    cmbTo = skillBox(this, "cmbTo", 0);
    spnFirst = slotBox(this, "spnFirst", 0);
    spnLast = slotBox(this, "spnLast", SlotCount - 1);
    // The counts are read from scopes_, since the constructor's parameter has already been moved
    // from.
    const auto count = [](const OfficerRanges& ranges) { return QString::number(OfficersIn(ranges)); };
    optSelected = new QRadioButton(QStringLiteral("选中的武将（%1 名）").arg(count(scopes_.selected)), this);
    optShown = new QRadioButton(QStringLiteral("显示的武将（%1 名）").arg(count(scopes_.shown)), this);
    optAll = new QRadioButton(QStringLiteral("全部武将（%1 名）").arg(count(scopes_.all)), this);
    optSelected->setObjectName(QStringLiteral("optSelected"));
    optShown->setObjectName(QStringLiteral("optShown"));
    optAll->setObjectName(QStringLiteral("optAll"));
    // A selection of one row is where the right click fell, rarely what a replacement means.
    (OfficersIn(scopes_.selected) >= 2 ? optSelected : optAll)->setChecked(true);
    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblCount->setWordWrap(true);
    cmdReplace = new QPushButton(QStringLiteral("替换"), this);
    cmdReplace->setObjectName(QStringLiteral("cmdReplace"));
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Accepting only closes the dialog with a result; the replacement itself is left to whoever
    // showed it.
    connect(cmdReplace, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("把技能："), cmbFrom);
    form->addRow(QStringLiteral("换成技能："), cmbTo);
    auto* slotRange = new QHBoxLayout;
    slotRange->addWidget(spnFirst);
    slotRange->addWidget(new QLabel(QStringLiteral("到"), this));
    slotRange->addWidget(spnLast);
    slotRange->addStretch();
    form->addRow(QStringLiteral("技能格："), slotRange);
    auto* scope = new QVBoxLayout;
    scope->addWidget(optSelected);
    scope->addWidget(optShown);
    scope->addWidget(optAll);
    form->addRow(QStringLiteral("武将："), scope);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdReplace);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lblCount);
    layout->addLayout(buttons);

    // Connected after all controls exist and hold their first values, so update() never meets a
    // null label or button. Switching the scope emits toggled from both the button left and the
    // one chosen, so one click may run update() twice, with the same final outcome.
    for (QComboBox* box : {cmbFrom, cmbTo})
        connect(box, &QComboBox::currentTextChanged, this, [this] { update(); });
    for (QSpinBox* box : {spnFirst, spnLast})
        connect(box, &QSpinBox::valueChanged, this, [this] { update(); });
    for (QRadioButton* option : {optSelected, optShown, optAll})
        connect(option, &QRadioButton::toggled, this, [this] { update(); });
    // No signal has announced the initial values, so the first message needs this call. Both boxes
    // start at skill 0, which gives the "same skill" text and a disabled button.
    update();
}

// Nothing is cached, so this also works after the dialog has closed, as long as the object lives.
// Two equal skills still give a request here; it is update() that keeps the button disabled for
// them.
std::optional<ReplaceRequest> ReplaceSkillDialog::request() const
{
    QString why;
    const std::optional<std::uint8_t> from = skillOf(*cmbFrom, "技能 A", why);
    const std::optional<std::uint8_t> to = skillOf(*cmbTo, "技能 B", why);
    if (!from || !to || spnFirst->value() > spnLast->value())
        return std::nullopt;
    // Radio buttons under one parent exclude each other, so when the first two are off the third
    // is the choice.
    const OfficerRanges& officers = optSelected->isChecked() ? scopes_.selected
                                  : optShown->isChecked()    ? scopes_.shown
                                                             : scopes_.all;
    return ReplaceRequest{*from, *to, {spnFirst->value(), spnLast->value()}, officers};
}

void ReplaceSkillDialog::update()
{
    // Cleared first, so that every branch except the counting one leaves an empty plan and with it
    // a disabled button.
    plan_ = {};
    QString why;
    const std::optional<std::uint8_t> from = skillOf(*cmbFrom, "技能 A", why);
    // The second skill is read only when the first is valid. With both invalid, `why` therefore
    // keeps the reason for the first instead of being overwritten.
    const std::optional<std::uint8_t> to = from ? skillOf(*cmbTo, "技能 B", why) : std::nullopt;
    const std::optional<ReplaceRequest> asked = request();
    QString text;
    if (!from || !to) {
        text = why;
    } else if (spnFirst->value() > spnLast->value()) {
        text = QStringLiteral("技能格 %1 到 %2 不对：起始的技能格不能大于结束的技能格。").arg(spnFirst->value()).arg(spnLast->value());
    } else if (*from == *to) {
        text = QStringLiteral("两个技能相同（%1），没有要替换的。").arg(label(*from));
    } else {
        // The earlier branches have caught every case in which request() returns nothing, so
        // `asked` holds a value here. This count runs again for each keystroke that leaves two
        // different valid skills, over the whole chosen scope.
        plan_ = CountReplacement(state_, asked->from, asked->to, asked->span, NormalizedRanges(asked->officers));
        text = plan_.slotCount == 0
                 ? QStringLiteral("这些武将的技能格 %1 到 %2 中没有 %3，没有要替换的。")
                       .arg(asked->span.first).arg(asked->span.last).arg(label(asked->from))
                 : QStringLiteral("将把 %1 名武将的 %2 个技能格从 %3 换成 %4（技能格 %5 到 %6）。")
                       .arg(plan_.officerCount).arg(plan_.slotCount).arg(label(asked->from), label(asked->to))
                       .arg(asked->span.first).arg(asked->span.last);
    }
    lblCount->setText(text);
    cmdReplace->setEnabled(plan_.slotCount > 0);
}

void ReplaceSkillInList(frmMain& main)
{
    // Tested again here because the menu action's enabled state was fixed when the action was
    // added.
    if (!main.document().isOpen())
        return;
    const ArchiveState& state = main.state();
    const auto rows = static_cast<int>(state.SkillRecords.size());
    // The rows are officers only through the list: the find bar shows some of them.
    const OfficerListModel& list = *main.officerList();
    const OfficerRanges selected = SelectedOfficers(*main.lstMain->selectionModel(), list).ranges();
    OfficerRanges shown;
    // Neighbouring rows join into one range only while the officer numbers rise by one: rows
    // showing officers 4, 5, 6, 9 give {4, 3} and {9, 1}, while 6, 5, 4 give three ranges of one.
    // Officers without a skill record are left out.
    for (int row = 0; row < list.rowCount(); ++row) {
        const std::int32_t officer = list.officerAt(row);
        if (officer < 0 || officer >= rows)
            continue;
        if (!shown.empty() && shown.back().first + shown.back().count == officer)
            ++shown.back().count;
        else
            shown.push_back({officer, 1});
    }
    ReplaceSkillDialog dialog(state, {selected, shown, {{0, rows}}}, &main);
    if (ShowModal(dialog, &main) != QDialog::Accepted)
        return;
    const std::optional<ReplaceRequest> asked = dialog.request();
    if (!asked)
        return;
    try {
        // The session's edit is made before PushEdit is entered, so when replaceSkill throws,
        // nothing is added to the history and the error box is all that follows.
        PushEdit(main.skillHistory(), main.session().replaceSkill(asked->from, asked->to, asked->span, asked->officers));
    } catch (...) {
        ShowCurrentError(&main, QStringLiteral("替换技能"));
    }
}

void AddReplaceSkillAction(QMenu& menu, frmMain& main)
{
    QAction* replace = menu.addAction(QStringLiteral("替换技能…"));
    replace->setObjectName(QStringLiteral("actReplaceSkill"));
    replace->setEnabled(main.document().isOpen());
    // With `main` as the context object the connection ends when the window is destroyed, so the
    // captured reference is not used after that.
    QObject::connect(replace, &QAction::triggered, &main, [&main] { ReplaceSkillInList(main); });
}

} // namespace quorlane
