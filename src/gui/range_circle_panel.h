#pragma once
// The range-circle panel: eight rows of waypoint, radius (statute miles) and colour. Its
// settings live as long as the program and are read by every Save as KML and QuickUpdate.

#include <QFrame>
#include <functional>
#include <optional>

#include "kml/track_document.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace korvane::gui {

class ClickLabel;

class RangeCirclePanel : public QFrame {
    Q_OBJECT
public:
    // pickColour shows the shared colour dialog; nullopt when cancelled.
    RangeCirclePanel(QWidget* parent, std::function<std::optional<uint32_t>()> pickColour);

    // Fills the eight lists with "None", "1" ... M (M = nWP + 8 up to 8 waypoints, else nWP,
    // never above 98); the first time also gives the colour panels their colours.
    void prepareLists(int nWP);
    // The settings with the radius fields as they read now.
    kml::RangeCircleSettings settings() const;

    QPushButton* doneButton() const { return done_; }
    QPushButton* closeButton() const { return close_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The waypoint list of a row was chosen from (or its colour swatch clicked).
    void takeWaypoint(int row);
    void chooseColour(int row);

    std::function<std::optional<uint32_t>()> pickColour_;
    kml::RangeCircleSettings settings_;
    bool circleListsReady_ = false;
    QComboBox* lists_[8];
    QLineEdit* radius_[8];
    ClickLabel* colours_[8];
    QPushButton* done_;
    QPushButton* close_;
};

}  // namespace korvane::gui
