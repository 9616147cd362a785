#pragma once

#include "common/Failure.h"

#include <optional>

// The number of the Failure that call throws, or no value when it returns normally.
template <typename Call>
std::optional<int> failureNumber(Call&& call)
{
    try {
        call();
    } catch (const veltrano::Failure& failure) {
        return failure.number();
    }
    return std::nullopt;
}
