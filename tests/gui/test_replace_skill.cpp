// "替换技能…" of the officer list: its dialog says how many slots of how many officers it
// will change, over the selected, the shown or all rows and a span of slots, before it
// changes anything; the replacement is one undo step.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QUndoStack>
#include <QtTest>

#include "mainwindow/OfficerListModel.h"
#include "mainwindow/ReplaceSkillDialog.h"
#include "mainwindow/frmMain.h"
#include "support/ModalAnswerer.h"
#include "support/OpenedList.h"
#include "support/SessionEdits.h"

using namespace quorlane;
using quorlane::test::ModalAnswerer;
using quorlane::test::OpenedList;

namespace {

constexpr std::uint8_t From = 12;  // 耐炎
constexpr std::uint8_t To = 60;    // 破甲

// Skill 12 put into slots of officers in and out of every scope, inside and outside the
// span 5..40; the rest of the sample's slots keep theirs (12 among them, here and there).
void plant(OpenedList& list)
{
    const std::pair<int, int> places[] = {{2, 5}, {2, 40}, {2, 41}, {5, 6}, {5, 0}, {7, 20}, {9, 33}, {9, 34}, {13, 48}};
    for (const auto& [officer, slot] : places)
        test::PutSlot(list.session, officer, slot, From);
}

struct Scope {
    const char* name;
    std::vector<int> officers;
};

// Runs the dialog from the list's menu and hands it to `act`, which accepts or leaves it.
bool withDialog(OpenedList& list, const std::function<void(ReplaceSkillDialog&)>& act)
{
    bool seen = false;
    ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<ReplaceSkillDialog*>(modal)) {
            seen = true;
            act(*dialog);
        }
        if (modal->isVisible())
            modal->close();
    });
    list.listMenu(2, QStringLiteral("替换技能…"));
    return seen && !answerer.timedOut();
}

} // namespace

class ReplaceSkillTest : public QObject {
    Q_OBJECT

private slots:
    void replacesOverTheChosenScopeAfterSayingHowMuch_data();
    void replacesOverTheChosenScopeAfterSayingHowMuch();
    void theDialogSaysWhyThereIsNothingToReplace();
};

void ReplaceSkillTest::replacesOverTheChosenScopeAfterSayingHowMuch_data()
{
    QTest::addColumn<QString>("scope");
    QTest::newRow("selected") << QStringLiteral("optSelected");
    QTest::newRow("shown") << QStringLiteral("optShown");
    QTest::newRow("all") << QStringLiteral("optAll");
}

void ReplaceSkillTest::replacesOverTheChosenScopeAfterSayingHowMuch()
{
    QFETCH(QString, scope);
    OpenedList list;
    QVERIFY(list.active);
    plant(list);
    // Officers 5 and 7 hidden, as the find bar hides them (the list then shows the others
    // only, row r the r-th shown officer); officers 2, 6 and 9 selected, in rows 2, 5 and 7.
    std::vector<std::int32_t> shownOfficers;
    for (std::int32_t k = 0; k < 16; ++k) {
        if (k != 5 && k != 7)
            shownOfficers.push_back(k);
    }
    list.window.officerList()->showOnly(shownOfficers);
    list.select({2, 5, 7});
    const std::vector<SkillRow> before = list.table();

    std::vector<bool> inScope(16);
    for (int k = 0; k < 16; ++k) {
        inScope[std::size_t(k)] = scope == QLatin1String("optSelected") ? (k == 2 || k == 6 || k == 9)
                                : scope == QLatin1String("optShown")    ? (k != 5 && k != 7)
                                                                        : true;
    }
    // What the replacement of 12 by 60 in slots 5..40 must change.
    std::vector<SkillRow> after = before;
    int slotCount = 0;
    int officers = 0;
    for (int k = 0; k < 16; ++k) {
        bool changed = false;
        for (int s = 5; s <= 40 && inScope[std::size_t(k)]; ++s) {
            if (after[std::size_t(k)][std::size_t(s)] == From) {
                after[std::size_t(k)][std::size_t(s)] = To;
                ++slotCount;
                changed = true;
            }
        }
        officers += changed ? 1 : 0;
    }
    QVERIFY(slotCount > 0);

    QVERIFY(withDialog(list, [&](ReplaceSkillDialog& dialog) {
        // Three rows selected: the selection is where it starts.
        QVERIFY(dialog.optSelected->isChecked());
        QCOMPARE(dialog.optSelected->text(), QStringLiteral("选中的武将（3 名）"));
        QCOMPARE(dialog.optShown->text(), QStringLiteral("显示的武将（14 名）"));
        QCOMPARE(dialog.optAll->text(), QStringLiteral("全部武将（16 名）"));
        QCOMPARE(dialog.spnFirst->value(), 0);
        QCOMPARE(dialog.spnLast->value(), 48);
        dialog.findChild<QRadioButton*>(scope)->click();
        // Typed as the command line takes them: a name and an id.
        dialog.cmbFrom->lineEdit()->setText(QStringLiteral("耐炎"));
        dialog.cmbTo->lineEdit()->setText(QStringLiteral("60"));
        dialog.spnFirst->setValue(5);
        dialog.spnLast->setValue(40);
        QCOMPARE(dialog.lblCount->text(), QStringLiteral("将把 %1 名武将的 %2 个技能格从 12-耐炎 换成 60-破甲（技能格 5 到 40）。")
                                              .arg(officers)
                                              .arg(slotCount));
        QVERIFY(dialog.cmdReplace->isEnabled());
        // Nothing changed before the button.
        QCOMPARE(list.table(), before);
        QTest::mouseClick(dialog.cmdReplace, Qt::LeftButton);
    }));
    QCOMPARE(list.table(), after);
    QCOMPARE(list.window.skillHistory().count(), 1);
    QCOMPARE(list.window.skillHistory().undoText(), QStringLiteral("替换技能 - %1 名武将").arg(officers));
    list.window.skillHistory().undo();
    QCOMPARE(list.table(), before);
}

void ReplaceSkillTest::theDialogSaysWhyThereIsNothingToReplace()
{
    OpenedList list;
    QVERIFY(list.active);
    plant(list);
    list.select({13});
    const std::vector<SkillRow> before = list.table();
    QVERIFY(withDialog(list, [&](ReplaceSkillDialog& dialog) {
        // One row selected: all of them.
        QVERIFY(dialog.optAll->isChecked());
        dialog.cmbFrom->setCurrentIndex(From);
        dialog.cmbTo->setCurrentIndex(From);
        QCOMPARE(dialog.lblCount->text(), QStringLiteral("两个技能相同（12-耐炎），没有要替换的。"));
        QVERIFY(!dialog.cmdReplace->isEnabled());
        dialog.cmbTo->lineEdit()->setText(QStringLiteral("耐火"));
        QCOMPARE(dialog.lblCount->text(),
                 QStringLiteral("技能 B 的 “耐火” 不是技能：应为技能编号（0 … 255）、“编号-名字”或技能的名字，例如 12、12-耐炎 或 耐炎。"));
        QVERIFY(!dialog.cmdReplace->isEnabled());
        dialog.cmbTo->setCurrentIndex(To);
        dialog.spnFirst->setValue(30);
        dialog.spnLast->setValue(20);
        QCOMPARE(dialog.lblCount->text(), QStringLiteral("技能格 30 到 20 不对：起始的技能格不能大于结束的技能格。"));
        QVERIFY(!dialog.cmdReplace->isEnabled());
        // Officer 13 holds 12 in slot 48 only.
        dialog.optSelected->click();
        dialog.spnFirst->setValue(0);
        dialog.spnLast->setValue(47);
        QVERIFY(dialog.lblCount->text().endsWith(QStringLiteral("没有要替换的。")));
        QVERIFY(!dialog.cmdReplace->isEnabled());
        dialog.spnLast->setValue(48);
        QVERIFY(dialog.cmdReplace->isEnabled());
        QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
    }));
    QCOMPARE(list.table(), before);
    QCOMPARE(list.window.skillHistory().count(), 0);
}

QTEST_MAIN(ReplaceSkillTest)
#include "test_replace_skill.moc"
