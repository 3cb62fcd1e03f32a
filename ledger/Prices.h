#pragma once

#include "platform/core/Money.h"

// Prices are kept and shown with two decimals, so that the price a user sees
// on a line is the price its total is made of.
constexpr int PriceDecimals = 2;

inline Money RoundedPrice(Money price)
{
    return price.rounded(PriceDecimals);
}
