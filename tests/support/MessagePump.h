#pragma once

// Delivering posted messages in tests. Modal loops are not compiled into the plug-in, so the
// tests step the framework's own Linux message pump.

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace testing_support
{
// Delivers every message posted so far (and any they post in turn).
inline void deliverPostedMessages()
{
    for (int i = 0; i < 10000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}
} // namespace testing_support
