#pragma once
// The one door through which core code asks for the user's attention. The GUI shows message
// boxes, the command-line tool prints to standard error, tests record the calls.

#include <string>

namespace korvane {

enum class MessageKind { Error, Warning, Info, Question, Plain };

class UserPrompt {
public:
    virtual ~UserPrompt() = default;
    // A message box with an OK button.
    virtual void show(MessageKind kind, const std::string& caption, const std::string& text) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool askYesNo(const std::string& caption, const std::string& text) = 0;
};

}  // namespace korvane
