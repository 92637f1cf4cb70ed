/*
 * Keeps a 128-entry table from MIDI controller number to parameter index, one atomic per slot. The
 * audio thread reads the table through parameterFor, while map, forgetController and restoreFrom
 * rewrite it slot by slot. Each writer keeps a parameter on at most one controller by clearing
 * that parameter's old controller first. toXml writes the table as XML by parameter ID, and
 * restoreFrom reads it back, passing over unusable entries. valueFor does not touch the table: it
 * scales a controller value onto a parameter's range.
 */
#include "ControllerMappings.h"

#include <cmath>

namespace vrell
{
namespace
{
constexpr const char* kEntryTag = "Controller";
constexpr const char* kNumberAttribute = "number";
constexpr const char* kParameterAttribute = "parameter";
} // namespace

ControllerMappings::ControllerMappings() noexcept
{
    for (auto& entry : table)
        entry.store (kNone, std::memory_order_relaxed);
}

// Negative numbers and 120..127 fall to the range check in the default branch: 74 is learnable,
// while 64 and 120 are not.
bool ControllerMappings::isLearnable (int controller) noexcept
{
    switch (controller)
    {
        case 0: case 1: case 6: case 32: case 38: case 64:
        case 96: case 97: case 98: case 99: case 100: case 101:
            return false;
        default:
            return controller >= 0 && controller <= 119;
    }
}

bool ControllerMappings::isMappable (int parameter) noexcept
{
    return parameter >= 0 && parameter < kNumParameters && parameter != parameterIndex (ParamIDs::pitchBend);
}

// Example: a toggle (0..1) has 1 step, so step = value * 2 / 128, which gives 0 for 63 and 1 for
// 64; Active Sample (1..16) gives value / 8, so 127 reaches 16.
float ControllerMappings::valueFor (const ParameterInfo& parameter, int controllerValue) noexcept
{
    const int value = juce::jlimit (0, 127, controllerValue);
    const int scale = parameter.kind == ParameterKind::hundredths ? 100 : 1;
    const int steps = (parameter.maximum - parameter.minimum) * scale;

    int step = 0;
    // With more than 128 values the spread is linear and rounded, so for 0..65535 a value of 0
    // gives 0 and 127 gives exactly 65535.
    if (steps + 1 <= 128)
        step = value * (steps + 1) / 128;
    else
        step = static_cast<int> (std::lround (static_cast<double> (value) * steps / 127.0));
    return static_cast<float> (parameter.minimum) + static_cast<float> (step) / static_cast<float> (scale);
}

int ControllerMappings::parameterFor (int controller) const noexcept
{
    if (controller < 0 || controller >= kNumControllers)
        return kNone;
    return table[static_cast<size_t> (controller)].load (std::memory_order_relaxed);
}

// The kNone check stops a lookup of kNone from matching the first empty slot.
int ControllerMappings::controllerFor (int parameter) const noexcept
{
    for (int c = 0; c < kNumControllers; ++c)
        if (parameter != kNone && parameterFor (c) == parameter)
            return c;
    return kNone;
}

void ControllerMappings::store (int controller, int parameter) noexcept
{
    table[static_cast<size_t> (controller)].store (static_cast<int16_t> (parameter), std::memory_order_relaxed);
}

// Clearing the parameter's old controller first keeps it on one controller; the new controller's
// own old parameter is simply overwritten. Between the two stores the audio thread may see the
// parameter unmapped.
void ControllerMappings::map (int controller, int parameter)
{
    if (! isLearnable (controller) || ! isMappable (parameter))
        return;
    for (int c = 0; c < kNumControllers; ++c)
        if (parameterFor (c) == parameter)
            store (c, kNone);
    store (controller, parameter);
    sendChangeMessage();
}

void ControllerMappings::forgetController (int controller)
{
    if (parameterFor (controller) == kNone)
        return;
    store (controller, kNone);
    sendChangeMessage();
}

void ControllerMappings::forgetAll()
{
    restoreFrom (nullptr);
}

bool ControllerMappings::isEmpty() const noexcept
{
    for (int c = 0; c < kNumControllers; ++c)
        if (parameterFor (c) != kNone)
            return false;
    return true;
}

std::vector<std::pair<int, int>> ControllerMappings::entries() const
{
    std::vector<std::pair<int, int>> result;
    for (int c = 0; c < kNumControllers; ++c)
        if (const int p = parameterFor (c); p != kNone)
            result.emplace_back (c, p);
    return result;
}

std::unique_ptr<juce::XmlElement> ControllerMappings::toXml() const
{
    const auto all = entries();
    if (all.empty())
        return nullptr;

    auto element = std::make_unique<juce::XmlElement> (kElementTag);
    for (const auto& [controller, parameter] : all)
    {
        auto* entry = element->createNewChildElement (kEntryTag);
        entry->setAttribute (kNumberAttribute, controller);
        entry->setAttribute (kParameterAttribute, kParameters[parameter].id);
    }
    return element;
}

void ControllerMappings::restoreFrom (const juce::XmlElement* element)
{
    std::array<int, kNumControllers> restored;
    restored.fill (kNone);

    if (element != nullptr)
    {
        for (const auto* entry : element->getChildWithTagNameIterator (kEntryTag))
        {
            const auto number = entry->getStringAttribute (kNumberAttribute).trim();
            // Anything other than up to three digits becomes kNone, which isLearnable rejects: 74
            // reads as 74, while -5 and 1e2 read as none; 999 passes this check but then fails
            // isLearnable.
            const int controller = number.containsOnly ("0123456789") && number.length() <= 3 ? number.getIntValue() : kNone;
            const int parameter = parameterIndex (entry->getStringAttribute (kParameterAttribute).toRawUTF8());
            if (! isLearnable (controller) || ! isMappable (parameter))
                continue;
            // One partner each, as map() keeps it: a later entry wins.
            for (auto& p : restored)
                if (p == parameter)
                    p = kNone;
            restored[static_cast<size_t> (controller)] = parameter;
        }
    }

    // The whole result is built in the local array, so duplicates are settled before any slot the
    // audio thread reads is touched; restoring the same mappings again changes nothing and so
    // broadcasts nothing.
    bool changed = false;
    for (int c = 0; c < kNumControllers; ++c)
    {
        changed = changed || parameterFor (c) != restored[static_cast<size_t> (c)];
        store (c, restored[static_cast<size_t> (c)]);
    }
    if (changed)
        sendChangeMessage();
}

void ControllerMappings::restoreFromText (const juce::String& text)
{
    const auto element = isSafeForXmlReader (text) ? juce::parseXML (text) : nullptr;
    restoreFrom (element.get());
}
} // namespace vrell
