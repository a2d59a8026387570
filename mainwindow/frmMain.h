#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The controls are public members, so whoever uses them gets their classes with them.
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QTableView>
#include <QWidget>

#include "archive/ArchiveState.h"
#include "session/SessionTypes.h"

class QUndoStack;

namespace quorlane {

class EditSession;
class ContextMenu;
class OfficerFindBar;
class OfficerListModel;
class SessionDocument;
class UnsavedEditsKeeper;

// The main window: the edition choice, the four commands and the officer list over the
// document's open archive, which it changes only through the document's session. The
// skill edits can be undone (Ctrl+Z, the list's right-click menu) through the document's
// skill history as long as the archive stays open, across saves. It is made once, loaded
// once (Form_Load) and lives for the run.
class frmMain : public QWidget {
    Q_OBJECT

public:
    // `document` must outlive the window.
    explicit frmMain(SessionDocument& document, QWidget* parent = nullptr);
    ~frmMain() override;

    SessionDocument& document() { return document_; }
    EditSession& session();
    const ArchiveState& state() const;
    OfficerListModel* officerList() { return officerList_; }
    // The document's skill history: cleared by every open.
    QUndoStack& skillHistory();
    // The list's right-click menu (undo and redo, then the list's commands), for features
    // that add their actions to it.
    ContextMenu& listMenu() { return *listMenu_; }
    // The edits that were not saved, kept when a close or an open drops them.
    UnsavedEditsKeeper& unsavedEdits() { return *unsavedEdits_; }
    // The officer list's find bar (Ctrl+F), hidden until asked for.
    OfficerFindBar& findBar() { return *findBar_; }

    // The slot editor's apply: the edits of its changed slots, set as one step for every
    // officer selected in the list. Nothing for no edits.
    void ApplySlotEdits(const SlotEdits& edits);

    // The officer index of the list's current row (row r shows officer r); nullopt when
    // the list has no current row or that row is not selected.
    std::optional<std::int32_t> selectedOfficer() const;
    // The text of the current row's name column (empty without a current row).
    QString selectedOfficerName() const;

    // What the window does once before it is first shown: icons, the index array, the
    // title with the version, and the search for an archive beside the program.
    void Form_Load();
    // The program's version, which Form_Load puts into the title after the caption; the
    // start-up hands it over (app/ProgramVersionText).
    void setProgramVersion(const QString& version) { version_ = version; }

    // Offers to open each edition's data file found in the window's folder (beside the
    // program, until another is chosen); true when at least one was found, whatever the
    // answer.
    bool DetectArchive();

    // The folder whose archive the edition buttons and cmdOpen open (UTF-8): the
    // program's own until another is chosen ("打开其它文件夹…", "最近打开", a drop:
    // mainwindow/ArchiveFolders).
    std::string archiveFolder() const;
    // Makes `folder` the window's folder; the program's own folder, or an empty one, makes
    // it the program's again.
    void setArchiveFolder(const std::string& folder);
    // The folder chosen, when it is another than the program's (empty otherwise): the
    // messages then name its files by their full paths.
    const std::string& otherFolder() const { return otherFolder_; }

    // The event handlers, public so that the program's start and tests can run them.
    void cmdOpen_Click();
    void cmdSave_Click();
    void cmdEdit_Click();
    void cmdEditSkillTreeUI_Click();
    void lstMain_Click();
    void lstMain_DblClick();
    void Form_Resize();

    // The controls, named as the window's design names them.
    QRadioButton* optLang[2] = {nullptr, nullptr};
    QPushButton* cmdOpen = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdEditSkillTreeUI = nullptr;
    QTableView* lstMain = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblOffset = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void createControls();
    void applyColumnWidths();
    void showOffset(std::int32_t offset);

    void followOpenedArchive();

    SessionDocument& document_;
    OfficerListModel* officerList_ = nullptr;
    ContextMenu* listMenu_ = nullptr;
    OfficerFindBar* findBar_ = nullptr;
    std::unique_ptr<UnsavedEditsKeeper> unsavedEdits_;
    QString version_;
    std::string otherFolder_;
    bool centred_ = false;
};

// The hidden label's caption for a byte offset: "BIN Offset: ", upper-case hexadecimal
// without leading zeros, " h".
QString OffsetCaption(std::int32_t offset);

} // namespace quorlane
