/*
 * Turns the command line into RenderOptions. Each option, given as --name value or --name=value,
 * is looked up in a table of readers that check its text and store a file, the block size, or a
 * ParameterSetting appended in command-line order. Every other argument, and everything after --,
 * counts as a file name, and exactly two are required. Parameter values are range-checked here but
 * passed on as the user's own text for the plug-in to parse, and the first error stops parsing
 * with a one-line message.
 */
#include "RenderOptions.h"

#include <functional>
#include <map>
#include <optional>

namespace
{
// Upper limit of --block-size, also substituted for MAX_BLOCK in the usage text.
constexpr int maxBlockSize = 65536;

/** A decimal number followed by nothing or one of the units, read the way a
    person types it: "1.5k", "1.5 kHz", "-6 dB", "60 %". Anything else is refused,
    so that a typing error never becomes a silent zero.
*/
struct Quantity
{
    double number = 0.0;
    juce::String unit; ///< lower case, as matched
};

// Accepts an optional sign, digits, and an optional point with more digits; at least one digit
// must appear on either side of the point, so ".5" and "5." pass but "." does not. The rest,
// trimmed at its start and lowered, must equal one of the units exactly, where "" allows a bare
// number: " 1.5 KHz" gives 1.5 with unit "khz".
std::optional<Quantity> readQuantity (const juce::String& text, const juce::StringArray& units)
{
    const auto trimmed = text.trim();
    auto position = trimmed.getCharPointer();

    if (*position == '+' || *position == '-')
        ++position;

    int digits = 0;

    const auto skipDigits = [&]
    {
        for (; juce::CharacterFunctions::isDigit (*position); ++position)
            ++digits;
    };

    skipDigits();

    if (*position == '.')
    {
        ++position;
        skipDigits();
    }

    if (digits == 0)
        return std::nullopt;

    // Counted from the start of trimmed, so a sign is part of the text that getDoubleValue reads.
    const auto numberLength = (int) (position - trimmed.getCharPointer());
    const auto unit = trimmed.substring (numberLength).trimStart().toLowerCase();

    if (! units.contains (unit))
        return std::nullopt;

    return Quantity { trimmed.substring (0, numberLength).getDoubleValue(), unit };
}

juce::String outOfRange (const juce::String& option, const juce::String& text, const juce::String& range)
{
    return option + " " + text.trim() + " is out of range (" + range + ")";
}

juce::String unreadable (const juce::String& option, const juce::String& text, const juce::String& examples)
{
    return option + ": cannot read '" + text + "' (expected " + examples + ")";
}

juce::Result readCutoff (const juce::String& text, RenderOptions& options)
{
    // The units "k" and "khz" scale by 1000, so "1.5k" is range-checked as 1500 Hz.
    const auto quantity = readQuantity (text, { "", "hz", "k", "khz" });

    if (! quantity)
        return juce::Result::fail (unreadable ("--cutoff", text, "a frequency such as 120, 1.5k or \"1.5 kHz\""));

    const auto hertz = quantity->unit.startsWith ("k") ? quantity->number * 1000.0 : quantity->number;

    if (hertz < 20.0 || hertz > 20000.0)
        return juce::Result::fail (outOfRange ("--cutoff", text, "20 Hz to 20 kHz"));

    // The parameter parses the text itself, exactly as when a host types it in.
    options.settings.push_back ({ "Cutoff", text });
    return juce::Result::ok();
}

juce::Result readSlope (const juce::String& text, RenderOptions& options)
{
    const auto quantity = readQuantity (text, { "", "db", "db/oct" });
    // A number that is not whole, such as 12.5, rounds to 12 but then fails the equality test
    // below.
    const auto slope = quantity ? juce::roundToInt (quantity->number) : 0;

    if (! quantity || (double) slope != quantity->number || (slope != 6 && slope != 12 && slope != 24))
        return juce::Result::fail ("--slope must be 6, 12 or 24 (dB/oct), not '" + text + "'");

    // Unlike the other parameters, the text is rebuilt, so "12db" reaches the plug-in as "12
    // dB/oct".
    options.settings.push_back ({ "Slope", juce::String (slope) + " dB/oct" });
    return juce::Result::ok();
}

juce::Result readPercent (const juce::String& option, const juce::String& parameterName,
                          const juce::String& text, RenderOptions& options)
{
    const auto quantity = readQuantity (text, { "", "%" });

    if (! quantity)
        return juce::Result::fail (unreadable (option, text, "a percentage such as 60 or 60%"));

    if (quantity->number < 0.0 || quantity->number > 100.0)
        return juce::Result::fail (outOfRange (option, text, "0 to 100 %"));

    // The user's text goes to the parameter unchanged, percent sign and all.
    options.settings.push_back ({ parameterName, text });
    return juce::Result::ok();
}

juce::Result readGain (const juce::String& text, RenderOptions& options)
{
    const auto quantity = readQuantity (text, { "", "db" });

    if (! quantity)
        return juce::Result::fail (unreadable ("--gain", text, "a level in dB such as -6 or +3dB"));

    if (quantity->number < -24.0 || quantity->number > 24.0)
        return juce::Result::fail (outOfRange ("--gain", text, "-24 to +24 dB"));

    options.settings.push_back ({ "Output", text });
    return juce::Result::ok();
}

juce::Result readBlockSize (const juce::String& text, RenderOptions& options)
{
    const auto trimmed = text.trim();

    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789"))
        return juce::Result::fail (unreadable ("--block-size", text, "a whole number of samples"));

    // The length test runs first, so a digit string too long for an int is refused without relying
    // on getIntValue; leading zeros count, so "0000512" (seven digits) is refused.
    if (trimmed.length() > 6 || trimmed.getIntValue() < 1 || trimmed.getIntValue() > maxBlockSize)
        return juce::Result::fail (outOfRange ("--block-size", text, "1 to " + juce::String (maxBlockSize)));

    options.blockSize = trimmed.getIntValue();
    return juce::Result::ok();
}

// Only an empty name is refused; a relative name resolves against the working directory, an
// absolute one stands as given.
juce::Result readFile (const juce::String& option, const juce::String& text, juce::File& file)
{
    if (text.isEmpty())
        return juce::Result::fail (option + " needs a file name");

    file = juce::File::getCurrentWorkingDirectory().getChildFile (text);
    return juce::Result::ok();
}

using OptionReader = std::function<juce::Result (const juce::String& value, RenderOptions&)>;

// Built once on first use; the keys are option names without any "=value".
const std::map<juce::String, OptionReader>& optionReaders()
{
    static const std::map<juce::String, OptionReader> readers {
        { "--cutoff", readCutoff },
        { "--slope", readSlope },
        { "--resonance", [] (const auto& value, auto& options) { return readPercent ("--resonance", "Resonance", value, options); } },
        { "--mix", [] (const auto& value, auto& options) { return readPercent ("--mix", "Mix", value, options); } },
        { "--gain", readGain },
        { "--block-size", readBlockSize },
        { "--load-state", [] (const auto& value, auto& options) { return readFile ("--load-state", value, options.loadState); } },
        { "--save-state", [] (const auto& value, auto& options) { return readFile ("--save-state", value, options.saveState); } },
        { "--plugin", [] (const auto& value, auto& options) { return readFile ("--plugin", value, options.bundle); } },
    };

    return readers;
}
} // namespace

juce::Result RenderOptions::parse (const juce::StringArray& arguments, const juce::File& defaultBundle,
                                   RenderOptions& options)
{
    // Reset first so nothing from an earlier call survives; the default bundle stays unless
    // --plugin replaces it.
    options = {};
    options.bundle = defaultBundle;

    // Checked over the whole list before anything else, so help wins even after "--" or as an
    // option's value: "--mix --help" shows help.
    if (arguments.contains ("--help") || arguments.contains ("-h"))
    {
        options.showHelp = true;
        return juce::Result::ok();
    }

    juce::StringArray files;
    bool optionsEnded = false;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];

        // A lone "-" and any argument not starting with "-" are file names, as is everything once
        // "--" has been seen.
        if (optionsEnded || ! argument.startsWith ("-") || argument == "-")
        {
            files.add (argument);
            continue;
        }

        if (argument == "--")
        {
            optionsEnded = true;
            continue;
        }

        // The name is everything before the first '=', so "--cutoff=1.5k" looks up "--cutoff".
        const auto option = argument.upToFirstOccurrenceOf ("=", false, false);
        const auto reader = optionReaders().find (option);

        if (reader == optionReaders().end())
            return juce::Result::fail ("unknown option '" + option + "' (see --help)");

        juce::String value;

        // Without '=', the next argument is taken as the value even when it starts with '-', so
        // "--gain -6" works.
        if (argument.containsChar ('='))
            value = argument.fromFirstOccurrenceOf ("=", false, false);
        else if (i + 1 < arguments.size())
            value = arguments[++i];
        else
            return juce::Result::fail (option + " needs a value (see --help)");

        // A reader's failure ends the parse at once with its message; whatever options were
        // already set stay set.
        if (auto result = reader->second (value, options); result.failed())
            return result;
    }

    // Options may stand before, between or after the two file names.
    if (files.size() != 2)
        return juce::Result::fail ("expected an input file and an output file, got "
                                   + juce::String (files.size()) + " (see --help)");

    // An empty name would otherwise resolve to the working directory itself.
    for (const auto& name : files)
        if (name.isEmpty())
            return juce::Result::fail ("an empty file name was given");

    options.input = juce::File::getCurrentWorkingDirectory().getChildFile (files[0]);
    options.output = juce::File::getCurrentWorkingDirectory().getChildFile (files[1]);
    return juce::Result::ok();
}

juce::String RenderOptions::usage (const juce::File& defaultBundle)
{
    // MAX_BLOCK and DEFAULT_BUNDLE are placeholders, filled in below from maxBlockSize and the
    // given bundle's full path.
    return juce::String (R"(Usage: hpf-render [options] <input> <output>

Renders an audio file offline through the Highpass Filter VST3 plug-in, loaded
from its bundle the way a host loads it. The output keeps the input's format,
sample rate, channel count and bit depth.

Files: WAV or AIFF, mono or stereo, 8, 16, 24 or 32 bit (32-bit WAV is written
as float; AIFF is written at up to 24 bit). There is no FLAC, Ogg or MP3
support: the plug-in carries no codec libraries.

Options (values in the plug-in's own units; a parameter not given keeps its
default, or its value from --load-state):
  --cutoff <freq>       cutoff, 20 Hz to 20 kHz: 120, 1.5k, "1.5 kHz" (default 20 Hz)
  --slope <6|12|24>     slope in dB/oct (default 6)
  --resonance <pct>     resonance, 0 to 100 % (default 0; none at 6 dB/oct)
  --mix <pct>           filtered share of the output, 0 to 100 % (default 100)
  --gain <dB>           output level, -24 to +24 dB (default 0)
  --block-size <n>      samples per processing block, 1 to MAX_BLOCK (default 512)
  --load-state <file>   load a saved state (.vstpreset) before the options apply
  --save-state <file>   save the state after rendering (.vstpreset)
  --plugin <bundle>     the .vst3 bundle to load (default: DEFAULT_BUNDLE)
  -h, --help            show this text

Options also take the form --option=value. The output is written through a
temporary file in its folder, so a failed run leaves no partial file; the input
is never overwritten.
)")
        .replace ("MAX_BLOCK", juce::String (maxBlockSize))
        .replace ("DEFAULT_BUNDLE", defaultBundle.getFullPathName());
}
