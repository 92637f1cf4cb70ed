// The controller mappings the standalone's settings bring back (the text of their
// <MidiControllers> element; a host state hands over the element its own reader took): any text
// is read without fault; only a learnable controller is taken, only for a parameter that can be
// mapped, and each parameter keeps one controller at most; what was taken is written and read
// again unchanged.

#include "ControllerMappings.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    vrell::ControllerMappings mappings;
    mappings.restoreFromText (fuzz::textOf (data, size));

    std::vector<bool> taken (vrell::kNumParameters, false);
    for (const auto& [controller, parameter] : mappings.entries())
    {
        fuzz::require (vrell::ControllerMappings::isLearnable (controller));
        fuzz::require (vrell::ControllerMappings::isMappable (parameter));
        fuzz::require (! taken[static_cast<size_t> (parameter)]);
        taken[static_cast<size_t> (parameter)] = true;
        fuzz::require (mappings.controllerFor (parameter) == controller);
    }

    const auto written = mappings.toXml();
    fuzz::require ((written == nullptr) == mappings.isEmpty());
    vrell::ControllerMappings again;
    again.restoreFrom (written.get());
    fuzz::require (again.entries() == mappings.entries());
    return 0;
}
