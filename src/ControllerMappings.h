#pragma once

// Controller mappings (MIDI learn): which host parameter each MIDI controller number moves, and
// how the controller's 0..127 becomes the parameter's value. The table is written on the message
// thread (or while a host state is restored) and read on the audio thread without a lock: one
// atomic parameter index per controller number, -1 for none. A controller moves at most one
// parameter and a parameter follows at most one controller, so that mapping either to a new
// partner leaves the old one.

#include "Parameters.h"
#include "bank/HostState.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace vrell
{
// Changes are broadcast (asynchronously, on the message thread) to the window and, in the
// standalone, to its settings.
class ControllerMappings : public juce::ChangeBroadcaster
{
public:
    static constexpr int kNumControllers = 128;
    static constexpr int kNone = -1;

    // The element the mappings are saved as, in the host state and the standalone's settings.
    static constexpr const char* kElementTag = kControllersElementTag;

    ControllerMappings() noexcept;

    // 0..119, but not the numbers that already mean something to the instrument or to MIDI
    // itself: bank select (0, 32), the modulation wheel (1), data entry (6, 38), the sustain pedal
    // (64), data increment and decrement (96, 97) and the (N)RPN numbers (98..101). 120..127 are
    // channel mode messages.
    static bool isLearnable (int controller) noexcept;

    // Every parameter but the wheel, which is the pitch wheel's own.
    static bool isMappable (int parameter) noexcept;

    // The parameter's value for a controller value 0..127, before the parameter snaps it: a
    // parameter of up to 128 values splits the controller's range evenly (a switch: below 64
    // off, 64 and above on), a wider one spreads its range over it, both ends reached.
    static float valueFor (const ParameterInfo& parameter, int controllerValue) noexcept;

    // Audio thread too: the parameter index, or kNone.
    int parameterFor (int controller) const noexcept;
    // The controller that moves the parameter, or kNone.
    int controllerFor (int parameter) const noexcept;

    // Each does nothing for a controller that is not learnable or a parameter that is not mappable.
    void map (int controller, int parameter);
    void forgetController (int controller);
    void forgetAll();

    bool isEmpty() const noexcept;
    // (controller, parameter) pairs in controller order.
    std::vector<std::pair<int, int>> entries() const;

    // <MidiControllers><Controller number="74" parameter="patternNoise"/>...</MidiControllers>,
    // or null when there is no mapping.
    std::unique_ptr<juce::XmlElement> toXml() const;
    // Replaces every mapping with those the element holds (none when it is null); entries
    // naming an unknown parameter or a controller that cannot be learnt are passed over.
    void restoreFrom (const juce::XmlElement* element);
    // The same from the element's text (the standalone keeps it in its settings file); text that
    // the framework's XML reader cannot take safely (isSafeForXmlReader) restores none.
    void restoreFromText (const juce::String& text);

private:
    void store (int controller, int parameter) noexcept;

    std::array<std::atomic<int16_t>, kNumControllers> table;
};
} // namespace vrell
