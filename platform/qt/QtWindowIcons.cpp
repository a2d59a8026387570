// Off Windows the icon calls act on Qt's windows: the owner of a window is the window of
// its parent widget, icons come from the executable's Qt resources (":/icons/NAME.ico"),
// and a window keeps the big and the small icon it was last sent.
#include <map>
#include <tuple>

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QVariant>
#include <QWidget>

#include "platform/SystemCalls.h"

namespace quorlane::system {

WindowHandle GetOwner(WindowHandle window)
{
    if (window == nullptr)
        return nullptr;
    QWidget* top = window->window();
    QWidget* parent = top->parentWidget();
    return parent != nullptr ? parent->window() : nullptr;
}

int GetMetric(SystemMetric metric)
{
    switch (metric) {
    case SystemMetric::IconWidth:
    case SystemMetric::IconHeight:
        return 32;
    case SystemMetric::SmallIconWidth:
    case SystemMetric::SmallIconHeight:
        return 16;
    }
    return 0;
}

IconHandle LoadIcon(const char* name, int width, int height)
{
    // Shared icons live as long as the program, like LR_SHARED ones: the table is never
    // destroyed (its pixmaps must not outlive the application object at exit), and it
    // stays reachable to the end, so a leak checker sees no icon lost. A map's values
    // keep their addresses, which serve as the handles.
    static auto* const loaded = new std::map<std::tuple<QString, int, int>, QPixmap>;
    const auto key = std::make_tuple(QString::fromLatin1(name), width, height);
    if (auto found = loaded->find(key); found != loaded->end())
        return reinterpret_cast<IconHandle>(&found->second);
    const QIcon icon(QStringLiteral(":/icons/%1.ico").arg(QString::fromLatin1(name)));
    if (icon.availableSizes().isEmpty())
        return 0;
    const auto stored = loaded->emplace(key, icon.pixmap(QSize(width, height))).first;
    return reinterpret_cast<IconHandle>(&stored->second);
}

void SendIcon(WindowHandle window, IconKind kind, IconHandle icon)
{
    if (window == nullptr)
        return;
    const char* property = kind == IconKind::Big ? "quorlaneBigIcon" : "quorlaneSmallIcon";
    window->setProperty(property, QVariant::fromValue<qulonglong>(icon));
    QIcon combined;
    for (const char* name : {"quorlaneSmallIcon", "quorlaneBigIcon"}) {
        const auto handle = static_cast<IconHandle>(window->property(name).toULongLong());
        if (handle != 0)
            combined.addPixmap(*reinterpret_cast<const QPixmap*>(handle));
    }
    window->setWindowIcon(combined);
}

} // namespace quorlane::system
