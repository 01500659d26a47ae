/*
 * Prints a question like any other message, since the kind is ignored, then returns the preset
 * answer without reading input.
 */
#include "stderr_prompt.h"

namespace korvane::cli {

const char* const applicationTitle = "Korvane";

void StderrPrompt::show(MessageKind, const std::string& caption, const std::string& text)
{
    std::fwrite(caption.data(), 1, caption.size(), out_);
    std::fputc('\n', out_);
    std::fwrite(text.data(), 1, text.size(), out_);
    // The empty test comes first because back() needs at least one character.
    if (text.empty() || text.back() != '\n') std::fputc('\n', out_);
    std::fflush(out_);
}

bool StderrPrompt::askYesNo(const std::string& caption, const std::string& text)
{
    show(MessageKind::Question, caption, text);
    return answer_;
}

}  // namespace korvane::cli
