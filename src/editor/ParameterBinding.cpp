/*
 * Ties controls to host parameters. Sliders, buttons and selectors use the framework's
 * attachments, wrapped so that each can be owned through the common Binding pointer. A
 * ValueDragBox has its own binding: it listens to the parameter, repaints the box on the message
 * thread, and turns the box's edits into normalised host changes inside begin and end gestures.
 * Every path first marks the control with the parameter's ID.
 */
#include "ParameterBinding.h"
#include "ValueDragBox.h"

#include <atomic>
#include <cmath>

namespace vrell
{
namespace
{
    // The ID is stored twice: as the component ID for lookup by ID, and as a property that
    // parameterIDOf reads back.
    void markParameter (juce::Component& control, const juce::String& parameterID)
    {
        control.setComponentID (parameterID);
        control.getProperties().set (kParameterIDProperty, parameterID);
    }

    // Holds one framework attachment, so the control stays in sync exactly as long as this object
    // lives.
    template <typename Attachment>
    class AttachmentBinding final : public ParameterBinding
    {
    public:
        template <typename Control>
        AttachmentBinding (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterID, Control& control)
            : attachment (tree, parameterID, control)
        {
        }

    private:
        Attachment attachment;
    };

    template <typename Attachment, typename Control>
    Binding attach (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterID, Control& control)
    {
        // The control is marked before the attachment exists, so its ID is set even while the
        // attachment sets the first value.
        markParameter (control, parameterID);
        return std::make_unique<AttachmentBinding<Attachment>> (tree, parameterID, control);
    }

    class ValueBoxBinding final : public ParameterBinding,
                                  private juce::AudioProcessorValueTreeState::Listener,
                                  private juce::Timer
    {
    public:
        ValueBoxBinding (juce::AudioProcessorValueTreeState& t, const juce::String& id, ValueDragBox& b)
            : tree (t), parameterID (id), box (b), raw (t.getRawParameterValue (id))
        {
            jassert (raw != nullptr);
            tree.addParameterListener (parameterID, this);
            // The box shows the current value at once instead of waiting for the first change.
            if (raw != nullptr)
                show (raw->load());

            if (auto* parameter = tree.getParameter (parameterID))
            {
                // The box gives plain values, and the host takes 0 to 1, so each value is
                // normalised through the parameter's own range.
                box.onValueChange = [parameter] (double value)
                { parameter->setValueNotifyingHost (parameter->convertTo0to1 (static_cast<float> (value))); };
                // The parameter outlives the window: the box may end a gesture as it goes away.
                box.onGestureStart = [parameter] { parameter->beginChangeGesture(); };
                box.onGestureEnd = [parameter] { parameter->endChangeGesture(); };
            }
            // 25 ticks a second, so a value changed off the message thread shows within 40 ms.
            startTimerHz (25);
        }

        ~ValueBoxBinding() override
        {
            // Stopping the timer and leaving the listener come before the members go, so no
            // callback reaches a half-destroyed binding. Clearing onValueChange stops the box from
            // setting the parameter afterwards.
            stopTimer();
            tree.removeParameterListener (parameterID, this);
            box.onValueChange = nullptr;
        }

    private:
        void parameterChanged (const juce::String&, float newValue) override
        {
            if (juce::MessageManager::existsAndIsCurrentThread())
            {
                show (newValue);
                return;
            }
            // Host automation may arrive on the audio thread, which must not allocate or lock:
            // the next timer tick (at most 40 ms later) shows the parameter's value as it is then.
            pending.store (true);
        }

        void timerCallback() override
        {
            // The exchange both reads and clears the flag, so several changes between two ticks
            // give a single repaint of the latest value.
            if (pending.exchange (false) && raw != nullptr)
                show (raw->load());
        }

        void show (float newValue)
        {
            // The value is clamped to the box's range and then rounded: in a range of 0 to 5, 7.6
            // shows as 5 and 2.4 shows as 2.
            box.value = std::round (juce::jlimit (box.minimum, box.maximum, static_cast<double> (newValue)));
            box.repaint();
        }

        juce::AudioProcessorValueTreeState& tree;
        const juce::String parameterID;
        ValueDragBox& box;
        std::atomic<float>* raw;
        std::atomic<bool> pending { false };
    };
} // namespace

juce::String parameterIDOf (const juce::Component& component)
{
    // A component without the property yields an empty var, which converts to an empty string.
    return component.getProperties()[kParameterIDProperty].toString();
}

// The three framework overloads differ only in which attachment type they choose for the control.
Binding bindParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterID, juce::Slider& slider)
{
    return attach<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, parameterID, slider);
}

Binding bindParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterID, juce::Button& button)
{
    return attach<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, parameterID, button);
}

Binding bindParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterID, juce::ComboBox& box)
{
    return attach<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (tree, parameterID, box);
}

Binding bindParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterID, ValueDragBox& box)
{
    markParameter (box, parameterID);
    return std::make_unique<ValueBoxBinding> (tree, parameterID, box);
}
} // namespace vrell
