// The show's 35 pictures, one per slot of the picture bank.
#pragma once

#include "content/pictures/image.h"
#include "show/show_start.h"

Image drawSlot(int slot);
