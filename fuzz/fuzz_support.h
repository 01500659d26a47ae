#pragma once
// A prompt for the fuzz targets: every message is dropped, every question answered Yes.

#include <string>

#include "prompt.h"

namespace korvane::fuzz {

class SilentPrompt : public UserPrompt {
public:
    void show(MessageKind, const std::string&, const std::string&) override {}
    bool askYesNo(const std::string&, const std::string&) override { return true; }
};

}  // namespace korvane::fuzz
