// The builder that makes a window's controls from its design table, the form's own
// design, the forms' font and the centring of a window: each kind of control once.
#include <array>

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QtTest>

#include "platform/ChoiceList.h"
#include "platform/FormBuilder.h"
#include "platform/FormControls.h"
#include "platform/FormDesign.h"
#include "platform/Twips.h"
#include "platform/WindowPlacement.h"

using namespace quorlane;

namespace {

constexpr Rgb Red{255, 0, 0};
constexpr Rgb Yellow{255, 255, 0};
constexpr Rgb Blue{0, 0, 255};

// One control of every kind, with every setting some control of the program uses.
constexpr std::array Sample{
    ControlDesign{.kind = ControlKind::Line, .name = "Line1", .index = 0, .place = LineFrom(0, 7080, 10320, 7080),
                  .foreColour = Rgb{128, 128, 128}, .lineWidth = 3},
    ControlDesign{.kind = ControlKind::Line, .name = "Line1", .index = 1, .place = LineFrom(240, 480, 240, 6480),
                  .foreColour = Rgb{192, 192, 192}},
    ControlDesign{.kind = ControlKind::Label, .name = "Heading", .text = "  本技能", .place = {0, 240, 3975, 255},
                  .foreColour = Red, .backColour = Yellow, .backStyle = BackStyle::Opaque,
                  .font = {.family = "Tahoma", .points = 9, .bold = true}, .align = TextAlign::Left},
    ControlDesign{.kind = ControlKind::Label, .name = "lblCap", .index = 3, .text = "技能 3", .place = {240, 300, 705, 210},
                  .foreColour = Blue, .font = {.family = "Times New Roman"}, .align = TextAlign::Right},
    ControlDesign{.kind = ControlKind::Label, .name = "lbl", .index = 0, .place = {240, 600, 735, 735},
                  .backColour = Rgb{255, 255, 255}, .align = TextAlign::Centre, .wordWrap = true},
    ControlDesign{.kind = ControlKind::Label, .name = "Sized", .text = "选择版本：", .place = {75, 195, 900, 195},
                  .autoSize = true, .start = StartsHidden},
    ControlDesign{.kind = ControlKind::Button, .name = "cmdOpen", .text = "打开 Linkdata", .place = {3840, 120, 1215, 375}},
    ControlDesign{.kind = ControlKind::OptionButton, .name = "optLang", .index = 0, .text = "日文版",
                  .place = {1080, 180, 1095, 255}, .start = StartsSelected},
    ControlDesign{.kind = ControlKind::OptionButton, .name = "optLang", .index = 1, .text = "繁体中文版",
                  .place = {2280, 180, 1455, 255}, .start = StartsDisabled},
    ControlDesign{.kind = ControlKind::TextBox, .name = "txtEdit", .index = 0, .text = "-1", .place = {2520, 240, 495, 315},
                  .foreColour = Blue, .align = TextAlign::Centre},
    ControlDesign{.kind = ControlKind::List, .name = "cmb", .index = 0, .place = {1080, 240, 1455, 315},
                  .foreColour = Blue, .start = StartsDisabled},
    ControlDesign{.kind = ControlKind::ListView, .name = "lstMain", .place = {0, 6600, 9015, 120}},
};

// A bold form, so that what a control keeps of its own font shows.
constexpr FormDesign SampleForm{.name = "frmSample", .caption = "样本", .clientWidth = 4095, .clientHeight = 6735,
                                .fixedSize = false, .font = {.family = "Tahoma", .points = 8.25, .bold = true}};

// Checked while compiling, so a broken lookup stops the build. The index counts as part of the
// key, since controls of one name differ by it alone.
static_assert(DesignedControl(Sample, "lblCap", 3).place == TwipsPlace{240, 300, 705, 210});
static_assert(DesignedControl(Sample, "cmdOpen").kind == ControlKind::Button);
// A line is given by its two ends but kept as a corner with width and height: from (0, 6000) to
// (10320, 6000) becomes width 10320 and height 0.
static_assert(LineFrom(0, 6000, 10320, 6000) == TwipsPlace{0, 6000, 10320, 0});

// Asks the widget's palette, not its pixels, so the colour tests need no shown window.
QColor colour(const QWidget& widget, QPalette::ColorRole role)
{
    return widget.palette().color(role);
}

// An unshown form with the sample design and its controls. The controls are children of the form,
// which deletes them; the form is declared first and so outlives the record of what was built.
struct SampleForm_ {
    SampleForm_()
    {
        ApplyFormDesign(form, SampleForm);
        built = BuildControls(form, Sample);
    }
    QWidget form;
    BuiltControls built;
};

} // namespace

// Nearly every test builds the whole sample anew and compares the finished widgets with the table,
// through the same lookup by name and index that a window would use.
class FormBuilderTest : public QObject {
    Q_OBJECT

private slots:
    void formTakesItsDesign();
    void fixedFormCannotBeResized();
    void everyControlIsFoundByItsName();
    void labels();
    void buttonsAndOptions();
    void boxesAndLists();
    void linesAreStripsCentredOnThem();
    void laterControlsLieAbove();
    void formFontKeepsItsSizeAndWeight();
    void formFontWithoutItsFaceStillDrawsDigits_data();
    void formFontWithoutItsFaceStillDrawsDigits();
    void centringPutsTheFrameInTheMiddle();
};

void FormBuilderTest::formTakesItsDesign()
{
    SampleForm_ sample;
    QCOMPARE(sample.form.objectName(), QStringLiteral("frmSample"));
    QCOMPARE(sample.form.windowTitle(), QStringLiteral("样本"));
    // Fifteen twips make a pixel here, so the client area is 273 by 449 pixels.
    QCOMPARE(sample.form.size(), TwipsSize(4095, 6735));
    // Differing limits are what leaves the form resizable, as its design has fixedSize false.
    QVERIFY(sample.form.minimumSize() != sample.form.maximumSize());
    QCOMPARE(sample.form.font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(sample.form.font().pointSizeF(), 8.25);
    QVERIFY(sample.form.font().bold());
}

void FormBuilderTest::fixedFormCannotBeResized()
{
    QWidget form;
    // Set before the design is applied, to show below that a design without a caption does not
    // wipe it.
    form.setWindowTitle(QStringLiteral("opener's"));
    ApplyFormDesign(form, {.name = "frmFixed", .clientWidth = 9750, .clientHeight = 7695, .fixedSize = true});
    QCOMPARE(form.size(), TwipsSize(9750, 7695));
    // Equal limits hold the size at 650 by 513 pixels.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QCOMPARE(form.windowTitle(), QStringLiteral("opener's"));  // no design caption: left alone
}

void FormBuilderTest::everyControlIsFoundByItsName()
{
    SampleForm_ sample;
    // The table itself drives the loop, so a control added to the sample is checked here without
    // further work.
    for (const ControlDesign& design : Sample) {
        QWidget* control = sample.built.find(design.name, design.index);
        QVERIFY(control != nullptr);
        QCOMPARE(control->parentWidget(), &sample.form);
        QCOMPARE(control->objectName(), ControlObjectName(design.name, design.index));
    }
    // An indexed control carries its index in the object name, one without an index has the bare
    // name.
    QCOMPARE(sample.built.find("cmb", 0)->objectName(), QStringLiteral("cmb(0)"));
    QCOMPARE(sample.built.find("cmdOpen")->objectName(), QStringLiteral("cmdOpen"));
    QVERIFY(sample.built.get<QComboBox>("cmb", 0) != nullptr);
    QVERIFY(sample.built.get<QLabel>("cmb", 0) == nullptr);  // not of that class
    // A control that was not designed gives a null pointer, so a caller has to test the result
    // when the index may not exist.
    QVERIFY(sample.built.find("cmb", 1) == nullptr);
    // Counts direct children only, because lists and views make inner widgets of their own. Equal
    // numbers mean that the builder added nothing beyond the table.
    QCOMPARE(sample.form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), qsizetype(Sample.size()));
}

void FormBuilderTest::labels()
{
    SampleForm_ sample;
    const QLabel& heading = *sample.built.get<QLabel>("Heading");
    // The leading spaces are part of the design and must not be trimmed.
    QCOMPARE(heading.text(), QStringLiteral("  本技能"));
    QCOMPARE(heading.geometry(), TwipsRect(0, 240, 3975, 255));
    // With QLabel's default format, text that looks like markup would be drawn as rich text.
    QCOMPARE(heading.textFormat(), Qt::PlainText);
    // Labels start at the top of their place, whereas a plain QLabel centres its text vertically.
    QCOMPARE(heading.alignment(), Qt::AlignLeft | Qt::AlignTop);
    QCOMPARE(colour(heading, QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(colour(heading, QPalette::Window), QColor(255, 255, 0));
    QVERIFY(heading.autoFillBackground());
    QCOMPARE(heading.font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(heading.font().pointSizeF(), 9.0);
    QVERIFY(heading.font().bold());
    QVERIFY(!heading.wordWrap());

    const QLabel& caption = *sample.built.get<QLabel>("lblCap", 3);
    QCOMPARE(caption.alignment(), Qt::AlignRight | Qt::AlignTop);
    QCOMPARE(caption.font().family(), QStringLiteral("Times New Roman"));
    // The design names a family but no size, so this is the default size of a form font.
    QCOMPARE(caption.font().pointSizeF(), 8.25);
    QVERIFY(!caption.font().bold());  // its own weight, not the bold form's
    QCOMPARE(colour(caption, QPalette::WindowText), QColor(0, 0, 255));
    QVERIFY(!caption.autoFillBackground());

    // A white background that does not show: the cell is transparent until drawn.
    const QLabel& cell = *sample.built.get<QLabel>("lbl", 0);
    QCOMPARE(cell.text(), QString());
    QCOMPARE(cell.alignment(), Qt::AlignHCenter | Qt::AlignTop);
    QVERIFY(cell.wordWrap());
    QCOMPARE(colour(cell, QPalette::Window), QColor(255, 255, 255));
    QVERIFY(!cell.autoFillBackground());
    QCOMPARE(cell.font(), sample.form.font());  // no font of its own: the form's

    // Sized to its text from its designed left and top, and hidden.
    const QLabel& sized = *sample.built.get<QLabel>("Sized");
    QCOMPARE(sized.pos(), TwipsPoint(75, 195));
    // The designed 900 by 195 twips are given up for the size the text asks for; only the position
    // is kept.
    QCOMPARE(sized.size(), sized.sizeHint());
    QVERIFY(sized.isHidden());
    QCOMPARE(sized.focusPolicy(), Qt::NoFocus);
}

void FormBuilderTest::buttonsAndOptions()
{
    SampleForm_ sample;
    const QPushButton& open = *sample.built.get<QPushButton>("cmdOpen");
    QCOMPARE(open.text(), QStringLiteral("打开 Linkdata"));
    QCOMPARE(open.geometry(), TwipsRect(3840, 120, 1215, 375));
    // In a dialog an auto-default button can be pressed by Return from another control, so the
    // built button must be neither that nor the default.
    QVERIFY(!open.autoDefault());
    QVERIFY(!open.isDefault());
    QVERIFY(open.isEnabled());

    const QRadioButton& first = *sample.built.get<QRadioButton>("optLang", 0);
    // Both buttons have the form as parent, which makes them one exclusive group for Qt: checking
    // one unchecks the other.
    const QRadioButton& second = *sample.built.get<QRadioButton>("optLang", 1);
    QCOMPARE(first.text(), QStringLiteral("日文版"));
    QCOMPARE(second.geometry(), TwipsRect(2280, 180, 1455, 255));
    QVERIFY(first.isChecked());
    QVERIFY(!second.isChecked());
    QVERIFY(!second.isEnabled());
}

void FormBuilderTest::boxesAndLists()
{
    SampleForm_ sample;
    const QLineEdit& box = *sample.built.get<QLineEdit>("txtEdit", 0);
    QCOMPARE(box.text(), QStringLiteral("-1"));
    QCOMPARE(box.geometry(), TwipsRect(2520, 240, 495, 315));
    // AlignCenter also centres vertically, unlike the label with the same design setting, which
    // stays at the top.
    QCOMPARE(box.alignment(), Qt::AlignCenter);
    QCOMPARE(colour(box, QPalette::Text), QColor(0, 0, 255));

    auto* list = sample.built.get<QComboBox>("cmb", 0);
    // Asked for as a QComboBox, the control is really the program's own ChoiceList, so code that
    // knows the base class alone can still use it.
    QVERIFY(qobject_cast<ChoiceList*>(list) != nullptr);
    QVERIFY(!list->isEditable());
    // The design has no entries for a list, so whoever uses the window has to fill it.
    QCOMPARE(list->count(), 0);
    QCOMPARE(list->geometry(), TwipsRect(1080, 240, 1455, 315));
    // A closed list draws its text with ButtonText and its entries with Text, so both must have
    // the colour. This list is disabled, and a widget's palette then answers for the disabled
    // group, so the blue has to be set there as well.
    QCOMPARE(colour(*list, QPalette::ButtonText), QColor(0, 0, 255));
    QCOMPARE(colour(*list, QPalette::Text), QColor(0, 0, 255));
    QVERIFY(!list->isEnabled());

    const QTableView& view = *sample.built.get<QTableView>("lstMain");
    QCOMPARE(view.geometry(), TwipsRect(0, 6600, 9015, 120));
}

void FormBuilderTest::linesAreStripsCentredOnThem()
{
    SampleForm_ sample;
    // 7080 twips are 472 pixels: three pixels centred there, from 0 to 10320 twips
    // (688 pixels) with both ends.
    const QFrame& rule = *sample.built.get<QFrame>("Line1", 0);
    // Three pixels around row 472 are rows 471 to 473, and columns 0 to 688 with both ends make a
    // width of 689.
    QCOMPARE(rule.geometry(), QRect(0, 471, 689, 3));
    QCOMPARE(colour(rule, QPalette::Window), QColor(128, 128, 128));
    QVERIFY(rule.autoFillBackground());
    QCOMPARE(rule.frameShape(), QFrame::NoFrame);
    // A strip may cross other controls, and this lets the mouse reach what lies beneath it.
    QVERIFY(rule.testAttribute(Qt::WA_TransparentForMouseEvents));

    const QFrame& grid = *sample.built.get<QFrame>("Line1", 1);
    // A QRect made from two corners includes both, so a line without a width of its own is one
    // pixel wide: column 16, rows 32 to 432, which is 401 pixels high.
    QCOMPARE(grid.geometry(), QRect(TwipsPoint(240, 480), TwipsPoint(240, 6480)));
    QCOMPARE(colour(grid, QPalette::Window), QColor(192, 192, 192));
}

void FormBuilderTest::laterControlsLieAbove()
{
    SampleForm_ sample;
    // childAt finds visible children only, so the form has to be on screen before the question
    // below.
    sample.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sample.form));
    // The first grid line and the cell share their top left pixel: the cell, made later,
    // covers the line.
    const QPoint shared = TwipsPoint(240, 600);
    QCOMPARE(sample.form.childAt(shared), sample.built.find("lbl", 0));
}

void FormBuilderTest::formFontKeepsItsSizeAndWeight()
{
    // Family alone given: the size falls back to 8.25 points and the weight to normal.
    const QFont plain = FormFont("Times New Roman");
    QCOMPARE(plain.family(), QStringLiteral("Times New Roman"));
    QCOMPARE(plain.pointSizeF(), 8.25);
    QVERIFY(!plain.bold());
    // The mask records what a font sets itself; the rest is taken from the parent widget. Without
    // the weight bit a normal label on a bold form would turn bold, which is the case the lblCap
    // test covers.
    QVERIFY(plain.resolveMask() & QFont::WeightResolved);
    QVERIFY(plain.resolveMask() & QFont::SizeResolved);

    const QFont heading = FormFont("Tahoma", 9, true);
    QCOMPARE(heading.pointSizeF(), 9.0);
    QVERIFY(heading.bold());
}

void FormBuilderTest::formFontWithoutItsFaceStillDrawsDigits_data()
{
    QTest::addColumn<QString>("family");
    // These two families are made up so that the fallback is tried even on a machine that has
    // Tahoma.
    QTest::newRow("a sans face that is not there") << "Quorlane Missing Sans";
    QTest::newRow("a serif face that is not there") << "Quorlane Missing Times";
    QTest::newRow("Tahoma") << "Tahoma";
}

// A number box the size of the node editor's, in a form font whose face the machine may
// lack: its digits are drawn inside the box, whatever face the chain ends on.
void FormBuilderTest::formFontWithoutItsFaceStillDrawsDigits()
{
    QFETCH(QString, family);
    // FormFont takes a C string. The temporary byte array lives until the end of this statement,
    // which is long enough for the call.
    const QFont font = FormFont(family.toUtf8().constData());
    // The font still answers with the family asked for, found or not; the fallbacks stand behind
    // it in families(), which must therefore hold more than one name.
    QCOMPARE(font.family(), family);
    QVERIFY(font.families().size() > 1);

    QWidget form;
    form.setFont(font);
    QLineEdit box(QStringLiteral("188"), &form);
    // In pixels the box is 33 wide and 21 high, with little room to spare for a fallback face of
    // other proportions.
    box.setGeometry(TwipsRect(1560, 600, 495, 315));
    box.setFont(font);
    // Black is set outright, so that the count of dark pixels does not depend on the desktop's
    // theme.
    SetTextColour(box, Qt::black);
    form.resize(200, 100);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QImage picture = box.grab().toImage();
    int dark = 0;
    // The outer two pixels on each side are left out, so that a dark frame is not counted as
    // digits. At a scale of one, 29 by 17 pixels are searched.
    for (int y = 2; y < picture.height() - 2; ++y)
        for (int x = 2; x < picture.width() - 2; ++x)
            if (qGray(picture.pixel(x, y)) < 96)
                ++dark;
    // Three digits leave well over ten dark pixels when drawn, while an empty box or digits pushed
    // out of it would leave next to none. The count is printed on failure.
    QVERIFY2(dark >= 10, qPrintable(QStringLiteral("%1 dark pixels in the box").arg(dark)));
}

void FormBuilderTest::centringPutsTheFrameInTheMiddle()
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    // The frame around a window is known only once it is on screen, and the frame is what gets
    // centred.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    CentreOnScreen(window);
    // The window system may carry out the move later, so the check is repeated until it holds or
    // times out. One pixel of leeway covers the rounding when a size is even and has no middle
    // pixel.
    QTRY_VERIFY((window.frameGeometry().center() - window.screen()->availableGeometry().center())
                    .manhattanLength() <= 1);
}

// Supplies main() with a QApplication, which the widgets above need before the first of them is
// made.
QTEST_MAIN(FormBuilderTest)
#include "test_form_builder.moc"
