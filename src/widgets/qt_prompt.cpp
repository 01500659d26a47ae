/*
 * Shows the core's messages and questions as application-modal boxes. dialogParent() picks the
 * owner at the moment a box opens, and AskingWindow objects steer that choice through one shared
 * pointer. Each box gets its parent, modality and text format before exec(), which blocks until
 * the user answers.
 */
#include "qt_prompt.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>

namespace korvane::gui {

namespace {

QMessageBox::Icon iconFor(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Error:
        return QMessageBox::Critical;
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Info:
        return QMessageBox::Information;
    case MessageKind::Question:
        return QMessageBox::Question;
    case MessageKind::Plain:
        break;
    }
    return QMessageBox::NoIcon;
}

// A QPointer turns null when its window is destroyed, so dialogParent() then falls through to its
// next choice.
QPointer<QWidget> askingWindow;

// Messages quote what the user typed and the names of files: they show as plain text, so that
// markup among them is never rendered.
void plain(QMessageBox& box) { box.setTextFormat(Qt::PlainText); }

}  // namespace

// Keeping the earlier window allows nesting: with B inside A, B is asking until the inner object
// ends, then A again. The objects must therefore end in reverse order of their making, as local
// variables do.
AskingWindow::AskingWindow(QWidget* window) : previous_(askingWindow) { askingWindow = window; }
AskingWindow::~AskingWindow() { askingWindow = previous_; }

QWidget* dialogParent()
{
    // A modal dialog comes first because it blocks the other windows; a box owned by one of those
    // could open behind it.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) return modal;
    // The asking widget may be a child, so window() gives the top-level window around it.
    if (askingWindow && askingWindow->isVisible()) return askingWindow->window();
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible()) return active;
    // Reached when no window of the program is active, for example while another program has the
    // focus.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible()) return w;
    return nullptr;
}

void QtPrompt::show(MessageKind kind, const std::string& caption, const std::string& text)
{
    QMessageBox box(iconFor(kind), QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok,
                    dialogParent());
    box.setWindowModality(Qt::ApplicationModal);
    plain(box);
    box.exec();
}

bool QtPrompt::askYesNo(const std::string& caption, const std::string& text)
{
    QMessageBox box(QMessageBox::Question, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No, dialogParent());
    box.setWindowModality(Qt::ApplicationModal);
    plain(box);
    // Closing the box in another way than with Yes counts as no.
    return box.exec() == QMessageBox::Yes;
}

UserPrompt::Answer QtPrompt::askYesNoCancel(const std::string& caption, const std::string& text)
{
    QMessageBox box(QMessageBox::Question, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, dialogParent());
    box.setWindowModality(Qt::ApplicationModal);
    plain(box);
    box.setEscapeButton(QMessageBox::Cancel);  // Escape and the title bar's close button
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

}  // namespace korvane::gui
