#pragma once

// A main window over officers held in memory only, with the list built as the open
// command builds it, for the windows that edit the loaded tables. Officer k's slot s
// holds DefaultSlot(k, s) unless a test puts another id there.
//
//     OfficerTable table(6);
//     table.putSlot(2, 7, 200);
//     table.selectRows({1, 3, 4}, 3);

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include <QDialog>

#include <QItemSelectionModel>
#include <QTableView>

#include "archive/ArchiveState.h"
#include "mainwindow/OfficerListModel.h"
#include "editors/frmEdit.h"
#include "mainwindow/frmMain.h"
#include "session/EditSession.h"
#include "support/ModalAnswerer.h"
#include "support/SessionEdits.h"
#include "session/qt/SessionDocument.h"

namespace quorlane::test {

class OfficerTable {
public:
    explicit OfficerTable(int officers) : session(tableOf(officers)) { rebuildList(); }

    static ArchiveState tableOf(int officers)
    {
        ArchiveState table;
        table.OfficerCount = officers;
        table.Locators.resize(static_cast<std::size_t>(officers));
        table.SkillRecords.resize(static_cast<std::size_t>(officers));
        for (int k = 0; k < officers; ++k) {
            auto& bytes = table.SkillRecords[static_cast<std::size_t>(k)].Slots;
            for (int s = 0; s < OfficerSkillsSize; ++s)
                bytes[static_cast<std::size_t>(s)] = DefaultSlot(k, s);
        }
        return table;
    }

    // Puts `id` into slot `slot` of `officer`, the list told as by any edit.
    void putSlot(std::int32_t officer, int slot, std::uint8_t id) { PutSlot(session, officer, slot, id); }
    const OfficerSkills& record(std::int32_t officer) const
    {
        return state.SkillRecords[static_cast<std::size_t>(officer)];
    }

    // Ids 0..65 all over the table, different in every officer; bytes 49..51 above 65.
    static std::uint8_t DefaultSlot(int officer, int slot)
    {
        if (slot >= SlotCount)
            return static_cast<std::uint8_t>(200 + slot);
        return static_cast<std::uint8_t>((officer * 11 + slot * 7) % 66);
    }

    // The list as the open command leaves it: 51 columns, one row per officer, enabled.
    void rebuildList()
    {
        main.officerList()->clear();
        main.officerList()->BuildColumns();
        main.officerList()->FillOfficerList();
        main.lstMain->setEnabled(true);
    }

    // Selects exactly these rows, with `current` as the list's current row.
    void selectRows(std::initializer_list<int> rows, int current)
    {
        QItemSelectionModel& selection = *main.lstMain->selectionModel();
        selection.clear();
        for (const int row : rows)
            selection.select(main.officerList()->index(row, 0),
                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        selection.setCurrentIndex(main.officerList()->index(current, 0),
                                  QItemSelectionModel::NoUpdate);
    }

    // Runs cmdEdit and hands the slot editor it opens to `act`; cancels it afterwards if
    // `act` left it open. True when the editor opened.
    bool editSelection(const std::function<void(frmEdit&)>& act)
    {
        bool seen = false;
        ModalAnswerer answerer([&](QWidget* modal) {
            if (auto* editor = qobject_cast<frmEdit*>(modal)) {
                seen = true;
                act(*editor);
            }
            if (modal->isVisible())
                static_cast<QDialog*>(modal)->reject();
        });
        main.cmdEdit_Click();
        return seen;
    }

    // Every officer's 52 bytes, for comparing whole tables.
    using Record = std::array<std::uint8_t, OfficerSkillsSize>;
    std::vector<Record> records() const
    {
        std::vector<Record> bytes;
        for (const OfficerSkills& record : state.SkillRecords)
            bytes.push_back(record.Slots);
        return bytes;
    }

    // What the list shows in the cell of `slot` in `row`.
    QString cell(int row, int slot)
    {
        return main.officerList()->index(row, OfficerListModel::slotColumn(slot)).data().toString();
    }

    EditSession session;
    const ArchiveState& state = session.state();
    SessionDocument document{session};
    frmMain main{document};
};

} // namespace quorlane::test
