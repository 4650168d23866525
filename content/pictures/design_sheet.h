// One overview picture of all slots, each as the viewer sees it, with its slot number.
#pragma once

#include "content/pictures/image.h"

#include <string>
#include <vector>

// `pictures[n]` is slot n; `square[n]` says it is shown on a square quad. False when the file
// cannot be written.
bool writeDesignSheet(const std::string& fileName, const std::vector<Image>& pictures,
                       const std::vector<bool>& square);
