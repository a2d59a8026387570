// Each window's design table, control by control, against the numbers the window is
// designed with, and each window built from its table.
#include <span>

#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTableView>
#include <QtTest>

#include "editors/BoardWindowDesign.h"
#include "editors/NodeEditorDesign.h"
#include "editors/SlotEditorDesign.h"
#include "editors/frmEdit.h"
#include "editors/frmEdit2A.h"
#include "editors/frmSkillTreeUI.h"
#include "mainwindow/MainWindowDesign.h"
#include "platform/FormBuilder.h"
#include "platform/Twips.h"
#include "support/OfficerTable.h"
#include "BoardFixture.h"
#include "session/qt/SessionDocument.h"

using namespace quorlane;

namespace {

// Both members refer to the design tables themselves rather than to copies. A test can therefore
// keep the form from a temporary Window, as formsHaveTheirDesign does, after that Window is gone.
struct Window {
    const FormDesign& form;
    std::span<const ControlDesign> controls;
};

// Three names are matched and any other gives the node editor, so "frmEdit2A" is reached by
// falling through. A new window needs its own test above the last return, or its rows would be
// compared with the node editor's tables.
Window windowNamed(const QString& name)
{
    if (name == "frmMain")
        return {MainWindowDesign, MainWindowControls};
    if (name == "frmEdit")
        return {SlotEditorDesign, SlotEditorControls};
    if (name == "frmSkillTreeUI")
        return {BoardWindowDesign, BoardWindowControls};
    return {NodeEditorDesign, NodeEditorControls};
}

// Writes a font as one string so that a single comparison covers family, size and weight: Tahoma,
// 8.25 and bold give "Tahoma 8.25 bold". A null family means the design names no font and gives a
// null string, which Qt treats as equal to the empty text in the rows.
QString fontText(const FontDesign& font)
{
    if (font.family == nullptr)
        return {};
    return QStringLiteral("%1 %2%3").arg(QString::fromLatin1(font.family)).arg(font.points)
        .arg(font.bold ? QStringLiteral(" bold") : QString());
}

// A missing colour becomes an invalid QColor, which differs from every real colour, black
// included. A control without a colour therefore matches None and nothing else.
QColor colourOf(const std::optional<Rgb>& rgb)
{
    return rgb ? QColor(rgb->red, rgb->green, rgb->blue) : QColor();
}

// The colours the windows are designed with.
const QColor Blue(0, 0, 255);
const QColor Red(255, 0, 0);
const QColor Yellow(255, 255, 0);
const QColor White(255, 255, 255);
// The controls test also reads this colour as a mark: a line expected in Grey must be 3 wide, one
// in another colour 1.
const QColor Grey(128, 128, 128);
const QColor LightGrey(192, 192, 192);
const QColor None;

} // namespace

// QTest carries column values as QVariant, so these enums must be known to the meta-type system
// before addColumn and QFETCH use them. The macro has to stand at global scope, outside the
// unnamed namespaces.
Q_DECLARE_METATYPE(ControlKind)
Q_DECLARE_METATYPE(TextAlign)
Q_DECLARE_METATYPE(BackStyle)

class FormDesignsTest : public QObject {
    Q_OBJECT

private slots:
    void formsHaveTheirDesign_data();
    void formsHaveTheirDesign();
    void controlsHaveTheirDesign_data();
    void controlsHaveTheirDesign();
    void tablesHoldTheDesignedControlsOnly_data();
    void tablesHoldTheDesignedControlsOnly();
    void windowsAreBuiltFromTheirTables();
};

// The sizes are in twips, twentieths of a point, just as the tables store them. Only
// windowsAreBuiltFromTheirTables converts to pixels, so rounding plays no part here.
void FormDesignsTest::formsHaveTheirDesign_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<QString>("font");

    QTest::newRow("main window") << "frmMain" << "Quorlane技能盘修改器" << QSize(10710, 8760) << false
                                 << "Tahoma 8.25";
    QTest::newRow("slot editor") << "frmEdit" << QString() << QSize(9750, 7695) << true << "Tahoma 8.25";
    QTest::newRow("board window") << "frmSkillTreeUI" << "编辑技能盘UI" << QSize(14910, 7200) << true << QString();
    QTest::newRow("node editor") << "frmEdit2A" << QString() << QSize(4095, 6735) << false << "Tahoma 8.25 bold";
}

void FormDesignsTest::formsHaveTheirDesign()
{
    QFETCH(QString, window);
    QFETCH(QString, caption);
    QFETCH(QSize, client);
    QFETCH(bool, fixed);
    QFETCH(QString, font);

    const FormDesign& form = windowNamed(window).form;
    QCOMPARE(QString::fromLatin1(form.name), window);
    // fromUtf8 is needed for the Chinese captions. Null and empty strings compare equal in Qt, so
    // a row's QString() matches a form with no caption.
    QCOMPARE(form.caption == nullptr ? QString() : QString::fromUtf8(form.caption), caption);
    QCOMPARE(QSize(form.clientWidth, form.clientHeight), client);
    QCOMPARE(form.fixedSize, fixed);
    QCOMPARE(fontText(form.font), font);
}

// Each row describes one control. The values streamed into a row must follow the order and types
// of these columns, because QTest checks each value against its column.
void FormDesignsTest::controlsHaveTheirDesign_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<ControlKind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("place");  // left, top, width, height; a line from its start by width, height
    QTest::addColumn<QColor>("fore");
    QTest::addColumn<QColor>("back");
    QTest::addColumn<BackStyle>("backStyle");
    QTest::addColumn<QString>("font");
    QTest::addColumn<TextAlign>("align");
    QTest::addColumn<unsigned>("start");

    using K = ControlKind;
    using A = TextAlign;
    // The defaults describe a plain control: no colours of its own, transparent, no font, default
    // alignment, enabled. An index of -1 marks a control that is not part of an array; it is left
    // out of the row's tag but still used to look the control up.
    const auto row = [](const char* window, const char* name, int index, K kind, const char* text, QRect place,
                        QColor fore = None, QColor back = None, BackStyle style = BackStyle::Transparent,
                        const char* font = "", A align = A::Default, unsigned start = StartsEnabled) {
        // This gives tags such as "frmMain optLang(0)" for an array element and "frmMain cmdOpen"
        // for a single control.
        const QString tag = index < 0 ? QStringLiteral("%1 %2").arg(window, name)
                                      : QStringLiteral("%1 %2(%3)").arg(window, name).arg(index);
        QTest::newRow(qPrintable(tag)) << window << name << index << kind << QString::fromUtf8(text) << place << fore
                                       << back << style << QString::fromLatin1(font) << align << start;
    };
    // QRect takes a width and a height, not a second corner, so the end point is turned into a
    // difference. The slot editor's rule from (0, 7080) to (10320, 7080) becomes width 10320 and
    // height 0, and a vertical line gets width 0.
    const auto line = [](int x1, int y1, int x2, int y2) { return QRect(x1, y1, x2 - x1, y2 - y1); };

    // The main window.
    row("frmMain", "optLang", 0, K::OptionButton, "日文版", {1080, 180, 1095, 255}, None, None,
        BackStyle::Transparent, "", A::Default, StartsSelected);
    row("frmMain", "optLang", 1, K::OptionButton, "繁体中文版", {2280, 180, 1455, 255});
    row("frmMain", "cmdOpen", -1, K::Button, "打开 Linkdata", {3840, 120, 1215, 375});
    // The start state is the last parameter, so the ones before it are written out with their
    // default values.
    row("frmMain", "cmdSave", -1, K::Button, "保存 Linkdata", {5160, 120, 1215, 375}, None, None,
        BackStyle::Transparent, "", A::Default, StartsDisabled);
    row("frmMain", "cmdEdit", -1, K::Button, "批量编辑", {6600, 120, 1215, 375}, None, None,
        BackStyle::Transparent, "", A::Default, StartsDisabled);
    row("frmMain", "cmdEditSkillTreeUI", -1, K::Button, "编辑技能盘UI", {7920, 120, 1215, 375}, None, None,
        BackStyle::Transparent, "", A::Default, StartsDisabled);
    row("frmMain", "lstMain", -1, K::ListView, "", {0, 600, 9015, 5295}, None, None, BackStyle::Transparent, "",
        A::Default, StartsDisabled);
    row("frmMain", "Label1", -1, K::Label, "选择版本：", {75, 195, 900, 195}, Blue);
    row("frmMain", "lblOffset", -1, K::Label, "0h", {9960, 240, 180, 195}, Red, None, BackStyle::Transparent, "",
        A::Default, StartsHidden);

    // The slot editor: row 0, the buttons and the rule.
    row("frmEdit", "lblCap", 0, K::Label, "技能 0", {240, 300, 705, 210}, Blue, None, BackStyle::Transparent,
        "Times New Roman 8.25", A::Right);
    row("frmEdit", "cmb", 0, K::List, "", {1080, 240, 1455, 315}, Blue);
    row("frmEdit", "txtEdit", 0, K::TextBox, "0", {2520, 240, 495, 315}, Blue, None, BackStyle::Transparent, "",
        A::Centre);
    row("frmEdit", "cmdCancel", -1, K::Button, "取消", {7080, 7200, 1215, 375});
    row("frmEdit", "cmdSet", -1, K::Button, "编辑数据", {8400, 7200, 1215, 375});
    row("frmEdit", "Line1", -1, K::Line, "", line(0, 7080, 10320, 7080), Grey);

    // The board window: the buttons, the first cell and the grid lines, each line by
    // its element.
    row("frmSkillTreeUI", "cmdSave", -1, K::Button, "保存Linkdata", {7560, 6720, 1215, 375});
    row("frmSkillTreeUI", "cmdCancel", -1, K::Button, "取消", {6120, 6720, 1215, 375});
    // Colour and back style are compared separately, so white is expected here although the style
    // is transparent. The cell is 735 wide on a grid of 720, so it reaches 15 twips past the next
    // grid line.
    row("frmSkillTreeUI", "lbl", 0, K::Label, "", {240, 600, 735, 735}, Blue, White, BackStyle::Transparent,
        "Times New Roman 8.25", A::Centre);
    // Maps a line's position from the left to its element of Line1, as the elements are not
    // numbered in order across the grid. Position 9 is element 20 at x = 240 + 720 * 9 = 6720, and
    // position 10 is element 19 at 7440. With the horizontal lines below, the elements 0 to 29
    // each occur once.
    constexpr int vertical[] = {3, 4, 11, 12, 14, 15, 16, 17, 18, 20, 19, 22, 23, 24, 25, 26, 27, 29, 28, 21, 13};
    constexpr int horizontal[] = {6, 5, 0, 1, 2, 8, 9, 10, 7};
    // Twenty-one lines bound twenty columns, from x = 240 to 14640. Each runs from 480 to 6480,
    // 120 beyond the outer horizontal lines at 600 and 6360.
    for (int k = 0; k <= 20; ++k)
        row("frmSkillTreeUI", "Line1", vertical[k], K::Line, "", line(240 + 720 * k, 480, 240 + 720 * k, 6480),
            LightGrey);
    // Nine lines bound eight rows and likewise run 120 past the outer vertical lines, from 120 to
    // 14760.
    for (int k = 0; k <= 8; ++k)
        row("frmSkillTreeUI", "Line1", horizontal[k], K::Line, "", line(120, 600 + 720 * k, 14760, 600 + 720 * k),
            LightGrey);

    // The node editor.
    const auto heading = [&](int index, int top, const char* text) {
        row("frmEdit2A", "Label1", index, K::Label, text, {0, top, 3975, 255}, Red, Yellow, BackStyle::Opaque,
            "Tahoma 9 bold", A::Left);
    };
    const auto rowLabel = [&](int index, int left, int top, const char* text) {
        row("frmEdit2A", "lblCap", index, K::Label, text, {left, top, 825, 210}, Blue, None,
            BackStyle::Transparent, "Times New Roman 8.25", A::Right);
    };
    const auto box = [&](int index, int left, int top, unsigned start) {
        row("frmEdit2A", "txtEdit", index, K::TextBox, "-1", {left, top, 495, 315}, Blue, None,
            BackStyle::Transparent, "", A::Centre, start);
    };
    const auto list = [&](int index, int top, unsigned start) {
        row("frmEdit2A", "cmb", index, K::List, "", {2160, top, 1815, 315}, Blue, None, BackStyle::Transparent, "",
            A::Default, start);
    };
    // The leading spaces belong to the caption and are compared with it. Heading elements do not
    // follow their order on the window: from the top they are 2, 3, 0 and 1.
    heading(2, 240, "  本技能");
    rowLabel(6, 600, 660, "技能名称");
    // In the rows above the links, label and box elements differ: label 6 goes with box 8 and list
    // 8, label 7 with box 6, and label 8 with box 7.
    box(8, 1560, 600, StartsDisabled);
    list(8, 600, StartsDisabled);
    heading(3, 1200, "  本技能盘坐标位置");
    rowLabel(7, 600, 1620, "X坐标");
    // The two coordinate boxes have no list beside them, so the lists are elements 0 to 5 and 8,
    // seven in all.
    box(6, 1560, 1560, StartsDisabled);
    rowLabel(8, 2520, 1620, "Y坐标");
    box(7, 3480, 1560, StartsDisabled);
    heading(0, 2160, "  需要激活以下任一技能才能使用本技能");
    heading(1, 4080, "  激活本技能后允许激活以下任一技能");
    // Three rows lie under heading 0 and three under heading 1, 480 apart within a group. The step
    // from 3480 to 4440 leaves room for the second heading at 4080.
    constexpr int linkTops[] = {2520, 3000, 3480, 4440, 4920, 5400};
    // Here one element number serves label, box and list alike. For k = 4 the box and list are at
    // 4920 and the label, set 60 lower, at 4980 with the second group's text.
    for (int k = 0; k < 6; ++k) {
        rowLabel(k, 600, linkTops[k] + 60, k < 3 ? "需要技能" : "激活技能");
        box(k, 1560, linkTops[k], StartsEnabled);
        list(k, linkTops[k], StartsEnabled);
    }
    row("frmEdit2A", "Line1", -1, K::Line, "", line(0, 6000, 10320, 6000), Grey);
    row("frmEdit2A", "cmdCancel", -1, K::Button, "取消", {1440, 6240, 1215, 375});
    row("frmEdit2A", "cmdSet", -1, K::Button, "编辑数据", {2760, 6240, 1215, 375});
}

void FormDesignsTest::controlsHaveTheirDesign()
{
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(ControlKind, kind);
    QFETCH(QString, text);
    QFETCH(QRect, place);
    QFETCH(QColor, fore);
    QFETCH(QColor, back);
    QFETCH(BackStyle, backStyle);
    QFETCH(QString, font);
    QFETCH(TextAlign, align);
    QFETCH(unsigned, start);

    // The name alone is not enough for a lookup, since the elements of an array share it; the
    // index picks the element.
    const ControlDesign& control =
        DesignedControl(windowNamed(window).controls, name.toStdString(), index);
    QCOMPARE(control.kind, kind);
    QCOMPARE(QString::fromUtf8(control.text), text);
    QCOMPARE(QRect(control.place.left, control.place.top, control.place.width, control.place.height), place);
    QCOMPARE(colourOf(control.foreColour), fore);
    QCOMPARE(colourOf(control.backColour), back);
    QCOMPARE(control.backStyle, backStyle);
    QCOMPARE(fontText(control.font), font);
    QCOMPARE(control.align, align);
    QCOMPARE(control.start, start);
    if (kind == ControlKind::Line)  // the rules above the buttons are 3 wide, the grid's 1
        QCOMPARE(control.lineWidth, fore == Grey ? 3 : 1);
    // Only the main window's labels are sized to their text, only the cells break lines.
    QCOMPARE(control.autoSize, window == "frmMain" && kind == ControlKind::Label);
    QCOMPARE(control.wordWrap, window == "frmSkillTreeUI" && kind == ControlKind::Label);
}

// controlsHaveTheirDesign looks up only the controls it expects, so it would not notice an extra
// one in a table. The count closes that gap: a control added to a table needs a row there and a
// higher number here.
void FormDesignsTest::tablesHoldTheDesignedControlsOnly_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("controls");

    // The controls each window is designed with, run-time copies of element 0 aside.
    QTest::newRow("main window: 2 options, 4 buttons, the list, 2 labels") << "frmMain" << 9;
    QTest::newRow("slot editor: row 0, 2 buttons, the rule") << "frmEdit" << 6;
    QTest::newRow("board window: 30 lines, cell 0, 2 buttons") << "frmSkillTreeUI" << 33;
    QTest::newRow("node editor: 4 headings, 9 labels, 9 boxes, 7 lists, the rule, 2 buttons") << "frmEdit2A" << 32;
}

void FormDesignsTest::tablesHoldTheDesignedControlsOnly()
{
    QFETCH(QString, window);
    QFETCH(int, controls);

    const std::span<const ControlDesign> table = windowNamed(window).controls;
    QCOMPARE(int(table.size()), controls);
    // A set drops repeats, so a control listed twice leaves fewer names than the table has
    // entries.
    QSet<QString> names;
    for (const ControlDesign& control : table)
        names.insert(ControlObjectName(control.name, control.index));
    QCOMPARE(names.size(), controls);  // no control twice
}

namespace {

// Every control of the table is on the window with its kind, text and place.
void verifyBuiltFrom(QWidget& window, const Window& design)
{
    // A failed check returns from this helper only. The failure is recorded, but the calling test
    // goes on to its next window.
    QCOMPARE(window.objectName(), QString::fromLatin1(design.form.name));
    QCOMPARE(window.size(), TwipsSize(design.form.clientWidth, design.form.clientHeight));
    for (const ControlDesign& control : design.controls) {
        const QString name = ControlObjectName(control.name, control.index);
        QWidget* widget = window.findChild<QWidget*>(name);
        // On the window, directly or inside a part of it (the board's cells and lines are
        // its view's); its place is checked in the window's coordinates.
        QVERIFY2(widget != nullptr && widget->window() == &window, qPrintable(name));
        // mapTo needs the window to be an ancestor of the widget, which the check above has
        // established along with the widget being found.
        const QRect onWindow(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        const QString text = QString::fromUtf8(control.text);
        // Text is compared for push buttons and option buttons; the other kinds are checked by
        // widget class alone.
        switch (control.kind) {
        case ControlKind::Label:
            QVERIFY2(qobject_cast<QLabel*>(widget) != nullptr, qPrintable(name));
            break;
        case ControlKind::Button:
            QVERIFY2(qobject_cast<QPushButton*>(widget) != nullptr, qPrintable(name));
            QCOMPARE(qobject_cast<QAbstractButton*>(widget)->text(), text);
            break;
        case ControlKind::OptionButton:
            QVERIFY2(qobject_cast<QRadioButton*>(widget) != nullptr, qPrintable(name));
            QCOMPARE(qobject_cast<QAbstractButton*>(widget)->text(), text);
            break;
        case ControlKind::TextBox:
            QVERIFY2(qobject_cast<QLineEdit*>(widget) != nullptr, qPrintable(name));
            break;
        case ControlKind::List:
            QVERIFY2(qobject_cast<QComboBox*>(widget) != nullptr, qPrintable(name));
            break;
        case ControlKind::ListView:
            QVERIFY2(qobject_cast<QTableView*>(widget) != nullptr, qPrintable(name));
            break;
        case ControlKind::Line:
            QVERIFY2(qobject_cast<QFrame*>(widget) != nullptr, qPrintable(name));
            break;
        }
        const TwipsPlace& at = control.place;
        // A designed line has no extent in one direction, and a label sized to its text takes its
        // size from the font, so neither is held to the designed rectangle; only the left edge is
        // compared.
        if (control.kind == ControlKind::Line || control.autoSize)
            QCOMPARE(onWindow.x(), TwipsToPixels(at.left));
        else
            QCOMPARE(onWindow, TwipsRect(at.left, at.top, at.width, at.height));
    }
}

} // namespace

// The order of the declarations matters: each editor is built on the objects declared before it,
// and locals are destroyed in reverse, so the node editor goes before the board window it refers
// to, and that before the sample.
void FormDesignsTest::windowsAreBuiltFromTheirTables()
{
    test::OfficerTable table(3);
    verifyBuiltFrom(table.main, windowNamed("frmMain"));
    frmEdit slotEditor(table.main, 1, table.record(1));
    verifyBuiltFrom(slotEditor, windowNamed("frmEdit"));

    test::SampleBoards sample;
    frmSkillTreeUI board(sample.document, 0);
    verifyBuiltFrom(board, windowNamed("frmSkillTreeUI"));
    frmEdit2A node(sample.skills(0), sample.board(0), 0, board);
    verifyBuiltFrom(node, windowNamed("frmEdit2A"));
}

QTEST_MAIN(FormDesignsTest)
#include "test_form_designs.moc"
