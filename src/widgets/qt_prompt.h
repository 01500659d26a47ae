#pragma once
// Message boxes for the core's prompts: no owner window, the icon of the message's kind.

#include "prompt.h"

namespace korvane::gui {

class QtPrompt : public UserPrompt {
public:
    void show(MessageKind kind, const std::string& caption, const std::string& text) override;
    bool askYesNo(const std::string& caption, const std::string& text) override;
    Answer askYesNoCancel(const std::string& caption, const std::string& text) override;
};

}  // namespace korvane::gui
