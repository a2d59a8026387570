/*
 * Repeats each selection change as bit operations on whole words, next to Qt's own bookkeeping.
 * select() lets Qt act first, then folds the pending selection into merged_ unless the command is
 * a Current one, and stores the new selection with its command. selectedRowBits() combines the two
 * on a copy, so reading never settles a pending selection. giveWay() and forget() both drop the
 * bits, but the former turns exact_ off, which makes select() skip the bits until forget() turns
 * it on again.
 */
#include "mainwindow/RowSelectionModel.h"

#include <algorithm>

#include <QAbstractItemModel>

namespace quorlane {

namespace {

constexpr int WordBits = RowBitsPerWord;

// Needs from <= to, with `to` inside `bits`. Only the words the range touches are compared: rows
// 60..70 look at words 0 and 1.
bool anySet(const std::vector<std::uint64_t>& bits, int from, int to)
{
    std::vector<std::uint64_t> span(bits.size(), 0);
    SetRowBits(span, from, to);
    for (auto word = static_cast<std::size_t>(from / WordBits); word <= static_cast<std::size_t>(to / WordBits); ++word)
        if ((bits[word] & span[word]) != 0)
            return true;
    return false;
}

// `into` merged with `other` as Qt merges a selection made with `command`.
void mergeInto(std::vector<std::uint64_t>& into, const std::vector<std::uint64_t>& other,
               QItemSelectionModel::SelectionFlags command)
{
    if (other.empty())
        return;
    // The sizes can differ, as after forget() `into` has no words at all; missing words count as
    // unselected rows.
    into.resize(std::max(into.size(), other.size()), 0);
    // A deselection never adds; a toggle takes the rows both hold out of both.
    for (std::size_t k = 0; k < other.size(); ++k) {
        // With 0110 in `into` and 0011 in `other`, Deselect leaves 0100, Toggle 0101 and Select
        // 0111.
        if (command & QItemSelectionModel::Deselect)
            into[k] &= ~other[k];
        else if (command & QItemSelectionModel::Toggle)
            into[k] ^= other[k];
        else if (command & QItemSelectionModel::Select)
            into[k] |= other[k];
    }
}

} // namespace

// `bits` must already reach row `to`, as nothing is resized here; from > to sets nothing. Rows
// 60..70 take two rounds: bits 60 to 63 of word 0, then bits 0 to 6 of word 1.
void SetRowBits(std::vector<std::uint64_t>& bits, int from, int to)
{
    for (int at = from; at <= to;) {
        const auto word = static_cast<std::size_t>(at / WordBits);
        const int low = at % WordBits;
        const int high = std::min(to - at + low + 1, WordBits);
        // A full word has its own case because shifting a 64-bit value by 64 is undefined.
        bits[word] |= (high == WordBits ? ~std::uint64_t{0} : (std::uint64_t{1} << high) - 1) & (~std::uint64_t{0} << low);
        at += high - low;
    }
}

RowSelectionModel::RowSelectionModel(QAbstractItemModel* model, QObject* parent) : QItemSelectionModel(model, parent)
{
    // A reset of the model clears the selection; any other change of its shape under a
    // selection leaves ranges the bits cannot follow.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { forget(); });
    // With no bit set there is nothing a moved row could falsify, so the bits stay exact and the
    // next selection is sized to the new row count.
    auto shapeChanged = [this] {
        if (!empty())
            giveWay();
    };
    connect(model, &QAbstractItemModel::rowsInserted, this, shapeChanged);
    connect(model, &QAbstractItemModel::rowsRemoved, this, shapeChanged);
    connect(model, &QAbstractItemModel::rowsMoved, this, shapeChanged);
    connect(model, &QAbstractItemModel::columnsInserted, this, shapeChanged);
    connect(model, &QAbstractItemModel::columnsRemoved, this, shapeChanged);
    connect(model, &QAbstractItemModel::columnsMoved, this, shapeChanged);
    connect(model, &QAbstractItemModel::layoutChanged, this, shapeChanged);
}

// Rounds up: 64 rows need one word, 65 need two, none need none.
std::size_t RowSelectionModel::words() const
{
    const QAbstractItemModel* list = model();
    const int rows = list != nullptr ? list->rowCount() : 0;
    return static_cast<std::size_t>((rows + WordBits - 1) / WordBits);
}

// Looks at raw bits without applying the command, so a pending deselection of some rows also
// counts as not empty.
bool RowSelectionModel::empty() const
{
    auto none = [](const std::vector<std::uint64_t>& bits) {
        return std::all_of(bits.begin(), bits.end(), [](std::uint64_t word) { return word == 0; });
    };
    return none(merged_) && none(current_);
}

void RowSelectionModel::giveWay()
{
    exact_ = false;
    merged_.clear();
    current_.clear();
}

void RowSelectionModel::forget()
{
    exact_ = true;
    merged_.clear();
    current_.clear();
    currentCommand_ = NoUpdate;
}

void RowSelectionModel::reset()
{
    QItemSelectionModel::reset();
    forget();
}

void RowSelectionModel::select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command)
{
    QItemSelectionModel::select(selection, command);
    const QAbstractItemModel* list = model();
    if (command == NoUpdate || list == nullptr)
        return;
    // In the order Qt's own select takes them.
    if (command & Clear)
        forget();
    if (!exact_)
        return;
    // A command without Current makes the pending selection permanent. With Current the new one
    // replaces it below, so a drag that covered rows 3..5 and then 3..8 leaves just 3..8 pending.
    if (!(command & Current)) {
        mergeInto(merged_, current_, currentCommand_);
        current_.clear();
        currentCommand_ = NoUpdate;
    }
    if (!(command & (Toggle | Select | Deselect)))
        return;
    if (command & Columns) {
        giveWay();
        return;
    }
    const int rows = list->rowCount();
    const int lastColumn = list->columnCount() - 1;
    std::vector<std::uint64_t> made(words(), 0);
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid() || range.parent().isValid())
            continue;
        // Under Rows, Qt widens each range to whole rows itself, so a narrow range matters only
        // without that flag.
        if (!(command & Rows) && (range.left() != 0 || range.right() != lastColumn)) {
            giveWay();
            return;
        }
        // Clipped to the list, which keeps SetRowBits within the words of `made`.
        const int top = std::max(range.top(), 0);
        const int bottom = std::min(range.bottom(), rows - 1);
        if (top > bottom)
            continue;
        // Overlapping ranges of one toggle would toggle twice here but not in Qt.
        if ((command & Toggle) && anySet(made, top, bottom)) {
            giveWay();
            return;
        }
        SetRowBits(made, top, bottom);
    }
    current_ = std::move(made);
    currentCommand_ = command;
}

std::optional<std::vector<std::uint64_t>> RowSelectionModel::selectedRowBits() const
{
    if (!exact_)
        return std::nullopt;
    std::vector<std::uint64_t> bits = merged_;
    mergeInto(bits, current_, currentCommand_);
    // Gives the result one word per 64 rows even when nothing was ever selected.
    bits.resize(words(), 0);
    return bits;
}

} // namespace quorlane
