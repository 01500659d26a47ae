// Any bytes as a KML file or KMZ package to import.

#include <cstdint>
#include <string_view>

#include "exchange/kml_reader.h"
#include "exchange_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    korvane::fuzz::checkImport(
        korvane::exchange::readKmlOrKmz(std::string_view(reinterpret_cast<const char*>(data), size)));
    return 0;
}
