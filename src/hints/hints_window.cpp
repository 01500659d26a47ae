/*
 * Loads the help text from a compiled-in resource, shows it read-only in a fixed-size window and
 * prints it. The window and the printout both take their text from the same static function, so
 * they have the same lines, but print() reads the resource again and does not use the text widget.
 * Printing needs setServices() first, because the printer setup goes through the dialogs handed
 * over there.
 */
#include "hints_window.h"

#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTextOption>
#include <QVBoxLayout>
#include <algorithm>

#include "app_texts.h"
#include "panel_widgets.h"
#include "qt_prompt.h"

// Stays outside the namespace because Q_INIT_RESOURCE declares an external function, which inside
// one would get the wrong qualified name and fail to link.
static void initHintsResource() { Q_INIT_RESOURCE(hints); }

namespace korvane::hints {

// Returns an empty list when the resource cannot be opened; the window then shows no text.
QStringList HintsWindow::helpLines()
{
    initHintsResource();
    QFile file(":/hints/hints.txt");
    if (!file.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromUtf8(file.readAll());
    text.replace("@DATA_CENTRE_ADDRESS@", gui::texts::dataCentreAddress);
    // Without this, a final newline would give an extra empty line: "a\nb\n" yields two lines, not
    // three.
    if (text.endsWith('\n')) text.chop(1);
    return text.split('\n');
}

HintsWindow::HintsWindow(QWidget* parent) : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName("wHints");
    setWindowTitle("Hints . . .");
    setFixedSize(957, 503);

    auto* panel = new QFrame(this);
    panel->setObjectName("pHints");
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(2);

    auto* top = new QHBoxLayout;
    auto* title = new QLabel("Hints:", panel);
    title->setObjectName("Label1");
    QFont titleFont("Times New Roman");
    titleFont.setPixelSize(21);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    auto* printLink = new gui::ClickLabel("[ Print ... ]", panel);
    printLink->setObjectName("mPrint");
    printLink->setCursor(Qt::PointingHandCursor);
    printLink->setStyleSheet("QLabel { color: blue; font-weight: bold; text-decoration: underline; font-size: 12px; }");
    top->addStretch();
    top->addWidget(title);
    top->addStretch();
    top->addWidget(printLink);
    layout->addLayout(top);

    helpText_ = new QPlainTextEdit(panel);
    helpText_->setObjectName("memoHelp");
    helpText_->setReadOnly(true);
    helpText_->setFrameStyle(QFrame::NoFrame);
    helpText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    helpText_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont textFont("Times New Roman");
    textFont.setPixelSize(15);
    helpText_->setFont(textFont);
    helpText_->setStyleSheet("QPlainTextEdit { background: #ffffe1; }");  // tooltip yellow
    helpText_->setPlainText(helpLines().join('\n'));
    layout->addWidget(helpText_, 1);

    connect(printLink, &gui::ClickLabel::clicked, this, &HintsWindow::print);
}

// Keeps plain pointers without taking ownership, so both objects must outlive their use here. With
// null dialogs print() does nothing; with a null prompt a failed print start goes unreported.
void HintsWindow::setServices(UserPrompt* prompt, gui::Dialogs* dialogs)
{
    prompt_ = prompt;
    dialogs_ = dialogs;
}

void HintsWindow::showCentredOver(QWidget* other)
{
    // With the other window's centre at (1000, 600), this 957 by 503 window moves to (522, 349),
    // as the halves round down to 478 and 251.
    if (other) move(other->geometry().center() - QPoint(width() / 2, height() / 2));
    show();
}

void HintsWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->matches(QKeySequence::Cancel)) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void HintsWindow::print()
{
    const gui::AskingWindow asking(this);
    if (!dialogs_) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    if (!dialogs_->setUpPrinter(printer)) return;
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (prompt_)
            prompt_->show(MessageKind::Error, gui::texts::applicationTitle,
                          "The printer could not start the print job.");
        return;
    }
    // Within the page's margins, each line of the text below the one before; a line wider than
    // the page wraps. The printer's font gets smaller (down to 6 points) until every line fits
    // on one page; whatever still does not fit goes on to the next page.
    const QStringList lines = helpLines();
    const QRectF page(0, 0, printer.width(), printer.height());
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Measures with the painter's current font, so the font must be set before each call. An empty
    // line still takes one line height.
    auto heightOf = [&](const QString& line) {
        const double one = painter.fontMetrics().height();
        return line.isEmpty()
                   ? one
                   : std::max(one, painter.boundingRect(QRectF(0, 0, page.width(), 1e9), line, wrap).height());
    };
    QFont font;
    // A default of 9 points tries 9, 8.5 and so on down to 6. A font sized in pixels reports -1
    // and so starts at 6. If nothing fits, the last size set, near 6, remains for drawing.
    for (double points = std::max(font.pointSizeF(), 6.0); points >= 6; points -= 0.5) {
        font.setPointSizeF(points);
        painter.setFont(font);
        double total = 0;
        for (const QString& line : lines) total += heightOf(line);
        if (total <= page.height()) break;
    }
    double y = 0;
    for (const QString& line : lines) {
        const double h = heightOf(line);
        if (y > 0 && y + h > page.height()) {
            printer.newPage();
            y = 0;
        }
        painter.drawText(QRectF(0, y, page.width(), h), line, wrap);
        y += h;
    }
    painter.end();
}

}  // namespace korvane::hints
