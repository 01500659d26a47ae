#include "range_circle_panel.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "panel_widgets.h"

namespace korvane::gui {

namespace {

QString swatchStyle(uint32_t colour)
{
    return QString("QLabel { background: rgb(%1, %2, %3); }")
        .arg(colour & 0xFF)
        .arg(colour >> 8 & 0xFF)
        .arg(colour >> 16 & 0xFF);
}

}  // namespace

RangeCirclePanel::RangeCirclePanel(QWidget* parent, std::function<std::optional<uint32_t>()> pickColour)
    : QFrame(parent), pickColour_(std::move(pickColour))
{
    setObjectName("PanelDrawCircle");
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* title = new QLabel("Draw Aircraft Range Circle(s) ", this);
    title->setStyleSheet("QLabel { font-weight: bold; }");
    top->addWidget(title);
    top->addStretch();
    close_ = makeCloseButton(this, "btnXCircleDraw");
    top->addWidget(close_);
    layout->addLayout(top);
    auto* hint = new QLabel("To draw a range circle: (1) select the WayPonit number (WP #), and (2) enter a Radius "
                            "value (in miles).  The Lat/Lon values for the selected WP # will be automatically "
                            "copied from the spreadsheet. ",
                            this);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("WP #", this), 0, 0);
    grid->addWidget(new QLabel("Range (miles)", this), 0, 1);
    grid->addWidget(new QLabel("Circle Color", this), 0, 2);
    for (int r = 0; r < 8; ++r) {
        lists_[r] = new QComboBox(this);
        lists_[r]->setObjectName(QString("WP%1").arg(r));
        lists_[r]->setEditable(true);
        lists_[r]->setInsertPolicy(QComboBox::NoInsert);
        lists_[r]->addItem("None");
        radius_[r] = new QLineEdit(this);
        radius_[r]->setObjectName(QString("Radius%1").arg(r));
        radius_[r]->setInputMask("00000; ");  // up to five digits, blanks as placeholders
        radius_[r]->installEventFilter(this);
        colours_[r] = new ClickLabel(this);
        colours_[r]->setObjectName(QString("pnlColorCircle%1").arg(r));
        colours_[r]->setToolTip("Click here to change Circle Color drawn in Google Earth");
        colours_[r]->setCursor(Qt::PointingHandCursor);
        colours_[r]->setFrameStyle(QFrame::Panel | QFrame::Raised);
        colours_[r]->setMinimumSize(48, 18);
        colours_[r]->setStyleSheet(swatchStyle(0x0000FF));
        grid->addWidget(lists_[r], r + 1, 0);
        grid->addWidget(radius_[r], r + 1, 1);
        grid->addWidget(colours_[r], r + 1, 2);
        connect(lists_[r], qOverload<int>(&QComboBox::activated), this, [this, r] { takeWaypoint(r); });
        connect(colours_[r], &ClickLabel::clicked, this, [this, r] {
            takeWaypoint(r);
            chooseColour(r);
        });
    }
    layout->addLayout(grid);
    done_ = new QPushButton("Done", this);
    done_->setObjectName("btnClosePnlDrawCircle");
    layout->addWidget(done_, 0, Qt::AlignRight);
    resize(340, 360);
    hide();
}

void RangeCirclePanel::prepareLists(int nWP)
{
    if (!circleListsReady_) {
        circleListsReady_ = true;
        for (int r = 0; r < 8; ++r) colours_[r]->setStyleSheet(swatchStyle(settings_.circleColors[r]));
    }
    const int m = std::min(98, nWP <= 8 ? nWP + 8 : nWP);
    QStringList entries{"None"};
    for (int k = 1; k <= m; ++k) entries << QString::number(k);
    for (int r = 0; r < 8; ++r) {
        // The position of an entry is the waypoint it stands for; the row keeps showing its
        // choice, also when the lists got shorter than it.
        lists_[r]->clear();
        lists_[r]->addItems(entries);
        const int chosen = settings_.circleWP[r];
        if (chosen < 0) {
            lists_[r]->setCurrentIndex(0);
        } else if (chosen <= m) {
            lists_[r]->setCurrentIndex(chosen);
        } else {
            lists_[r]->setCurrentIndex(-1);
            lists_[r]->setEditText(QString::number(chosen));
        }
    }
}

kml::RangeCircleSettings RangeCirclePanel::settings() const
{
    kml::RangeCircleSettings s = settings_;
    for (int r = 0; r < 8; ++r) s.radius[r] = radius_[r]->text().toStdString();
    return s;
}

void RangeCirclePanel::takeWaypoint(int row) { settings_.circleWP[row] = lists_[row]->currentIndex(); }

void RangeCirclePanel::chooseColour(int row)
{
    if (const std::optional<uint32_t> picked = pickColour_()) {
        settings_.circleColors[row] = *picked;
        colours_[row]->setStyleSheet(swatchStyle(*picked));
    }
}

bool RangeCirclePanel::eventFilter(QObject* watched, QEvent* event)
{
    // A click into a radius field selects its whole text, so that typing replaces it.
    if (auto* field = qobject_cast<QLineEdit*>(watched)) {
        if (event->type() == QEvent::MouseButtonRelease) {
            QFrame::eventFilter(watched, event);
            field->selectAll();
        } else if (event->type() == QEvent::FocusIn) {
            QTimer::singleShot(0, field, &QLineEdit::selectAll);  // after the line edit's own focus handling
        }
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace korvane::gui
