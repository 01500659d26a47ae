// The hints window: its text, the Hints menu, and printing to a PDF file.

#include <QDialog>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include "app_look.h"
#include "app_texts.h"
#include "gui_test_support.h"

using namespace korvane;
using korvane::testing::Program;

class HintsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void textHasItsStructure();
    void hintsMenuShowsTheWindowAndKeepsItShown();
    void cancelledPrintPrintsNothing();
    void printsEveryLineOnOnePage();
    void printStaysWithinTheMarginsAndLosesNothing();
    void printDialogOpensInFrontOfTheHintsWindow();
};

void HintsWindowTest::textHasItsStructure()
{
    const QStringList lines = hints::HintsWindow::helpLines();
    QCOMPARE(lines.size(), 64);
    QCOMPARE(lines[0], QString());
    QCOMPARE(lines[1], QString("Ardel Tesko Korvane --> Hints:"));
    QCOMPARE(lines[2], QString(28, '='));
    QCOMPARE(lines[3], QString());
    QVERIFY(lines[4].startsWith("1.  This application calculates distances and times from latitude, longitude and "
                                "speed values (speed is an estimate; e.g., 160 m/s)."));
    QVERIFY(lines[5].contains("is ***REQUIRED***."));
    // Items 1. to 15.: two blanks after the number ("10." one), each ends with an empty line.
    int item = 0;
    // Counts the items in order, since the prefix is built from the next number expected: with
    // item at 0 it looks for "1." and two blanks, with item at 9 for "10." and one. A line with
    // one blank more than that is not counted. A skipped or misnumbered item stops the count,
    // which then misses 15.
    for (int i = 0; i < lines.size(); ++i) {
        const QString prefix = QString("%1.%2").arg(item + 1).arg(item + 1 == 10 ? " " : "  ");
        if (lines[i].startsWith(prefix) && !lines[i].startsWith(prefix + " ")) {
            ++item;
            int j = i + 1;
            while (j < lines.size() && !lines[j].isEmpty()) ++j;
            // Running off the end of the list means that no empty line closed the item.
            QVERIFY2(j < lines.size(), qPrintable(prefix));
        }
    }
    QCOMPARE(item, 15);
    // indexOf gives -1 when no line matches, so the comparison with 0 is the test for presence.
    QVERIFY(lines.indexOf(QRegularExpression("^10\\. .*Satellite Menu --> Create MKL File \u2026\\)$")) > 0);
    QCOMPARE(lines.filter(gui::texts::dataCentreAddress).size(), 1);
    QVERIFY(lines.join('\n').contains("[Save as KML File -> Google Earth]"));
    QCOMPARE(lines.count(QString(83, '=')), 2);
    QVERIFY(lines.contains("Steps to Create Flight Tracks (coordinating with Satellite Overpass Tracks):"));
    QCOMPARE(lines[63], QString(40, '-') + " END OF TEXT " + QString(41, '-'));
    QCOMPARE(lines[62], QString());
    QCOMPARE(lines[61], QString());
}

void HintsWindowTest::hintsMenuShowsTheWindowAndKeepsItShown()
{
    Program p;
    p.show();
    QAction* hintsItem = p.find<QAction>("mContent");
    hintsItem->trigger();
    QVERIFY(p.hints->isVisible());
    // The second trigger shows that the menu item is no toggle: the window has to stay visible.
    hintsItem->trigger();
    QVERIFY(p.hints->isVisible());
    QCOMPARE(p.hints->windowTitle(), QString("Hints . . ."));
    QCOMPARE(p.hints->size(), QSize(957, 503));
    auto* memo = p.hints->findChild<QPlainTextEdit*>("memoHelp");
    QVERIFY(memo->isReadOnly());
    // split keeps empty parts, so the blank lines at the start and before the end mark count
    // towards the 64 as well.
    QCOMPARE(memo->toPlainText().split('\n').size(), 64);
}

void HintsWindowTest::cancelledPrintPrintsNothing()
{
    Program p;
    p.show();
    p.find<QAction>("mContent")->trigger();
    QTest::mouseClick(p.hints->findChild<QLabel*>("mPrint"), Qt::LeftButton);
    QCOMPARE(p.dialogs.printDialogs, 1);
    QVERIFY(QDir(p.dir.path()).entryList(QDir::Files).isEmpty());
}

void HintsWindowTest::printsEveryLineOnOnePage()
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext (poppler-utils) is missing");
    Program p;
    p.show();
    p.find<QAction>("mContent")->trigger();
    const QString pdf = p.dir.path() + "/hints.pdf";
    p.dialogs.printTo = pdf;
    QTest::mouseClick(p.hints->findChild<QLabel*>("mPrint"), Qt::LeftButton);
    QProcess info;
    info.start("pdfinfo", {pdf});
    QVERIFY(info.waitForFinished(30000));
    QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+1\\n")));
    // Word boxes in points from the top of the page: the heading stands one line height
    // below the top of the printable area, because the first line of the text is empty.
    QProcess text;
    text.start("pdftotext", {"-bbox", pdf, "-"});
    QVERIFY(text.waitForFinished(30000));
    const QString boxes = QString::fromUtf8(text.readAllStandardOutput());
    // Gives the yMin of the first box whose whole word matches, or -1 when there is none; the
    // check heading > 0 catches a missing heading. The word is escaped because it goes into a
    // pattern.
    auto top = [&](const QString& word) {
        const QRegularExpression re("<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\"[^>]*>" +
                                    QRegularExpression::escape(word) + "</word>");
        const QRegularExpressionMatch m = re.match(boxes);
        return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
    };
    const double heading = top("Ardel"), rule = top(QString(28, '=')), end = top("END");
    QVERIFY(heading > 0 && rule > heading && end > rule);
    // The heading and its rule are neighbouring lines, 1 and 2 of the text, so the distance
    // between their tops is one line height in points.
    const double lineHeight = rule - heading;
    QVERIFY(std::abs((heading - p.dialogs.printableTop) - lineHeight) < 0.35 * lineHeight);
    QVERIFY((end - heading) > 61.5 * lineHeight);  // the empty lines take their place (long lines wrap)
}

void HintsWindowTest::printStaysWithinTheMarginsAndLosesNothing()
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext (poppler-utils) is missing");
    Program p;
    p.show();
    p.find<QAction>("mContent")->trigger();
    const QString pdf = p.dir.path() + "/hints.pdf";
    p.dialogs.printTo = pdf;
    QTest::mouseClick(p.hints->findChild<QLabel*>("mPrint"), Qt::LeftButton);
    // A run that fails gives back an empty string, which the comparison of the texts or
    // page.hasMatch() then reports.
    auto run = [](const QStringList& args) {
        QProcess text;
        text.start("pdftotext", args);
        text.waitForFinished(30000);
        return QString::fromUtf8(text.readAllStandardOutput());
    };
    // Every character of the help text is on the paper, in order (wrapping only adds breaks).
    auto squeezed = [](const QString& t) {  // without blanks and line breaks; a ligature as its letters
        return t.normalized(QString::NormalizationForm_KC).remove(QRegularExpression("\\s"));
    };
    QCOMPARE(squeezed(run({"-layout", pdf, "-"})), squeezed(hints::HintsWindow::helpLines().join('\n')));
    // Every word stands inside the page less margins of 15 mm (42.5 points).
    const QString boxes = run({"-bbox", pdf, "-"});
    const QRegularExpressionMatch page =
        QRegularExpression("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\"").match(boxes);
    QVERIFY(page.hasMatch());
    const double width = page.captured(1).toDouble(), height = page.captured(2).toDouble(), margin = 42.5;
    int words = 0;
    auto it = QRegularExpression("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\"")
                  .globalMatch(boxes);
    while (it.hasNext()) {
        const QRegularExpressionMatch w = it.next();
        ++words;
        // One point of tolerance on either side: on a page 595 points wide a word may reach from
        // 41.5 to 553.5.
        QVERIFY2(w.captured(1).toDouble() >= margin - 1 && w.captured(3).toDouble() <= width - margin + 1,
                 qPrintable(w.captured(0)));
        QVERIFY2(w.captured(2).toDouble() >= margin - 1 && w.captured(4).toDouble() <= height - margin + 1,
                 qPrintable(w.captured(0)));
    }
    // Without this count a page with no word boxes would pass, because the loop above would check
    // nothing.
    QVERIFY(words > 300);
}

void HintsWindowTest::printDialogOpensInFrontOfTheHintsWindow()
{
    Program p;
    p.show();
    p.find<QAction>("mContent")->trigger();
    gui::QtDialogs dialogs;
    // Replaces the recording dialogs with the real ones, so that a real print dialog opens on the
    // click.
    p.hints->setServices(&p.prompt, &dialogs);
    QWidget* parent = nullptr;
    QString kind;
    QTimer poll;
    // The modal dialog runs its own event loop inside the click and holds it up until it closes.
    // The timer has to be running before the click; it notes the class and parent of the dialog
    // and rejects it, which lets the click return.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()); d && d->isVisible()) {
            kind = d->metaObject()->className();
            parent = d->parentWidget();
            d->reject();
        }
    });
    poll.start(20);
    QTest::mouseClick(p.hints->findChild<QLabel*>("mPrint"), Qt::LeftButton);  // the main window stays active
    QCOMPARE(kind, QString("QPrintDialog"));
    QCOMPARE(parent, static_cast<QWidget*>(p.hints.get()));
}

int main(int argc, char** argv)
{
    // The platform plugin is chosen while QApplication is constructed, so the variable must be set
    // before that. A value given from outside is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    korvane::gui::applyApplicationLook(app);
    HintsWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "hints_window_test.moc"
