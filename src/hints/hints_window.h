#pragma once
// The hints window: the program's help text, and its printing.

#include <QString>
#include <QStringList>
#include <QWidget>

#include "desktop_services.h"
#include "prompt.h"

class QPlainTextEdit;

namespace korvane::hints {

class HintsWindow : public QWidget {
    Q_OBJECT
public:
    explicit HintsWindow(QWidget* parent = nullptr);
    void setServices(UserPrompt* prompt, gui::Dialogs* dialogs);
    void showCentredOver(QWidget* other);

    // The help text, line by line.
    static QStringList helpLines();

public slots:
    void print();

protected:
    void keyPressEvent(QKeyEvent* e) override;  // Escape closes the window, as a dialog

private:
    UserPrompt* prompt_ = nullptr;
    gui::Dialogs* dialogs_ = nullptr;
    QPlainTextEdit* helpText_;
};

}  // namespace korvane::hints
