#pragma once
// Message boxes for the core's prompts, in front of the window that asked, with the icon of the
// message's kind.

#include "prompt.h"

class QWidget;

namespace korvane::gui {

// The window a dialog or message box opened now belongs to: the modal dialog in front (a
// running progress dialog, another box), else the window whose command is asking (AskingWindow),
// else the active window, else the visible main window. A window that stays on top covers every
// dialog that is not its own, so none is left without.
QWidget* dialogParent();

// While it lives, the dialogs and boxes opened belong to window (a command of that window runs).
class AskingWindow {
public:
    explicit AskingWindow(QWidget* window);
    ~AskingWindow();
    AskingWindow(const AskingWindow&) = delete;
    AskingWindow& operator=(const AskingWindow&) = delete;

private:
    QWidget* previous_;
};

class QtPrompt : public UserPrompt {
public:
    void show(MessageKind kind, const std::string& caption, const std::string& text) override;
    bool askYesNo(const std::string& caption, const std::string& text) override;
    Answer askYesNoCancel(const std::string& caption, const std::string& text) override;
};

}  // namespace korvane::gui
