#pragma once

#include "Main.h"

#include <iostream>
#include <memory>
#include <sstream>

namespace vemplor::bench
{
/** A processor, made without its start-up trace getting into the report. */
inline std::unique_ptr<MultiOutSynth> quietProcessor()
{
    std::ostringstream trace;
    auto* previous = std::cout.rdbuf (trace.rdbuf());
    auto processor = std::make_unique<MultiOutSynth>();
    std::cout.rdbuf (previous);
    return processor;
}
} // namespace vemplor::bench
