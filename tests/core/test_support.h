#pragma once
// Helpers for the core tests: a prompt that records every message and answers from a script,
// a worksheet built from rows of cell texts, and the bytes of a file.

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "prompt.h"
#include "worksheet/worksheet.h"

namespace korvane::testing {

struct RecordedMessage {
    MessageKind kind;
    std::string caption, text;
};

class RecordingPrompt : public UserPrompt {
public:
    void show(MessageKind kind, const std::string& caption, const std::string& text) override
    {
        messages.push_back({kind, caption, text});
        if (onMessage) onMessage(messages.back());
    }
    bool askYesNo(const std::string& caption, const std::string& text) override
    {
        messages.push_back({MessageKind::Question, caption, text});
        if (onMessage) onMessage(messages.back());
        if (answers.empty()) return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    // Scripted from choices, then from answers (true = Yes).
    Answer askYesNoCancel(const std::string& caption, const std::string& text) override
    {
        if (choices.empty()) return UserPrompt::askYesNoCancel(caption, text);
        messages.push_back({MessageKind::Question, caption, text});
        const Answer a = choices.front();
        choices.pop_front();
        return a;
    }
    std::vector<std::string> captions() const
    {
        std::vector<std::string> out;
        for (const auto& m : messages) out.push_back(m.caption);
        return out;
    }
    std::vector<RecordedMessage> messages;
    std::deque<bool> answers;
    std::function<void(const RecordedMessage&)> onMessage;  // runs while the message "is shown"
    std::deque<Answer> choices;
};

// rows[i] fills worksheet row i+1 from column 1 (latitude) onward.
inline worksheet::Worksheet sheetWithRows(const std::vector<std::vector<std::string>>& rows)
{
    worksheet::Worksheet ws;
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            ws.setCell(static_cast<int>(c) + 1, static_cast<int>(r) + 1, rows[r][c]);
    return ws;
}

// s in single quotes for a shell command line.
inline std::string shellQuote(const std::string& s)
{
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The whole file; empty when it cannot be read.
inline std::string readBytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace korvane::testing
