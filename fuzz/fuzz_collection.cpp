// An old collection file of any bytes, and a track name of any bytes: the collection is
// rewritten with "Keep Previously Created Track(s)" and must be well-formed XML. The XML text
// filter and the entry check it uses are held against libxml2 on the same bytes.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "kml/collection_file.h"
#include "xml_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvane;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // Whatever the filter makes of the bytes stands in element text, an attribute and CDATA.
    fuzz::trapUnlessWellFormedXml("<r a=\"" + xml::escapeHtml(bytes) + "\">" + xml::escapeText(bytes) + "<![CDATA[" +
                                  xml::escapeCdata(bytes) + "]]></r>");
    // An entry that the reader takes as well-formed is well-formed for libxml2 too.
    if (xml::isWellFormedFragment(bytes)) fuzz::trapUnlessWellFormedXml("<r>" + bytes + "</r>");

    // The first line is the track's file name, the rest the old collection.
    const size_t nl = bytes.find('\n');
    std::string name = bytes.substr(0, nl == std::string::npos ? bytes.size() : nl);
    for (char& c : name)
        if (c == '/' || c == '\0') c = '_';
    const std::string old = nl == std::string::npos ? std::string() : bytes.substr(nl + 1);

    static const std::string dir = [] {
        const std::string d = "/tmp/korvane-fuzz-collection-" + std::to_string(getpid());
        std::filesystem::create_directories(d);
        return d;
    }();
    const std::string path = kml::collectionPath(dir);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << old;
    fuzz::SilentPrompt prompt;
    if (!kml::updateCollectionFile(dir, dir + "/" + name.substr(0, 200) + ".kml", true, prompt)) __builtin_trap();
    std::ifstream in(path, std::ios::binary);
    std::ostringstream written;
    written << in.rdbuf();
    fuzz::trapUnlessWellFormedXml(written.str());
    return 0;
}
