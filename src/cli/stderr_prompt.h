#pragma once
// The command-line tool's prompt: every message goes to standard error as its caption on one
// line followed by its text. There is no one to answer questions; askYesNo gives the answer
// the tool was set up with.

#include <cstdio>

#include "prompt.h"

namespace korvane::cli {

class StderrPrompt : public UserPrompt {
public:
    explicit StderrPrompt(std::FILE* out = stderr, bool answer = true) : out_(out), answer_(answer) {}
    void show(MessageKind kind, const std::string& caption, const std::string& text) override;
    bool askYesNo(const std::string& caption, const std::string& text) override;

private:
    std::FILE* out_;
    bool answer_;
};

// "Korvane": the caption of the standard exception box.
extern const char* const applicationTitle;

}  // namespace korvane::cli
