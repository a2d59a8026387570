// Prints every control of the board window and of the node editor (in both modes) as
// the user gets them: object name, class, rectangle in the window, font, colours,
// visibility, background fill, text, and the window's focus order. Two builds' outputs
// compared line by line show whether a change of the windows' code moved anything.
#include <algorithm>
#include <cstdio>

#include <QApplication>
#include <QCryptographicHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractButton>
#include <QComboBox>
#include <QTextStream>
#include <QWidget>

#include "editors/frmEdit2A.h"
#include "editors/frmSkillTreeUI.h"
#include "BoardFixture.h"

using namespace quorlane;

namespace {

// Reads the Active group only, so the result does not depend on which window has the focus. The
// names include alpha, which tells a transparent colour from an opaque one.
QString colours(const QPalette& palette)
{
    QStringList out;
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text,
                                           QPalette::Button, QPalette::ButtonText})
        out << palette.color(QPalette::Active, role).name(QColor::HexArgb);
    return out.join(' ');
}

// The first cast that fits decides. A combo box gives its index as well as its text, such as
// "2:name", so two entries with equal texts still differ; a widget of any other kind gives an
// empty string.
QString textOf(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    if (const auto* list = qobject_cast<const QComboBox*>(w))
        return QString::number(list->currentIndex()) + ":" + list->currentText();
    return {};
}

// The window must already be shown, since isVisible() is false for every child of a hidden window
// and the focus order would then come out empty.
void dump(QTextStream& out, const QString& title, QWidget& window)
{
    out << "== " << title << " " << window.objectName() << " " << window.windowTitle() << " "
        << window.size().width() << "x" << window.size().height() << " " << window.font().toString() << "\n";
    QList<QWidget*> all = window.findChildren<QWidget*>();
    // Unnamed widgets have no name to be sorted or matched by. They can still appear in the focus
    // order, under their class name, and in the picture.
    all.erase(std::remove_if(all.begin(), all.end(), [](QWidget* w) { return w->objectName().isEmpty(); }), all.end());
    std::sort(all.begin(), all.end(), [](QWidget* a, QWidget* b) { return a->objectName() < b->objectName(); });
    for (QWidget* w : all) {
        // A child's own position is relative to its parent; mapTo turns it into window
        // coordinates, however deep the child is nested.
        const QRect r(w->mapTo(&window, QPoint(0, 0)), w->size());
        out << w->objectName() << " | " << w->metaObject()->className() << " | " << r.x() << "," << r.y() << " "
            << r.width() << "x" << r.height() << " | " << w->font().toString() << " | " << colours(w->palette())
            << " | vis=" << w->isVisible() << " en=" << w->isEnabled() << " fill=" << w->autoFillBackground()
            << " focus=" << int(w->focusPolicy()) << " | " << textOf(w).replace('\n', "\\n") << " | "
            << w->toolTip().replace('\n', "\\n") << " | " << w->accessibleName() << "\n";
    }
    out << "focus order:";
    QWidget* w = &window;
    // The focus chain is a ring that leads back to the window; the limit ends the loop should it
    // not come round.
    for (int i = 0; i < 1000; ++i) {
        w = w->nextInFocusChain();
        if (w == &window)
            break;
        if (w->focusPolicy() & Qt::TabFocus && w->isEnabled() && w->isVisible())
            out << " " << (w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName());
    }
    out << "\n";
    // The window as drawn, as a check sum of its pixels: the stacking of the cells, lines
    // and marks shows there.
    const QImage picture = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // Format_ARGB32 takes four bytes a pixel, so rows have no padding and the hash covers pixels
    // alone: 100x50 would be 20000 bytes.
    out << "picture " << picture.width() << "x" << picture.height() << " "
        << QCryptographicHash::hash(QByteArrayView(picture.constBits(), picture.sizeInBytes()),
                                    QCryptographicHash::Sha256).toHex() << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    // The default officer count and seed are fixed, so each run asks for the same sample.
    test::SampleBoards sample;
    frmSkillTreeUI board(sample.document, 0);
    board.show();
    QApplication::processEvents();
    dump(out, "board", board);
    for (const bool drawn : {true, false}) {
        const auto& cells = board.CellSlot();
        // A negative entry marks a cell without a slot. The first pass finds the first cell that
        // has one, the second the first that has none.
        const auto at = std::find_if(cells.begin(), cells.end(), [&](std::int32_t s) { return (s >= 0) == drawn; });
        const int cell = int(at - cells.begin());
        // The click opens a modal editor, so the dump runs from inside its event loop;
        // WithNextModal then rejects the editor and the loop goes on.
        test::WithNextModal<frmEdit2A>([&] { board.lbl_Click(cell); }, [&](frmEdit2A& editor) {
            QApplication::processEvents();
            dump(out, drawn ? "editor edit mode" : "editor move mode", editor);
        });
    }
    out.flush();
    return 0;
}
