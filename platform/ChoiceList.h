#pragma once

#include <QComboBox>

namespace quorlane {

// A drop-down list that allows a choice only, as the editors' lists are.
//
// The wheel turns its choice only while it has the keyboard focus: over a list the user
// is merely scrolling past, the wheel goes on to the window, so that no slot changes by
// accident. Its drop-down shows at most ChoiceListVisibleEntries entries with a scroll
// bar, below or above the list, whatever the style would do by itself (some styles place
// the whole list over the control, as tall as the screen).
class ChoiceList : public QComboBox {
    Q_OBJECT

public:
    explicit ChoiceList(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool takingStyle_ = false;
};

inline constexpr int ChoiceListVisibleEntries = 20;

} // namespace quorlane
