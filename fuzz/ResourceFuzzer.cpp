// Looks up arbitrary names in both resource namespaces. A name finds a resource
// exactly when its 32-bit hash (h = 31·h + byte, bytes taken as signed) equals
// that of the resource's name, and its file name only when the names are equal.

#include "FuzzEnvironment.h"
#include "ZelkorAssets.h"
#include "ZelkorLicenses.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace
{
std::uint32_t nameHash (const char* name)
{
    std::uint32_t hash = 0;

    for (; *name != 0; ++name)
        hash = 31u * hash + (std::uint32_t) (std::int32_t) (signed char) *name;

    return hash;
}

template <typename Lookup, typename FileName>
void checkLookup (const std::string& name, const char* resourceName, const char* data, int size,
                  Lookup getNamedResource, FileName getOriginalFilename)
{
    const auto found = ! name.empty() && nameHash (name.c_str()) == nameHash (resourceName);

    int foundSize = -1;
    const auto* foundData = getNamedResource (name.c_str(), foundSize);
    fuzzing::require (foundData == (found ? data : nullptr), "a name finds the wrong resource");
    fuzzing::require (foundSize == (found ? size : 0), "a name reports the wrong size");

    const auto sameName = name == resourceName;
    fuzzing::require ((getOriginalFilename (name.c_str()) != nullptr) == sameName,
                      "a file name is found for a name other than the resource's");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    // The lookups take C strings: the name ends at the first zero byte.
    const std::string name (reinterpret_cast<const char*> (data), strnlen (reinterpret_cast<const char*> (data), size));

    checkLookup (name, "logo_svg", ZelkorAssets::logo_svg, ZelkorAssets::logo_svgSize,
                 ZelkorAssets::getNamedResource, ZelkorAssets::getNamedResourceOriginalFilename);
    checkLookup (name, "thirdpartylicenses_txt", ZelkorLicenses::thirdpartylicenses_txt,
                 ZelkorLicenses::thirdpartylicenses_txtSize,
                 ZelkorLicenses::getNamedResource, ZelkorLicenses::getNamedResourceOriginalFilename);
    return 0;
}
