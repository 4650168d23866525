// The show's 35 pictures, one per slot of the picture bank.
#pragma once

#include "content/pictures/image.h"

constexpr int slotCount = 35;

// The slide-in picture: the one drawn with a transparent surround.
constexpr int slideInSlot = 7;

Image drawSlot(int slot);
