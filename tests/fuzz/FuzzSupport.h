#pragma once

#include "Main.h"

namespace vemplor::fuzz
{
/** JUCE started once, HOME pointed at a fresh folder, and one processor for the whole run. */
MultiOutSynth& processor();
} // namespace vemplor::fuzz
