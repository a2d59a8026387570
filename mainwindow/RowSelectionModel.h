#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QItemSelectionModel>

namespace quorlane {

// Rows go 64 to a word of bits, row r in bit r % 64 of word r / 64.
constexpr int RowBitsPerWord = 64;

// Sets the bits of rows from..to (both included).
void SetRowBits(std::vector<std::uint64_t>& bits, int from, int to);

// The officer list's selection model: Qt's own, which also keeps a bit per row of which
// rows are selected, as every change of the selection goes by. Reading the selection back
// from Qt copies and merges each of its ranges, two persistent indexes apiece: a tenth of
// a second for every other row of a million; the bits answer at once. They follow the
// changes exactly as Qt merges them (Select, Deselect, Toggle, Current, Clear, Rows) as
// long as every range selects whole rows; after anything else (a range narrower than the
// list, columns, a change of the model's rows or columns under a selection) they give way
// until the selection is cleared or reset.
class RowSelectionModel : public QItemSelectionModel {
    Q_OBJECT

public:
    explicit RowSelectionModel(QAbstractItemModel* model, QObject* parent = nullptr);

    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override;
    using QItemSelectionModel::select;
    void reset() override;

    // Bit r for row r, every selected row; nullopt when the bits gave way (then read the
    // selection itself).
    std::optional<std::vector<std::uint64_t>> selectedRowBits() const;

private:
    void giveWay();
    void forget();
    bool empty() const;
    std::size_t words() const;

    std::vector<std::uint64_t> merged_;   // the selection's merged ranges
    std::vector<std::uint64_t> current_;  // the selection being made (Current), not merged yet
    QItemSelectionModel::SelectionFlags currentCommand_;
    bool exact_ = true;
};

} // namespace quorlane
