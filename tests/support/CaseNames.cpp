#include "CaseNames.h"

#include <cctype>

namespace testsupport
{
std::string identifierFrom (const std::string& text)
{
    std::string name;
    bool pendingSeparator = false;

    const auto isDigit = [&] (size_t i) { return i < text.size() && std::isdigit ((unsigned char) text[i]) != 0; };
    const auto append = [&] (const std::string& part)
    {
        if (pendingSeparator && ! name.empty())
            name += '_';

        pendingSeparator = false;
        name += part;
    };

    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto c = (unsigned char) text[i];

        if (std::isalnum (c) != 0 && c < 0x80)
            append (std::string (1, (char) c));
        else if (c == '.' && i > 0 && isDigit (i - 1) && isDigit (i + 1))
            name += 'p';
        else if (c == '-' && i + 1 < text.size() && (std::isalnum ((unsigned char) text[i + 1]) != 0 || text[i + 1] == '.'))
            append ("minus");
        else
            pendingSeparator = true;
    }

    return name.empty() ? "empty" : name;
}
} // namespace testsupport
