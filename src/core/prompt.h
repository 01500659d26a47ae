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

    enum class Answer { Yes, No, Cancel };
    // A question with Yes, No and Cancel; Escape and closing the box give Cancel. Where no
    // Cancel can be offered, the answer of askYesNo.
    virtual Answer askYesNoCancel(const std::string& caption, const std::string& text)
    {
        return askYesNo(caption, text) ? Answer::Yes : Answer::No;
    }
};

}  // namespace korvane
