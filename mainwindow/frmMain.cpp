#include "mainwindow/frmMain.h"

#include <initializer_list>

#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTableView>

#include "ProgramVersion.h"
#include "app/modMain.h"
#include "archive/ArchiveError.h"
#include "archive/ArchivePaths.h"
#include "archive/SkillTable.h"
#include "editors/SkillBoardCommand.h"
#include "editors/SlotEditorCommands.h"
#include "mainwindow/OfficerListModel.h"
#include "platform/FileLookup.h"
#include "platform/FormControls.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Twips.h"

namespace quorlane {

namespace {

const QString DesignCaption = QStringLiteral("Quorlane技能盘修改器");

// Design sizes and places, in twips.
constexpr int ClientWidth = 10710;
constexpr int ClientHeight = 8760;
constexpr int ListTop = 600;
constexpr int ListRightMargin = 20;

QString versionText()
{
    return QStringLiteral("%1.%2.%3")
        .arg(ProgramVersionMajor)
        .arg(ProgramVersionMinor)
        .arg(ProgramVersionRevision);
}

QString utf8(const std::string& text)
{
    return QString::fromStdString(text);
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, const QRect& rect)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(rect);
    button->setAutoDefault(false);
    return button;
}

} // namespace

QString OffsetCaption(std::int32_t offset)
{
    // As a 32-bit pattern, so a negative value reads as its two's complement.
    const auto bits = static_cast<std::uint32_t>(offset);
    return QStringLiteral("BIN Offset: ") + QString::number(bits, 16).toUpper()
           + QStringLiteral(" h");
}

frmMain::frmMain(ArchiveState& state, QWidget* parent)
    : QWidget(parent), state_(state), officerList_(new OfficerListModel(state, this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(DesignCaption);
    setWindowIcon(QIcon(QStringLiteral(":/icons/APP.ico")));

    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    setFont(font);

    createControls();

    // Restored, the client area has its design size in the middle of the screen.
    resize(TwipsSize(ClientWidth, ClientHeight));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect placed(QPoint(), size());
        placed.moveCenter(screen->availableGeometry().center());
        move(placed.topLeft());
    }
}

frmMain::~frmMain() = default;

void frmMain::createControls()
{
    optLang[0] = new QRadioButton(QStringLiteral("日文版"), this);
    optLang[0]->setObjectName(ControlArrayName("optLang", 0));
    optLang[0]->setGeometry(TwipsRect(1080, 180, 1095, 255));
    optLang[0]->setChecked(true);

    optLang[1] = new QRadioButton(QStringLiteral("繁体中文版"), this);
    optLang[1]->setObjectName(ControlArrayName("optLang", 1));
    optLang[1]->setGeometry(TwipsRect(2280, 180, 1455, 255));

    cmdOpen = makeButton(this, "cmdOpen", QStringLiteral("打开 Linkdata"),
                         TwipsRect(3840, 120, 1215, 375));
    cmdSave = makeButton(this, "cmdSave", QStringLiteral("保存 Linkdata"),
                         TwipsRect(5160, 120, 1215, 375));
    cmdEdit = makeButton(this, "cmdEdit", QStringLiteral("批量编辑"),
                         TwipsRect(6600, 120, 1215, 375));
    cmdEditSkillTreeUI = makeButton(this, "cmdEditSkillTreeUI", QStringLiteral("编辑技能盘UI"),
                                    TwipsRect(7920, 120, 1215, 375));

    lstMain = new QTableView(this);
    lstMain->setObjectName(QStringLiteral("lstMain"));
    lstMain->setAccessibleName(QStringLiteral("武将列表"));
    lstMain->setGeometry(TwipsRect(0, ListTop, 9015, 5295));
    lstMain->setModel(officerList_);
    lstMain->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstMain->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstMain->setSortingEnabled(false);
    lstMain->setShowGrid(false);
    lstMain->setWordWrap(false);
    lstMain->setCornerButtonEnabled(false);
    lstMain->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Every row is one line high, so the view never measures a row: a hundred thousand
    // officers open as fast as ten.
    QHeaderView* rows = lstMain->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(lstMain->fontMetrics().height() + 4);
    QHeaderView* columns = lstMain->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setHighlightSections(false);
    columns->setSectionsClickable(false);
    columns->setStretchLastSection(false);
    // The narrowest column keeps its design width under every style (a style's own
    // minimum, as the Windows styles', is wider).
    columns->setMinimumSectionSize(TwipsToPixels(OfficerListModel::ColumnWidthTwips(0)));
    lstMain->setEnabled(false);

    Label1 = new QLabel(QStringLiteral("选择版本："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(TwipsPoint(75, 195));
    SetTextColour(*Label1, QColor(0, 0, 255));
    Label1->adjustSize();

    lblOffset = new QLabel(QStringLiteral("0h"), this);
    lblOffset->setObjectName(QStringLiteral("lblOffset"));
    lblOffset->move(TwipsPoint(9960, 240));
    SetTextColour(*lblOffset, QColor(255, 0, 0));
    lblOffset->adjustSize();
    lblOffset->hide();

    for (QWidget* widget : {cmdSave, cmdEdit, cmdEditSkillTreeUI})
        widget->setEnabled(false);

    QWidget::setTabOrder(optLang[0], optLang[1]);
    QWidget::setTabOrder(optLang[1], cmdOpen);
    QWidget::setTabOrder(cmdOpen, cmdSave);
    QWidget::setTabOrder(cmdSave, cmdEdit);
    QWidget::setTabOrder(cmdEdit, cmdEditSkillTreeUI);
    QWidget::setTabOrder(cmdEditSkillTreeUI, lstMain);

    connect(cmdOpen, &QPushButton::clicked, this, [this] { cmdOpen_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    connect(cmdEditSkillTreeUI, &QPushButton::clicked, this,
            [this] { cmdEditSkillTreeUI_Click(); });
    connect(lstMain, &QTableView::clicked, this, [this] { lstMain_Click(); });
    connect(lstMain, &QTableView::doubleClicked, this, [this] { lstMain_DblClick(); });
    // Whoever builds the columns, they come with their design widths.
    connect(officerList_, &OfficerListModel::columnsInserted, this,
            [this] { applyColumnWidths(); });
}

namespace {
// The list's current row, when it is one of the selected rows: a row the user deselected
// with Ctrl, or whose selection a click on empty space cleared, is no row to act on.
std::optional<int> currentSelectedRow(const QTableView& list)
{
    const QModelIndex current = list.currentIndex();
    if (!current.isValid() || !list.selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return std::nullopt;
    return current.row();
}
} // namespace

std::optional<std::int32_t> frmMain::selectedOfficer() const
{
    const std::optional<int> row = currentSelectedRow(*lstMain);
    if (!row)
        return std::nullopt;
    bool ok = false;
    const int officer =
        officerList_->index(*row, OfficerListModel::IndexColumn).data().toString().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return officer;
}

QString frmMain::selectedOfficerName() const
{
    const std::optional<int> row = currentSelectedRow(*lstMain);
    if (!row)
        return {};
    return officerList_->index(*row, OfficerListModel::NameColumn).data().toString();
}

void frmMain::Form_Load()
{
    SetWindowIcons(this, "QRN", true);
    state_.SizeIndexEntries();
    setWindowTitle(DesignCaption + QLatin1Char(' ') + versionText());
    if (!DetectArchive()) {
        ShowMessage(this,
                    QStringLiteral("请把修改器放在游戏目录中或者和 Linkdata.bin / Linkdata_T.bin 在一起"),
                    QStringLiteral("找不到修改文件"), MessageIcon::Information);
    }
}

bool frmMain::DetectArchive()
{
    bool found = false;
    const std::string folder = ProgramFolder();

    if (FileIsPresent(ProgramFilePath(folder, FilesOf(Edition::Japanese).DataName))) {
        found = true;
        if (ShowMessage(this, QStringLiteral("找到 LINKDATA.BIN 文件，是否自动打开？"),
                        QStringLiteral("打开文件"), MessageIcon::Information,
                        MessageButtons::YesNo)
            == MessageAnswer::Yes) {
            optLang[0]->setChecked(true);
            cmdOpen_Click();
            return true;
        }
    }
    if (FileIsPresent(ProgramFilePath(folder, FilesOf(Edition::TraditionalChinese).DataName))) {
        found = true;
        if (ShowMessage(this, QStringLiteral("找到 LINKDATA_T.BIN 文件，是否自动打开？"),
                        QStringLiteral("打开文件"), MessageIcon::Information,
                        MessageButtons::YesNo)
            == MessageAnswer::Yes) {
            optLang[1]->setChecked(true);
            cmdOpen_Click();
        }
    }
    return found;
}

void frmMain::cmdOpen_Click()
{
    const EditionFiles files =
        FilesOf(optLang[0]->isChecked() ? Edition::Japanese : Edition::TraditionalChinese);
    const std::string folder = ProgramFolder();
    const std::string dataPath = ProgramFilePath(folder, files.DataName);
    const std::string indexPath = ProgramFilePath(folder, files.IndexName);

    // The index file is named first when both are missing.
    for (const std::string* path : {&indexPath, &dataPath}) {
        if (!FileIsPresent(*path)) {
            ShowMessage(this, QStringLiteral("打开错误：找不到 ") + utf8(*path) + QStringLiteral(" ！"),
                        QStringLiteral("打开错误"), MessageIcon::Error);
            return;
        }
    }

    // OpenArchive takes the new paths and tables over only when everything was read, so a
    // refused archive leaves the earlier one, its paths and the list exactly as they were:
    // a later save can only ever write into the file the records came from.
    try {
        OpenArchive(state_, dataPath, indexPath);
    } catch (const ArchiveError& error) {
        ShowMessage(this, QString::fromUtf8(error.what()), QStringLiteral("打开错误"),
                    MessageIcon::Error);
        return;
    }

    showOffset(state_.FirstRecordOffset);
    officerList_->Clear();
    officerList_->BuildColumns();
    officerList_->FillOfficerList();

    for (QWidget* widget : std::initializer_list<QWidget*>{lstMain, cmdSave, cmdEdit, cmdEditSkillTreeUI})
        widget->setEnabled(true);
}

void frmMain::cmdSave_Click()
{
    try {
        SaveOfficerSkills(state_);
    } catch (const ArchiveError& error) {
        // The edits stay in memory, so the user can free the disk or the file and save again.
        ShowMessage(this, QString::fromUtf8(error.what()), QStringLiteral("保存错误"),
                    MessageIcon::Error);
        return;
    }
    ShowMessage(this, QStringLiteral("保存技能盘完毕！"), QStringLiteral("保存"),
                MessageIcon::Information);
}

void frmMain::cmdEdit_Click()
{
    if (!selectedOfficer())
        return;
    OpenSlotEditorForSelection(*this);
}

void frmMain::cmdEditSkillTreeUI_Click()
{
    if (!selectedOfficer())
        return;
    OpenSkillBoard(*this);
}

void frmMain::lstMain_Click()
{
    const std::optional<std::int32_t> officer = selectedOfficer();
    if (!officer || *officer < 0 || static_cast<std::size_t>(*officer) >= state_.Locators.size())
        return;
    showOffset(state_.Locators[static_cast<std::size_t>(*officer)].Offset);
}

void frmMain::lstMain_DblClick()
{
    if (!selectedOfficer())
        return;
    OpenSlotEditorForRow(*this);
}

void frmMain::Form_Resize()
{
    // Each step is skipped on its own when it would come out negative (minimized).
    const int width = this->width() * TwipsPerPixel - ListRightMargin;
    const int height = this->height() * TwipsPerPixel - ListTop;
    QSize size = lstMain->size();
    if (width >= 0)
        size.setWidth(TwipsToPixels(width));
    if (height >= 0)
        size.setHeight(TwipsToPixels(height));
    lstMain->resize(size);
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

bool frmMain::event(QEvent* event)
{
    // Centred as a whole once the native window exists: where the system draws a frame,
    // its margins are known only then (on Windows the load's first step makes the window),
    // and the constructor could centre the client area alone. Restored geometry only: a
    // move would end a maximized state.
    if (event->type() == QEvent::WinIdChange && !centred_ && windowState() == Qt::WindowNoState) {
        centred_ = true;
        const QRect frame = frameGeometry();
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen != nullptr && frame.size() != size()) {
            QRect placed(frame.topLeft(), frame.size());
            placed.moveCenter(screen->availableGeometry().center());
            move(placed.topLeft());
        }
    }
    return QWidget::event(event);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    UnloadSlotEditor();
    event->accept();
}

void frmMain::applyColumnWidths()
{
    QHeaderView* header = lstMain->horizontalHeader();
    for (int column = 0; column < officerList_->columnCount(); ++column)
        header->resizeSection(column, TwipsToPixels(OfficerListModel::ColumnWidthTwips(column)));
}

void frmMain::showOffset(std::int32_t offset)
{
    lblOffset->setText(OffsetCaption(offset));
    lblOffset->adjustSize();
}

} // namespace quorlane
