#pragma once
// Where the document writers put their bytes: a safe file, a string in tests.

#include <string>
#include <string_view>

namespace korvane {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void write(std::string_view bytes) = 0;
};

class StringSink : public ByteSink {
public:
    void write(std::string_view bytes) override { data.append(bytes); }
    std::string data;
};

// Writes every line feed as carriage return plus line feed, as the program's text files have.
class CrlfSink : public ByteSink {
public:
    explicit CrlfSink(ByteSink& out) : out_(out) {}
    void write(std::string_view bytes) override
    {
        size_t start = 0;
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\n') {
                out_.write(bytes.substr(start, i - start));
                out_.write("\r\n");
                start = i + 1;
            }
        }
        out_.write(bytes.substr(start));
    }

private:
    ByteSink& out_;
};

}  // namespace korvane
