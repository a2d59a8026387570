#pragma once

#include <cstdint>
#include <vector>

#include <QAbstractTableModel>

#include "archive/BoardFaultScan.h"

namespace quorlane {

// The board problems list as a view of its findings, in officer order: column 0 the
// officer's index, 1 its name, 2 the slot, 3 the skill in the slot, 4 the fault as
// `quorlane-skills check` says it. Texts are made when the view asks for them.
class BoardProblemsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { OfficerColumn, NameColumn, SlotColumn, SkillColumn, FaultColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // Drops every finding.
    void clear();
    // Appends the findings of officers after every officer listed so far, in their order.
    void append(std::vector<BoardFinding>& findings);
    // Puts `findings` (all of officer `officer`'s, possibly none) in the place of the
    // officer's rows.
    void replaceOfficer(std::int32_t officer, std::vector<BoardFinding> findings);

    const std::vector<BoardFinding>& findings() const { return findings_; }
    // How many officers have at least one row.
    std::int64_t officersWithFindings() const { return officers_; }
    // The finding shown in row `row`; nullptr outside the list.
    const BoardFinding* findingAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<BoardFinding> findings_;
    std::int64_t officers_ = 0;
};

} // namespace quorlane
