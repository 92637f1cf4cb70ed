#pragma once

// The one modulation command a note runs (`cmdType`), and the Gate command's rhythm.

namespace vrell
{
enum CommandType
{
    noCommand = 0,
    toneDown = 1,
    toneUp = 2,
    tonePortamento = 3,
    envelopeDown = 4,
    envelopeUp = 5,
    gateCommand = 6,
    sampleStartStep = 7,
    ornamentStartStep = 8,
};

inline bool isSlideCommand (int cmdType) noexcept { return cmdType >= toneDown && cmdType <= envelopeUp; }

// One action of a slide or the portamento. The periods are unbounded here: the chip model
// wraps them into its registers.
inline void actCommand (int cmdType, int cmdSteps, double portamentoTarget,
                        double& tonePeriod, double& envelopePeriod) noexcept
{
    const auto steps = static_cast<double> (cmdSteps);
    switch (cmdType)
    {
        case toneDown:     tonePeriod += steps; break;
        case toneUp:       tonePeriod -= steps; break;
        case envelopeDown: envelopePeriod += steps; break;
        case envelopeUp:   envelopePeriod -= steps; break;
        case tonePortamento:
            if (portamentoTarget > tonePeriod)
            {
                const double moved = tonePeriod + steps;
                tonePeriod = moved < portamentoTarget ? moved : portamentoTarget;
            }
            else if (portamentoTarget < tonePeriod)
            {
                const double moved = tonePeriod - steps;
                tonePeriod = moved > portamentoTarget ? moved : portamentoTarget;
            }
            break;
        default: break;
    }
}

// A command with speed 0 acts once, at the note start. The portamento has no one-shot form:
// it keeps the period the previous note left.
inline void actCommandAtNoteStart (int cmdType, int cmdSteps, double& tonePeriod, double& envelopePeriod) noexcept
{
    if (cmdType != tonePortamento)
        actCommand (cmdType, cmdSteps, 0.0, tonePeriod, envelopePeriod);
}

// The Gate command at a tick: gateOn ticks of sound, gateOff ticks of silence. "Reached"
// means at least, so shortening a phase in mid-note ends it at the next tick.
inline void runGateTick (int gateOn, int gateOff, double& gateTickCounter, double& gateState) noexcept
{
    if (gateOn == 0)
    {
        gateState = gateOff == 0 ? 1.0 : 0.0;
        return;
    }
    if (gateOff == 0)
    {
        gateState = 1.0;
        return;
    }

    gateTickCounter += 1.0;
    if (gateState == 1.0 && gateTickCounter >= gateOn)
    {
        gateTickCounter = 0.0;
        gateState = 0.0;
    }
    else if (gateState == 0.0 && gateTickCounter >= gateOff)
    {
        gateTickCounter = 0.0;
        gateState = 1.0;
    }
}

// Any other command at a tick: the gate opens, and a slide or the portamento acts on every
// cmdSpeed-th tick after the note start.
inline void runCommandTick (int cmdType, int cmdSpeed, int cmdSteps, double portamentoTarget,
                            double& commandTickCounter, double& gateState,
                            double& tonePeriod, double& envelopePeriod) noexcept
{
    gateState = 1.0;
    if (cmdSpeed > 0 && isSlideCommand (cmdType))
    {
        if (commandTickCounter + 1.0 >= cmdSpeed)
        {
            commandTickCounter = 0.0;
            actCommand (cmdType, cmdSteps, portamentoTarget, tonePeriod, envelopePeriod);
        }
        else
        {
            commandTickCounter += 1.0;
        }
    }
}
} // namespace vrell
