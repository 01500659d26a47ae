// The window on a 1024 x 768 screen: it starts inside the screen, takes no more than the screen
// can give, and every menu and control of its button bar stays in reach, as it starts and at its
// smallest size; the grid keeps its column widths and scrolls to its last column. The
// coincidence window opens inside the screen too.

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>

#include "app_look.h"
#include "gui_test_support.h"

using namespace korvane;
using korvane::testing::Program;

namespace {

// The most a window manager's title bar takes.
constexpr int titleBar = 32;

}  // namespace

class SmallScreenTest : public QObject {
    Q_OBJECT
private slots:
    void everyControlStaysInReach_data();
    void everyControlStaysInReach();
    void theCoincidenceWindowOpensInsideTheScreen();
};

void SmallScreenTest::everyControlStaysInReach_data()
{
    QTest::addColumn<QSize>("size");  // empty: as it starts; (0, 0): its smallest size
    QTest::newRow("as it starts") << QSize();
    QTest::newRow("at its smallest size") << QSize(0, 0);
    QTest::newRow("at its size on a large screen") << QSize(1110, 506);
}

void SmallScreenTest::everyControlStaysInReach()
{
    QFETCH(QSize, size);
    Program p;
    p.show();
    const QRect screen = p.form->screen()->availableGeometry();
    QCOMPARE(screen.size(), QSize(1024, 768));
    QVERIFY2(p.form->minimumSizeHint().width() <= screen.width() &&
                 p.form->minimumSizeHint().height() <= screen.height() - titleBar,
             qPrintable(QString("%1 x %2").arg(p.form->minimumSizeHint().width()).arg(p.form->minimumSizeHint().height())));
    QVERIFY(p.form->minimumSize().width() <= screen.width());
    QVERIFY(p.form->minimumSize().height() <= screen.height() - titleBar);
    if (size.isValid()) {
        const QSize wanted = size.isEmpty() ? p.form->minimumSize() : size;
        p.form->resize(wanted);
        QTRY_COMPARE(p.form->size(), wanted);
    }
    QApplication::processEvents();
    if (size.width() <= screen.width()) QVERIFY(screen.contains(p.form->frameGeometry()));

    // The menus, and each control of the bar whole, at its full size, beside the others.
    for (QAction* menu : p.form->menuBar()->actions())
        QVERIFY2(screen.contains(p.form->menuBar()->mapToGlobal(p.form->menuBar()->actionGeometry(menu).center())),
                 qPrintable(menu->text()));
    QWidget* bar = p.find<QWidget>("pMenu");
    QList<QWidget*> controls;
    for (QWidget* w : bar->findChildren<QWidget*>())
        if ((qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w)) && w->isVisible() &&
            w->objectName() != "btnFx")
            controls << w;
    QCOMPARE(controls.size(), 7);  // "Run GoogleEarth NOW!" shows only after a repeated save
    for (QWidget* w : controls) {
        const QRect inWindow(w->mapTo(p.form.get(), QPoint(0, 0)), w->size());
        QVERIFY2(p.form->rect().contains(inWindow) && bar->rect().contains(QRect(w->mapTo(bar, QPoint(0, 0)), w->size())),
                 qPrintable(w->objectName()));
        QVERIFY2(w->width() >= w->sizeHint().width(), qPrintable(w->objectName()));
        for (QWidget* other : controls)
            if (other != w)
                QVERIFY2(!inWindow.intersects(QRect(other->mapTo(p.form.get(), QPoint(0, 0)), other->size())),
                         qPrintable(w->objectName() + " covers " + other->objectName()));
    }
    // The status bar's panels side by side inside the window, none covering another; the
    // file name's panel shows the end of the name.
    QVERIFY(p.form->statusBar()->isVisible());
    int right = 0;
    for (int i = 0; i < 4; ++i) {
        auto* panel = p.find<QLabel>(qPrintable(QString("StatusPanel%1").arg(i)));
        const QRect inWindow(panel->mapTo(p.form.get(), QPoint(0, 0)), panel->size());
        QVERIFY2(inWindow.left() >= right && p.form->rect().contains(inWindow) && panel->width() > 0,
                 qPrintable(panel->objectName()));
        right = inWindow.right() + 1;
    }
    p.form->showStatusFileName(0, "/data/flights/2012/august/survey_of_the_eastern_shore_coast.kml");
    QVERIFY(p.find<gui::ElidedLabel>("StatusPanel0")->shownText().endsWith("coast.kml"));
    QVERIFY(p.grid()->height() >= p.grid()->minimumHeight());

    // The grid keeps its columns and scrolls to the last one.
    QCOMPARE(p.grid()->columnWidth(0), 32);
    QCOMPARE(p.grid()->columnWidth(5), 64);
    QCOMPARE(p.grid()->columnWidth(16), 128);
    QVERIFY(p.grid()->horizontalScrollBar()->isVisible());
    p.grid()->scrollTo(p.form->model()->index(0, 16));
    QVERIFY(p.grid()->viewport()->rect().contains(p.grid()->visualRect(p.form->model()->index(0, 16))));
}

void SmallScreenTest::theCoincidenceWindowOpensInsideTheScreen()
{
    Program p;
    p.show();
    p.find<QAction>("mFindCoincidences")->trigger();
    auto* window = p.form->findChild<QDialog*>("fCoincidences");
    QVERIFY(window && QTest::qWaitForWindowExposed(window));
    const QRect screen = window->screen()->availableGeometry();
    QVERIFY2(window->width() <= screen.width() && window->height() <= screen.height() - titleBar,
             qPrintable(QString("%1 x %2").arg(window->width()).arg(window->height())));
    QVERIFY(screen.contains(window->frameGeometry()));
    for (const char* name : {"btnFindCoincidences", "btnCloseCoincidences", "btnSaveCoincidenceKml"}) {
        auto* b = window->findChild<QWidget*>(name);
        QVERIFY2(window->rect().contains(QRect(b->mapTo(window, QPoint(0, 0)), b->size())), name);
    }
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" KORVANE_TEST_SCREENS "/1024x768.json");
    QApplication app(argc, argv);
    gui::applyApplicationLook(app);
    SmallScreenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "small_screen_test.moc"
