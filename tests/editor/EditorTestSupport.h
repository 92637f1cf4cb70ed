#pragma once

// Shared helpers for the window's tests: an editor opened the way a host opens it, lookup of
// its controls by component ID, synthesized mouse events and a short run of the message loop.

#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <memory>

namespace vrell::test
{
// Runs posted messages and timers for a while.
inline void runMessageLoop (int milliseconds = 20)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (milliseconds);
    do
    {
        testing_support::deliverPostedMessages();
        juce::Thread::sleep (1);
    } while (juce::Time::getMillisecondCounter() < end);
}

template <typename ComponentType = juce::Component>
ComponentType& find (juce::Component& root, const juce::String& id)
{
    std::function<juce::Component* (juce::Component&)> search = [&] (juce::Component& c) -> juce::Component*
    {
        if (c.getComponentID() == id)
            return &c;
        for (auto* child : c.getChildren())
            if (auto* found = search (*child))
                return found;
        return nullptr;
    };
    auto* typed = dynamic_cast<ComponentType*> (search (root));
    if (typed == nullptr)
        throw std::runtime_error (("no component " + id).toStdString());
    return *typed;
}

// An editor created and destroyed as a host does it.
struct OpenEditor
{
    explicit OpenEditor (VrellAudioProcessor& p)
        : processor (p), editor (dynamic_cast<VrellAudioProcessorEditor*> (p.createEditorIfNeeded()))
    {
        if (editor == nullptr)
            throw std::runtime_error ("no editor");
    }

    ~OpenEditor()
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    VrellAudioProcessorEditor* operator->() const { return editor.get(); }
    VrellAudioProcessorEditor& operator*() const { return *editor; }

    template <typename ComponentType = juce::Component>
    ComponentType& find (const juce::String& id) const { return test::find<ComponentType> (*editor, id); }

    VrellAudioProcessor& processor;
    std::unique_ptr<VrellAudioProcessorEditor> editor;
};

inline void setParameter (VrellAudioProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.getParameters().getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

inline float parameterValue (VrellAudioProcessor& processor, const char* id)
{
    return processor.getParameters().getRawParameterValue (id)->load();
}

// A mouse event on a component, in its own coordinates.
inline juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<float> position,
                                    juce::Point<float> pressPosition, juce::ModifierKeys mods = {},
                                    int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &target, &target, now, pressPosition, now,
                             clicks, position != pressPosition);
}

// Types text into a slider's own text box and commits it, as a user does.
inline void typeIntoTextBox (juce::Slider& slider, const juce::String& text)
{
    for (auto* child : slider.getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child))
        {
            box->setText (text, juce::sendNotificationSync);
            return;
        }
    FAIL() << "slider has no text box";
}
} // namespace vrell::test
