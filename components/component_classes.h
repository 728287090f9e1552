// The component classes a frame description can create by name.
#pragma once

#include <vector>

#include "platform/object.h"

// The run-time class records of every creatable component class. Calling it
// also links the classes in, so that creation by name finds them.
const std::vector<const CRuntimeClass*>& EnsureComponentClasses();
